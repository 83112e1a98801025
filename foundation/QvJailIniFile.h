#pragma once

#include <QString>

// Readers of the jail's small settings files (JailConfig.Ini,
// HoldmarkUISettings.ini): a value of a section and key, or the default when
// the file or the value is missing. Path ends with its separator and is joined
// to FileName as it is; the file is found without regard to letter case.
// An error is shown and gives the default.
QString ReadJailIniFileStr(const QString &Path, const QString &FileName, const QString &Section, const QString &Key,
                           const QString &Default);
// Stored as an integer: 0 is false, any other integer true.
bool ReadJailIniFileBol(const QString &Path, const QString &FileName, const QString &Section, const QString &Key,
                        bool Default);
int ReadJailIniFileInt(const QString &Path, const QString &FileName, const QString &Section, const QString &Key,
                       int Default);
