#include "platform/os/IniFile.h"

#include <QFile>

namespace plat {

IniFile IniFile::load(const QString &fileName, bool *ok)
{
    QFile f(fileName);
    const bool opened = !fileName.isEmpty() && f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    IniFile ini = opened ? fromText(QString::fromUtf8(f.readAll())) : IniFile();
    ini.m_fileName = fileName;
    return ini;
}

IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    Section *current = nullptr;
    for (QString line : text.split(u'\n')) {
        if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            for (Section &s : ini.m_sections)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0) current = &s;
            if (!current) {
                ini.m_sections.append({name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        bool known = false;
        for (const auto &e : current->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) known = true;
        if (!known) current->entries.append({key, line.mid(eq + 1).trimmed()});
    }
    return ini;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const QString *IniFile::findValue(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s) return nullptr;
    for (const auto &e : s->entries)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) return &e.second;
    return nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const { return findValue(section, key) != nullptr; }

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections) out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const auto &e : s->entries) out << e.first;
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QString *v = findValue(section, key);
    return v ? *v : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString *v = findValue(section, key);
    if (!v) return defaultValue;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

} // namespace plat
