#pragma once

// Plain routines the booking screens and the visitation desk share. The
// readers of the jail's settings files (ReadJailIniFileStr, ReadJailIniFileBol,
// ReadJailIniFileInt) are part of this library; the foundation holds them so
// that the jail configuration module reaches them too.
#include "foundation/QvJailIniFile.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace plat {
class Dataset;
}
class TQvCustomConfigInfo;

// The long description of a choice (CFGCHOICES), read with the given query;
// empty for an empty id, and empty after an error (shown).
QString GetPropertyType(plat::Dataset &Query, const QString &ChoiceId);
// The running count of the newest officer-log entry of the facility and dorm,
// 0 when there is none or after an error (shown). The read joins the thread's
// session of the site, so it sees the caller's open transaction. Without a
// configuration object one is made from the workstation's settings file.
int GetLastJailLogRunningCountForSpecificFacilityDorm(const QString &FaciCode, const QString &DormCode,
                                                      TQvCustomConfigInfo *ConfigInfo = nullptr);
// The character at the 1-based Index; a null character outside the text.
QChar CharAtPos(const QString &Text, int Index);
// Every character is 0 to 9 (true for an empty text).
bool IsAllDigits(const QString &Text);
// A - B in days (calendar days plus the fraction of the times of day), rounded
// to the nearest whole day, halves to the even one.
qint64 RoundedDayDifference(const QDateTime &A, const QDateTime &B);
// "YES" or "NO".
QString BooleanToYesNo(bool Flag);
// A person's name as "LAST, FIRST, MIDDLE": each part trimmed, and a part
// that is empty left out with its separator, so that no name ends in ", ".
QString LastFirstMiddleName(const QString &Last, const QString &First, const QString &Middle);
// The four status-bar texts: user name, access level, agency and version,
// each trimmed into its pattern ("User Name: [$]", ...).
QStringList StatusBarInfoTexts(const QString &UserName, const QString &Version, const QString &Agency,
                               const QString &AccessLevel);
// Makes HelpPath + FileName the help file and shows its contents; nothing
// when HelpPath is empty.
void ShowHelpFile(const QString &HelpPath, const QString &FileName);
// The help file set last by ShowHelpFile.
QString CurrentHelpFile();

// The statement with its top-level WHERE part replaced by Where (a condition,
// given with or without the word WHERE; empty removes the WHERE part). The
// WHERE part runs up to the top-level GROUP BY, ORDER BY, LIMIT or ";"; with
// none a new one goes before the first of those. Keywords inside sub-selects,
// quoted text and names are not taken. Where is the program's own SQL, never
// text a user typed.
QString ReplaceWhereClause(const QString &SQL, const QString &Where);
// The query's SQL with its WHERE part replaced, opened again.
void SetQueryWhereAndReopen(plat::Dataset &Query, const QString &Where);
// Closes the query, sets NewSQL when given and opens it, with the busy cursor;
// an error of the open reaches the caller.
void ReopenQueryWithSQL(plat::Dataset &Query, const QString &NewSQL);
