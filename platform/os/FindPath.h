#pragma once

#include <QString>

namespace plat {

// File names that the program spells in one letter case are found on disk in
// whatever case they were written: each component of `path` is matched
// without regard to case. Answers the existing path as spelled on disk, or an
// empty string. A relative path is taken from the current folder and answered
// as an absolute one. An exact spelling wins; among several spellings that
// differ only in case, the first in name order.
QString findPathNoCase(const QString &path);

// The same for `relative` below `base` (base must exist as spelled).
QString findPathNoCase(const QString &base, const QString &relative);

// Whether `path` names an existing file (not a folder), found as above.
bool fileExistsNoCase(const QString &path);

// Where `path` really leads: taken from the current folder when relative,
// every link followed and every ".." taken as the file system takes it. The
// part that does not exist yet is kept as written (cleaned) below the real
// place of the part that does. Two spellings of one place answer alike.
QString realPath(const QString &path);

// Whether `path` leads to `folder` or into it, both taken where they really lead.
bool liesInside(const QString &path, const QString &folder);

} // namespace plat
