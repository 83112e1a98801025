/*
 * Small helpers for booking screens: single-value reads from the database, text and date
 * formatting, the help file, and rewriting the WHERE part of a query. The functions keep no state
 * of their own; only the help pair works on something shared, the application's help file. The two
 * database readers catch errors, show them and answer an empty text or 0, whereas the reopening
 * routines let errors through to the caller. SetQueryWhereAndReopen passes the query's SQL through
 * ReplaceWhereClause and then has ReopenQueryWithSQL run it.
 */
#include "booking/utHM_Lib.h"
#include "booking/HoldmarkSupport.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvHtmlHelp.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <cmath>
#include <memory>

using namespace hmsupport;

namespace {

// The first ';' outside quotes, comments and parentheses, from `from` on; -1 when none.
qsizetype topLevelSemicolon(const QString &sql, qsizetype from)
{
    // The scan starts at 0 even when `from` is larger, because quotes, comments and parentheses
    // opened before `from` decide whether a later ';' counts.
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the quoted text.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment ends the scan. Otherwise i stops on the closing '/', and the
            // loop's own increment steps past it.
            i = j < 0 ? n : j + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A stray ')' must not take the depth below zero, or a later top-level ';' would be
            // missed.
            depth = qMax(0, depth - 1);
        } else if (c == u';' && depth == 0 && i >= from) {
            return i;
        }
    }
    return -1;
}

} // namespace

// The caller's query is used up by this: its SQL and parameter are replaced and it is left closed,
// so pass one whose rows are no longer needed.
QString GetPropertyType(plat::Dataset &Query, const QString &ChoiceId)
{
    if (ChoiceId.isEmpty()) return {};
    try {
        Query.close();
        Query.setSql(QStringLiteral("SELECT LongDescr FROM CFGCHOICES WHERE CHOICEID = :CHOICEID"));
        Query.params().set(QStringLiteral("CHOICEID"), ChoiceId);
        Query.open();
        const QString text = Query.isEmpty() ? QString() : Query.field(0).asString();
        Query.close();
        return text;
    } catch (const std::exception &e) {
        Query.close();
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" On utHM_Lib - Funtion: GetPropertyType"));
        return {};
    }
}

int GetLastJailLogRunningCountForSpecificFacilityDorm(const QString &FaciCode, const QString &DormCode,
                                                      TQvCustomConfigInfo *ConfigInfo)
{
    try {
        // Declared before the database and the query so that it is destroyed after them; the
        // database is given a plain pointer to it.
        std::unique_ptr<TQvConfigInfo> ownConfig;
        if (!ConfigInfo) {
            ownConfig = std::make_unique<TQvConfigInfo>();
            ConfigInfo = ownConfig.get();
        }
        TQvSQLDatabase jail;
        jail.SetQvConfigInfo(ConfigInfo);
        jail.SetProgramName(QStringLiteral("JAIL"));
        TQvMSQuery query;
        query.setConnection(&jail);
        query.setSql(QStringLiteral("SELECT runningcount FROM HMLOG WHERE FACICODE = :FACICODE AND DOORMSCODE = :DORMCODE "
                                    "ORDER BY EntryDateTime DESC LIMIT 1"));
        query.params().set(QStringLiteral("FACICODE"), FaciCode);
        query.params().set(QStringLiteral("DORMCODE"), DormCode);
        query.open();
        const int count = query.isEmpty() ? 0 : int(query.field(0).asInteger());
        query.close();
        return count;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e) +
                                      QStringLiteral(" On utHM_Lib - Funtion: GetLastJailLogRunningCountForSpecificFacilityDorm"));
        return 0;
    }
}

QChar CharAtPos(const QString &Text, int Index)
{
    return Index >= 1 && Index <= Text.size() ? Text.at(Index - 1) : QChar();
}

