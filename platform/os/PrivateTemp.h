#pragma once

#include <QString>

namespace plat {

// The program's private temporary folder: made once per run below the
// system's temporary folder with a name nobody can guess, readable by its
// owner only, and removed at exit when empty. With a trailing "/".
QString privateTempFolder();

// Creates `fileName` exclusively (never through an existing name or link),
// readable and writable by its owner only, and writes `data`. False when the
// name exists or the write fails (a partial file is removed).
bool writeOwnerOnlyFile(const QString &fileName, const QByteArray &data);

} // namespace plat
