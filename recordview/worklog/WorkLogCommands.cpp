/*
 * Credits work days to an inmate and removes them, writing one transaction-log row per day in the
 * same database transaction. InsertDate and InsertDateRange take the same path: rights and
 * booking, the day or days from a callback, DayCheck, ChooseStatus, then Insert, which checks
 * again inside its transaction. DeleteSelectedDate removes the list's current row, DeleteAll the
 * rows the server holds for the booking. The booking number is not kept here; BookNo() reads it
 * from the module's current booking table at each use. After a change is committed the list is
 * read again.
 */
#include "recordview/worklog/WorkLogCommands.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "recordview/worklog/dmWorkLog.h"

#include <QLocale>
#include <QSqlQuery>
#include <tuple>

namespace {

// Only the exact text "FA" counts. Other levels, an empty one and "XX" do not.
bool fullWorkLogRight(const QString &level) { return level == QLatin1String("FA"); }

// Midnight at the start of the day. It is the value stored for a credited day and the bound used
// in the date comparisons.
QDateTime workDayStart(const QDate &Day) { return QDateTime(Day, QTime(0, 0)); }

// A credited day as the log rows name it.
QString dayText(const QDate &Day) { return QLocale().toString(Day, QvDateTimeFormats::ShortDate()); }

// A column the dataset does not have gives an empty string instead of an error, and blanks around
// the value are dropped.
QString workLogText(const plat::Dataset &Row, const char *Field)
{
    const plat::Field *f = Row.findField(QLatin1String(Field));
    return f ? f->asString().trimmed() : QString();
}

const QString kWorkLogCrLf = QStringLiteral("\r\n");

} // namespace

TWorkLogCommands::TWorkLogCommands(TdtmHoldmark &Holdmark, TdtmWorkLog &WorkLog) : m_module(Holdmark), m_workLog(WorkLog) {}

// The level is looked up here and kept in the module. MayEdit reads only the kept value, so this
// has to run before the commands and again when the user changes. Without an access module or a
// user name the level is "XX", which allows no change.
void TWorkLogCommands::LoadRight()
{
    m_module.xsEditWorkLogAccess = dtmAccess && !m_module.xsHMUserName.isEmpty()
                                       ? dtmAccess->GetAccessLevel(m_module.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                                                   QStringLiteral("EditWorkRecords"))
                                       : QStringLiteral("XX");
}

// Both levels must be "FA"; full access to one of the two is not enough.
bool TWorkLogCommands::MayEdit() const { return fullWorkLogRight(m_module.xsEditWorkLogAccess) && fullWorkLogRight(m_module.xsHMAccessLevel); }

QString TWorkLogCommands::MayEditWhy() const
{
    return MayEdit() ? QString() : QStringLiteral("Changing the work log takes the EditWorkRecords and HOLDMARK RUN rights at full access (FA).");
}

// Empty when there is no booking table, when it is closed or when it has no row. The insert
// commands take an empty number as no booking and do nothing.
QString TWorkLogCommands::BookNo() const
{
    const plat::Dataset *booking = m_module.xsJailTableInUse;
    return booking && booking->isActive() && !booking->isEmpty() ? workLogText(*booking, "BOOKNO") : QString();
}

// A closed list counts as 0 records, and without a booking row both names are left blank, so the
// caption can be built at any time.
QString TWorkLogCommands::Caption() const
{
    const plat::Dataset *booking = m_module.xsJailTableInUse;
    const bool row = booking && booking->isActive() && !booking->isEmpty();
    const plat::Dataset &list = *m_workLog.qryWorkLog_Select;
    const int count = list.isActive() ? list.recordCount() : 0;
    return QStringLiteral("Work Log for ") + (row ? workLogText(*booking, "FNAME") : QString()) + u' ' + (row ? workLogText(*booking, "LNAME") : QString()) +
           QStringLiteral(" - ") + QString::number(count) + QStringLiteral(" record(s).");
}

