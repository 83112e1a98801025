/*
 * Finds files whatever letter case their names were given in, and works out where a path really
 * leads. The one-argument search makes the path absolute, takes an exact hit at once and otherwise
 * walks down from the root through the two-argument form, which leaves the walk to follow().
 * realPath() resolves links but does not search by case, and liesInside() compares two of its
 * results.
 */
#include "platform/os/FindPath.h"

#include <QDir>
#include <QFileInfo>

namespace plat {

namespace {

QString join(const QString &folder, const QString &name) { return folder == u"/" ? u'/' + name : folder + u'/' + name; }

// Follows `parts` from `folder`; where several entries match a part, each is
// tried in turn (exact spelling first) until the whole path exists.
QString follow(const QString &folder, const QStringList &parts, qsizetype at)
{
    if (at == parts.size()) return folder;
    const QString &part = parts.at(at);
    if (part == u"..") return follow(QDir::cleanPath(folder + QStringLiteral("/..")), parts, at + 1);
    if (!QFileInfo(folder).isDir()) return {};
    QStringList candidates;
    if (QFileInfo::exists(join(folder, part))) candidates << part;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries)
        if (e != part && e.compare(part, Qt::CaseInsensitive) == 0) candidates << e;
    // Depth first: a candidate that leads nowhere further down gives way to the next. With folders
    // Data and DATA and x.ini in DATA alone, Data/x.ini is sought in Data, comes back empty, and
    // is then found in DATA.
    for (const QString &c : candidates) {
        const QString found = follow(join(folder, c), parts, at + 1);
        if (!found.isEmpty()) return found;
    }
    return {};
}

} // namespace

QString findPathNoCase(const QString &base, const QString &relative)
{
    const QString start = QDir::cleanPath(base);
    if (!QFileInfo(start).isDir()) return {};
    const QString rel = QDir::cleanPath(relative);
    if (rel.isEmpty() || rel == u".") return start;
    return follow(start, rel.split(u'/', Qt::SkipEmptyParts), 0);
}

QString findPathNoCase(const QString &path)
{
    if (path.isEmpty()) return {};
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (QFileInfo::exists(absolute)) return absolute;
    return findPathNoCase(QStringLiteral("/"), absolute.mid(1));
}

bool fileExistsNoCase(const QString &path)
{
    const QString found = findPathNoCase(path);
    return !found.isEmpty() && QFileInfo(found).isFile();
}

QString realPath(const QString &path)
{
    if (path.isEmpty()) return {};
    // Not cleaned: "link/.." is where the link's folder's parent is, which
    // only the file system knows.
    QString existing = QDir::current().absoluteFilePath(path);
    // The names passed while climbing to the nearest existing folder. For /data/new/a.txt with
    // only /data present, this becomes new and a.txt, put back below the real place of /data.
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0) return QDir::cleanPath(QDir::current().absoluteFilePath(path));
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (missing.isEmpty()) return real;
    return QDir::cleanPath(real + u'/' + missing.join(u'/'));
}

bool liesInside(const QString &path, const QString &folder)
{
    const QString p = realPath(path), f = realPath(folder);
    if (p.isEmpty() || f.isEmpty()) return false;
    // The added slash keeps /data2 from counting as inside /data; the root is tested apart because
    // it already ends in one.
    return p == f || f == u"/" || p.startsWith(f + u'/');
}

} // namespace plat
