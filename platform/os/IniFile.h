#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace plat {

// A settings file in the INI form, read whole. Sections and keys are compared
// without regard to case; values come back as written (trimmed), with no
// quoting, escapes or list syntax interpreted, so a value such as a
// connection string with '=' and ';' survives unchanged. Lines before the first
// section and lines starting with ';' or '#' are ignored; of a key given twice
// the first counts.
class IniFile {
public:
    IniFile() = default;

    // Reads `fileName`; a missing or unreadable file gives an empty file and `ok` false.
    static IniFile load(const QString &fileName, bool *ok = nullptr);
    static IniFile fromText(const QString &text);

    QString fileName() const { return m_fileName; }
    bool hasSection(const QString &section) const { return findSection(section) != nullptr; }
    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // A value that is no decimal integer gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Stored as an integer: 0 is false, any other integer true; anything else gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    const Section *findSection(const QString &name) const;
    const QString *findValue(const QString &section, const QString &key) const;

    QString m_fileName;
    QList<Section> m_sections;
};

} // namespace plat