// The booking number is passed to the list's query here. Reread passes none, so a change of
// booking takes this call.
void TWorkLogCommands::OpenList() { ReopenAllWithParam({m_workLog.qryWorkLog_Select}, QStringLiteral("BookNo"), BookNo()); }

void TWorkLogCommands::Reread() { RefreshDataSet(*m_workLog.qryWorkLog_Select); }

// Answers the text to show, or an empty string when the days may be credited. The range is half
// open: for 3 to 5 May it takes rows from 3 May 00:00 up to but not including 6 May 00:00, so a
// row on the 5th counts whatever its time. One credited day in it refuses the whole range.
QString TWorkLogCommands::Refusal(const QDate &Start, const QDate &End)
{
    TQvSQLDatabase &db = *m_workLog.dbJAIL;
    const QString bookNo = BookNo();
    const QVariant credited = db.scalar(QStringLiteral("SELECT COUNT(*) FROM WorkLog WHERE BookNo = :BookNo AND WorkLogDate >= :Start "
                                                       "AND WorkLogDate < :EndNext"),
                                        {{QStringLiteral("BookNo"), bookNo},
                                         {QStringLiteral("Start"), workDayStart(Start)},
                                         {QStringLiteral("EndNext"), workDayStart(End.addDays(1))}});
    if (credited.toInt() > 0)
        return Start != End ? QStringLiteral("The inmate has already been assigned a work log record between the selected dates.  "
                                             "Please select another date range.")
                            : QStringLiteral("The inmate has already been assigned a work log record for the selected date.  "
                                             "Please select another date.");
    // Only a current booking's book date is looked at.
    const QVariant early = db.scalar(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE BOOKNO = :BookNo AND BOOKDATE >= :StartNext"),
                                     {{QStringLiteral("BookNo"), bookNo}, {QStringLiteral("StartNext"), workDayStart(Start.addDays(1))}});
    // Comparing with the day after Start leaves out the time of booking. Booked on 10 May at
    // 14:30, a start on 10 May passes, since 14:30 lies before 11 May 00:00; a start on 9 May is
    // refused. The later days of a range need no test of their own.
    if (early.toInt() > 0)
        return QStringLiteral("A work log entry cannot be added before the inmate's book date.  Please ensure this is the correct inmate.");
    return {};
}

// Run before the status is asked for, so the user does not choose one for days that will be
// refused. Insert makes the check that counts.
bool TWorkLogCommands::DayCheck(const QDate &Start, const QDate &End)
{
    const QString refusal = Refusal(Start, End);
    if (refusal.isEmpty()) return true;
    plat::Prompt::current().information(refusal);
    return false;
}

bool TWorkLogCommands::ChooseStatus(TStatus &Status)
{
    if (!dtmJAILCFG) throw EHoldmarkError(QStringLiteral("The jail configuration is not open."));
    plat::Dataset &statuses = *dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS;
    if (!statuses.isActive()) statuses.open();
    plat::LookupRequest request;
    request.caption = QStringLiteral("Select Trusty Status");
    request.columns = {{QStringLiteral("TRUSTY_STATUS"), QStringLiteral("Status"), 6}, {QStringLiteral("TRUSTY_STATUS_DESC"), QStringLiteral("Description"), 40}};
    request.focusSearch = true;
    request.upperCase = true;
    const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(statuses, request);
    // Three cases end without a status: the dialog was cancelled, nothing was selected, or the
    // bookmark is no longer found. Status is then untouched. On success gotoBookmark has moved the
    // dataset to the chosen row, which is the row the two fields are read from.
    if (!chosen.accepted || chosen.selected.isEmpty() || !statuses.gotoBookmark(chosen.selected.last())) return false;
    Status.Code = workLogText(statuses, "TRUSTY_STATUS");
    Status.Description = workLogText(statuses, "TRUSTY_STATUS_DESC");
    return true;
}