bool IsAllDigits(const QString &Text)
{
    // Compares with '0' to '9' rather than asking Unicode, so digits of other scripts fail, as do
    // signs, blanks and decimal points.
    for (const QChar c : Text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

qint64 RoundedDayDifference(const QDateTime &A, const QDateTime &B)
{
    // Wall-clock days, as the dates and times read: a change to or from
    // daylight saving time in between does not shift the result.
    const double days = double(A.date().toJulianDay() - B.date().toJulianDay()) +
                        double(A.time().msecsSinceStartOfDay() - B.time().msecsSinceStartOfDay()) / 86400000.0;
    // With the default rounding mode, 3 January 12:00 minus 1 January 00:00 is 2.5 and gives 2,
    // while 3.5 gives 4.
    return qint64(std::nearbyint(days));
}

QString BooleanToYesNo(bool Flag) { return Flag ? QStringLiteral("YES") : QStringLiteral("NO"); }

QStringList StatusBarInfoTexts(const QString &UserName, const QString &Version, const QString &Agency,
                               const QString &AccessLevel)
{
    auto fill = [](QString pattern, const QString &value) { return pattern.replace(u'$', value.trimmed()); };
    // The order of the texts is not that of the parameters: the access level comes last in the
    // call but second in the list.
    return {fill(QStringLiteral("User Name: [$]"), UserName), fill(QStringLiteral("User Access Level: [$]"), AccessLevel),
            fill(QStringLiteral("Agency: [$]"), Agency), fill(QStringLiteral("Version: [$]"), Version)};
}

QString LastFirstMiddleName(const QString &Last, const QString &First, const QString &Middle)
{
    QStringList parts;
    // "SMITH", " " and "LEE" give "SMITH, LEE".
    for (const QString &part : {Last, First, Middle})
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    return parts.join(QStringLiteral(", "));
}

void ShowHelpFile(const QString &HelpPath, const QString &FileName)
{
    if (HelpPath.isEmpty()) return;
    // The file has to be set before the help command, which works on the application's current
    // help file.
    SetApplicationHelpFile(HelpPath + FileName);
    ApplicationHelpCommand(3, 0);
}

QString CurrentHelpFile() { return ApplicationHelpFile(); }

QString ReplaceWhereClause(const QString &SQL, const QString &Where)
{
    auto find = [&](const char *keyword, qsizetype from) {
        return plat::SqlText::findTopLevel(SQL, QLatin1String(keyword), from);
    };
    auto firstOf = [&](std::initializer_list<const char *> keywords, qsizetype from) {
        // The first keyword in the list that is found wins, not the one furthest left. The lists
        // therefore follow the order in which SQL writes its clauses.
        for (const char *k : keywords) {
            const qsizetype p = find(k, from);
            if (p >= 0) return p;
        }
        const qsizetype semi = topLevelSemicolon(SQL, from);
        return semi >= 0 ? semi : SQL.size();
    };
    // Without a WHERE, start and stop fall on the same place, so nothing is removed and the new
    // part is only inserted. For "SELECT A FROM T WHERE B = 1 ORDER BY A" start is 16 and stop is
    // 28, and the 12 characters between them give way to the new condition.
    const qsizetype start = firstOf({"WHERE", "GROUP BY", "ORDER BY", "LIMIT"}, 0);
    const qsizetype stop = qMax(start, firstOf({"GROUP BY", "ORDER BY", "LIMIT"}, start));

    QString condition = Where;
    // The leading blank keeps the added word apart from a table name when the statement ends right
    // there.
    if (!condition.isEmpty() && !condition.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
        condition = QStringLiteral(" WHERE ") + condition;
    QString result = SQL;
    result.remove(start, stop - start);
    // The added blank keeps the condition from running into a following GROUP BY, ORDER BY or
    // LIMIT.
    result.insert(start, condition + u' ');
    return result;
}

void SetQueryWhereAndReopen(plat::Dataset &Query, const QString &Where)
{
    Query.setSql(ReplaceWhereClause(Query.sql(), Where));
    // The new SQL is already set, so the empty text makes the reopen keep it.
    ReopenQueryWithSQL(Query, QString());
}

void ReopenQueryWithSQL(plat::Dataset &Query, const QString &NewSQL)
{
    plat::BusyCursor busy;
    Query.close();
    if (!NewSQL.isEmpty()) Query.setSql(NewSQL);
    Query.open();
}
