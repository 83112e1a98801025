#pragma once

#include <QString>

// The program's local error log: a plain text file of the signed-in person's
// own data folder (QStandardPaths::AppLocalDataLocation, "error.log"), one
// tab-separated line per entry: time, user, computer, level, routine, message.
// Failures the user is not told about (and those the user is) leave a trace here.
// Connection strings and passwords never reach the file.
namespace QvErrorLog {

// Appends one entry. Never throws: a log that cannot be written is given up.
void append(const QString &userName, const QString &routine, const QString &message, int level = 0);

// The file written to.
QString filePath();
// Puts the log elsewhere (tests); an empty path goes back to the default.
void setFilePath(const QString &path);

// The text with connection strings and password values removed.
QString redact(const QString &text);

} // namespace QvErrorLog