// Start must not be later than End, as the loop would then add nothing; both callers see to that.
// False means a refusal was found and shown, and nothing was written.
bool TWorkLogCommands::Insert(const QDate &Start, const QDate &End, const TStatus &Status, const QString &Note2, const QString &EventTable)
{
    const QString bookNo = BookNo();
    {
        plat::BusyCursor busy;
        plat::Transaction transaction(*m_workLog.dbJAIL);
        // Another workstation may have credited a day since the check.
        const QString refusal = Refusal(Start, End);
        // Rolled back before the message, so that no transaction stays open while the user reads
        // it.
        if (!refusal.isEmpty()) {
            transaction.rollback();
            plat::Prompt::current().information(refusal);
            return false;
        }
        // Both ends are included: 3 to 5 May adds three rows, and equal days add one.
        for (QDate day = Start; day <= End; day = day.addDays(1)) {
            // Code and description are cut to 5 and 50 characters. WorkLogId and UniqueKey come
            // from separate GetUniqueID() calls; the deletes find a row by UniqueKey.
            m_workLog.dbJAIL->exec(QStringLiteral("INSERT INTO WorkLog (BookNo, WorkLogDate, WorkLogId, TrustyType, TrustyTypeDescription, UniqueKey) "
                                                  "VALUES (:BookNo, :Day, :Id, :Type, :Description, :K)"),
                                   {{QStringLiteral("BookNo"), bookNo},
                                    {QStringLiteral("Day"), workDayStart(day)},
                                    {QStringLiteral("Id"), GetUniqueID()},
                                    {QStringLiteral("Type"), Status.Code.left(5)},
                                    {QStringLiteral("Description"), Status.Description.left(50)},
                                    {QStringLiteral("K"), GetUniqueID()}});
            // Written within the same transaction as the day's row. The commit follows the last
            // day, so a range is kept whole, together with its log rows.
            m_module.WriteHoldmarkTransLogInTransaction(bookNo, dayText(day), QString(), Note2, EventTable, etAdd);
        }
        transaction.commit();
    }
    // Outside the block, so the transaction is finished and the busy cursor gone before the list
    // is read with the new rows.
    Reread();
    return true;
}

bool TWorkLogCommands::InsertDate()
{
    // Without a date callback there is no way to ask, and the command does nothing, just as it
    // does without rights or a booking.
    if (!MayEdit() || !AskDate || BookNo().isEmpty()) return false;
    const QDate day = AskDate(plat::Clock::current().today());
    if (!day.isValid()) return false;
    if (!DayCheck(day, day)) return false;
    TStatus status;
    if (!ChooseStatus(status)) return false;
    const bool added = Insert(day, day, status, QStringLiteral("Insert Date (Work Log)"), QStringLiteral("WORKLOG"));
    // The lookup left the shared status dataset on the chosen row; this puts it back on the first.
    // dtmJAILCFG cannot be null here, as ChooseStatus would have thrown.
    dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->first();
    return added;
}

bool TWorkLogCommands::InsertDateRange()
{
    if (!MayEdit() || !AskDateRange || BookNo().isEmpty()) return false;
    // Both days are set to today before the callback is asked, so that is the range it starts
    // from.
    QDate start = plat::Clock::current().today(), end = start;
    if (!AskDateRange(start, end)) return false;
    // Equal days pass and are handled as a range of one. An end before the start has to stop here,
    // because Insert's loop would not run at all for it.
    if (end < start) throw EHoldmarkError(QStringLiteral("Starting Date must be less than Ending Date."));
    if (!DayCheck(start, end)) return false;
    TStatus status;
    if (!ChooseStatus(status)) return false;
    // daysTo counts the steps between the days, so one is added: 3 to 5 May is 2 + 1 = 3 records.
    // A single day is added without the question.
    const qint64 days = start.daysTo(end) + 1;
    if (days > 1) {
        const QString question = QStringLiteral("You are about to give this inmate ") + QString::number(days) +
                                 QStringLiteral(" new Work Log records and they all will be of type \"") + status.Code + QStringLiteral(" - ") +
                                 status.Description + QStringLiteral("\".") + kWorkLogCrLf + kWorkLogCrLf + QStringLiteral("Continue?");
        if (plat::Prompt::current().message(plat::MessageKind::Warning, question, {plat::Button::Yes, plat::Button::Cancel}, plat::Button::Yes) !=
            plat::Button::Yes)
            return false;
    }
    const bool added = Insert(start, end, status, QStringLiteral("Insert Date Range (Work Log)"), QStringLiteral("HMWORKLOG"));
    dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS->first();
    return added;
}

