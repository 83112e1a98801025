/*
 * Parses INI text once into sections and entries that are views into one kept text, and answers
 * look-ups through hashes of folded names. load() hands the file's text to fromText(), which fills
 * m_text and m_folded first, because the views and hash keys point into those two; neither may
 * change afterwards. The value readers go through findEntry() and findSection(), so a missing
 * section and a missing key both end in the caller's default.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QStringTokenizer>

namespace plat {

IniFile IniFile::load(const QString &fileName, bool *ok)
{
    QFile f(fileName);
    const bool opened = !fileName.isEmpty() && f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    IniFile ini = opened ? fromText(QString::fromUtf8(f.readAll())) : IniFile();
    // Set on failure too, so fileName() tells which file was asked for.
    ini.m_fileName = fileName;
    return ini;
}

// Two names are the same when their case-folded forms are, as QString's
// comparison without regard to case has them. Folding keeps every
// character's length, so the folded text holds each name's folded form at
// the name's own place.
QStringView IniFile::foldedOf(QStringView name) const
{
    return QStringView(m_folded).sliced(name.constData() - m_text.constData(), name.size());
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    // A copy of its own: the views must not outlive a caller's raw data.
    ini.m_text = QString(text.constData(), text.size());
    ini.m_folded = ini.m_text.toCaseFolded();
    Section *current = nullptr;
    for (QStringView line : qTokenize(QStringView(ini.m_text), u'\n')) {
        // The byte order mark is taken off before trimming, which would leave it, and a first
        // [section] line would then not be recognised.
        if (line.startsWith(QChar(0xFEFF))) line = line.sliced(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QStringView name = line.sliced(1, line.size() - 2).trimmed();
            auto known = ini.m_byName.constFind(ini.foldedOf(name));
            if (known == ini.m_byName.cend()) {
                known = ini.m_byName.insert(ini.foldedOf(name), ini.m_sections.size());
                ini.m_sections.append({name, {}, {}});
            }
            // Fetched anew after a possible append, which may move the sections in memory.
            current = &ini.m_sections[*known];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The first '=' divides: a=b=c gives key a and value b=c. A line with nothing before it is
        // passed over.
        if (!current || eq <= 0) continue;
        const QStringView key = line.first(eq).trimmed();
        // One look-up: a new key takes the next place, a known one keeps its first.
        qsizetype &place = current->byKey[ini.foldedOf(key)];
        // Places count from one, as the hash gives a new key zero; a repeated key finds a place
        // above zero and is dropped.
        if (place > 0) continue;
        current->entries.append({key, line.sliced(eq + 1).trimmed()});
        place = current->entries.size();
    }
    return ini;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const QString folded = name.toCaseFolded();
    const auto found = m_byName.constFind(QStringView(folded));
    return found == m_byName.cend() ? nullptr : &m_sections.at(*found);
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s) return nullptr;
    const QString folded = key.toCaseFolded();
    const auto found = s->byKey.constFind(QStringView(folded));
    // Takes off the one that fromText() counts from.
    return found == s->byKey.cend() ? nullptr : &s->entries.at(*found - 1);
}

bool IniFile::hasKey(const QString &section, const QString &key) const { return findEntry(section, key) != nullptr; }

QStringList IniFile::sections() const
{
    QStringList out;
    out.reserve(m_sections.size());
    for (const Section &s : m_sections) out << s.name.toString();
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        out.reserve(s->entries.size());
        for (const Entry &e : s->entries) out << e.key.toString();
    }
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value.toString() : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Entry *e = findEntry(section, key);
    if (!e) return defaultValue;
    bool ok = false;
    // The whole value must be a number within int's range: 12abc and 3000000000 both give the
    // default.
    const int n = e->value.toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // The default travels as 1 or 0, so a value such as yes, which is no integer, gives it back.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

} // namespace plat
