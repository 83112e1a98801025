#pragma once

#include <QIcon>
#include <QString>
#include <optional>

// Small services several screens share: file-type icons, temporary and free
// file names, the computer and program names, and a date-time literal.

// The icon of a file's type: the file's own icon for a program or icon file
// that exists, else the desktop theme's icon of its type, else the generic
// file icon.
QIcon GetAssociatedIcon(const QString &FileName);

// The program's temporary folder, private to the user (created 0700 on first
// use), with a trailing "/" when asked.
QString GetTempFolder(bool IncludeTrailingDelimiter);

// FileName (in the temporary folder when InTempFolder); while that file
// exists, the name with " (2)", " (3)", ... before its extension.
QString GetUniqueFileName(const QString &FileName, bool InTempFolder);

// The computer's name, at most 16 characters; "unknown" when it cannot be read.
QString GetLocalComputerName();

// The full file name of this program.
QString ApplicationFileName();

// " 'yyyy-mm-dd hh:nn:00' " (":59" when EndOfMinute) from a date in the short
// date format and a time. Text that cannot be read shows "The date/time
// selected is not a valid date/time." and gives nothing: callers stop.
std::optional<QString> GetSQLTimeStamp(const QString &DateText, const QString &TimeText, bool EndOfMinute);