bool TWorkLogCommands::DeleteSelectedDate()
{
    plat::Dataset &list = *m_workLog.qryWorkLog_Select;
    if (!MayEdit() || !list.isActive() || list.isEmpty()) return false;
    if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to delete the selected Work Log record?"))) return false;
    // The booking, day and key are taken from the row before it is deleted, since the log row
    // still needs the first two. Deleting by UniqueKey removes this record and not others of the
    // same day.
    const QString bookNo = workLogText(list, "BOOKNO");
    const QDate day = list.fieldByName(QStringLiteral("WORKLOGDATE")).asDateTime().date();
    const QString key = list.fieldByName(QStringLiteral("UniqueKey")).asString();
    {
        plat::Transaction transaction(*m_workLog.dbJAIL);
        m_workLog.dbJAIL->exec(QStringLiteral("DELETE FROM WorkLog WHERE UniqueKey = :K"), {{QStringLiteral("K"), key}});
        m_module.WriteHoldmarkTransLogInTransaction(bookNo, dayText(day), QString(), QStringLiteral("Delete Date (Work Log)"),
                                                    QStringLiteral("HMWORKLOG"), etDelete);
        transaction.commit();
    }
    Reread();
    return true;
}

bool TWorkLogCommands::DeleteAll()
{
    plat::Dataset &list = *m_workLog.qryWorkLog_Select;
    if (!MayEdit()) return false;
    const QString question = QStringLiteral("You are about to remove ALL Work Log records for the inmate.") + kWorkLogCrLf + QStringLiteral("Continue?");
    if (plat::Prompt::current().message(plat::MessageKind::Warning, question, {plat::Button::Yes, plat::Button::Cancel}, plat::Button::Yes) !=
        plat::Button::Yes)
        return false;
    if (!list.isActive() || list.isEmpty()) return false;
    {
        plat::BusyCursor busy;
        plat::Transaction transaction(*m_workLog.dbJAIL);
        // The rows as the server has them now, each with its log row.
        QSqlQuery rows = m_workLog.dbJAIL->exec(QStringLiteral("SELECT BookNo, WorkLogDate, UniqueKey FROM WorkLog WHERE BookNo = :BookNo "
                                                               "ORDER BY WorkLogDate"),
                                                {{QStringLiteral("BookNo"), BookNo()}});
        // The rows are copied to memory and the query is finished before the first delete, so no
        // result is still being read on the connection while it runs the deletes and log inserts.
        QList<std::tuple<QString, QDate, QString>> days;
        while (rows.next())
            days.append({rows.value(0).toString().trimmed(), plat::Values::fromDb(rows.value(1), plat::DataType::DateTime).toDateTime().date(),
                         rows.value(2).toString()});
        rows.finish();
        // Deletes go by the keys just read, not by booking number, so each record removed has its
        // own log row. The commit after the loop makes them take effect together.
        for (const auto &[bookNo, day, key] : days) {
            m_workLog.dbJAIL->exec(QStringLiteral("DELETE FROM WorkLog WHERE UniqueKey = :K"), {{QStringLiteral("K"), key}});
            m_module.WriteHoldmarkTransLogInTransaction(bookNo, dayText(day), QString(), QStringLiteral("Delete Date Range (Work Log)"),
                                                        QStringLiteral("HMWORKLOG"), etDelete);
        }
        transaction.commit();
    }
    Reread();
    return true;
}
