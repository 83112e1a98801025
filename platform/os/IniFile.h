#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace plat {

// A settings file in the INI form, read whole. Sections and keys are compared
// without regard to case; values come back as written (trimmed), with no
// quoting, escapes or list syntax interpreted, so a value such as a
// connection string with '=' and ';' survives unchanged. Lines before the first
// section and lines starting with ';' or '#' are ignored; of a key given twice
// the first counts, and a section given twice is one section. Reading takes
// time in proportion to the file's length: names are found through a hash of
// their case-folded form, with no string made for each line.
class IniFile {
public:
    IniFile() = default;

    // Reads `fileName`; a missing or unreadable file gives an empty file and `ok` false.
    static IniFile load(const QString &fileName, bool *ok = nullptr);
    static IniFile fromText(const QString &text);

    QString fileName() const { return m_fileName; }
    bool hasSection(const QString &section) const { return findSection(section) != nullptr; }
    bool hasKey(const QString &section, const QString &key) const;
    // In the order of their first appearance, spelt as there.
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // A value that is no decimal integer gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Stored as an integer: 0 is false, any other integer true; anything else gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

private:
    // A name or value is a view of m_text, a name's case-folded form the
    // same stretch of m_folded.
    struct Entry {
        QStringView key, value;
    };
    struct Section {
        QStringView name;
        QList<Entry> entries;
        QHash<QStringView, qsizetype> byKey; // the case-folded key: its entry
    };
    const Section *findSection(const QString &name) const;
    const Entry *findEntry(const QString &section, const QString &key) const;
    QStringView foldedOf(QStringView name) const;

    QString m_fileName;
    // The text read, kept for the views above; copies share it.
    QString m_text, m_folded;
    QList<Section> m_sections;
    QHash<QStringView, qsizetype> m_byName; // the case-folded name: its section
};

} // namespace plat
