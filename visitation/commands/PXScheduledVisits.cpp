/*
 * Lists the scheduled visits of one visitor-list row and adds, moves or deletes them in
 * HMVisitScheduled. Open picks the list row that AddClick works on, while EditClick and
 * DeleteClick take the current row of the list. Add and edit leave a log text in m_saveLog and run
 * the dialog, which calls back into SaveScheduledVisit; that checks the time, asks Conflicts and
 * writes the visit and its log row in one transaction. The list is read again after the
 * transaction has ended, so trouble in showing it does not undo what was written.
 */
#include "visitation/commands/PXScheduledVisits.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utTransLog.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "visitation/desk/PXDeskLists.h"

#include <utility>

namespace {

const QString kScheduleTable = QStringLiteral("HMVISITSCHEDULED");
const QString kConflict = QStringLiteral("The visitor already has a visitation scheduled for the selected time frame.");

// A database error carries its own message text; another exception gives its what(), taken as
// UTF-8.
QString scheduleError(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

// Midnight at the start of the day, the bound of ranges that include their start and leave out
// their end.
QDateTime scheduleDayStart(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

// A value as the workstation writes a date and time.
QString shownDateTime(const QDateTime &value) { return FormatDateTime(QStringLiteral("c"), value); }

} // namespace

TScheduleRule ScheduleRuleOf(int setting)
{
    switch (setting) {
    case 0: return TScheduleRule::PerPersonDay;
    case 2: return TScheduleRule::PerListRowTime;
    default: return TScheduleRule::PerListRowDay;
    }
}

TScheduleRule SiteScheduleRule()
{
    // Without the settings object the rule is the same one that the default 1 gives below.
    if (!dtmSharedINI) return TScheduleRule::PerListRowDay;
    return ScheduleRuleOf(dtmSharedINI->GetIntegerValue(QStringLiteral("Holdmark"), QStringLiteral("ScheduleMultipleVisitsOptions"), 1));
}

QDateTime NextWholeHour(const QDateTime &now)
{
    // The hour is added before the minutes are cut, so the date rolls over by itself: 23:20
    // becomes 00:20 and then 00:00 of the next day. Exactly 14:00 gives 15:00, and 14:59 gives
    // 15:00 too, only a minute ahead.
    const QDateTime later = now.addSecs(3600);
    return QDateTime(later.date(), QTime(later.time().hour(), 0));
}

TScheduledVisitRights ScheduledVisitRightsOf(const QString &schedVisit, const QString &schedVisitDelete, bool viewOnly)
{
    TScheduledVisitRights r;
    // Viewing only outranks the rights: the three flags keep their false defaults even for a user
    // with FA, and all three give the same reason.
    if (viewOnly) {
        r.addWhy = r.editWhy = r.delWhy = QStringLiteral("The scheduled visits are open for viewing only.");
        return r;
    }
    // One right governs both add and edit, another governs delete. The comparison is exact, so an
    // empty text or "fa" leaves the command off and its reason is filled in below.
    r.add = r.edit = schedVisit == QStringLiteral("FA");
    r.del = schedVisitDelete == QStringLiteral("FA");
    if (!r.add) r.addWhy = QStringLiteral("Adding scheduled visits takes the SCHED_VISIT right at full access (FA).");
    if (!r.edit) r.editWhy = QStringLiteral("Changing scheduled visits takes the SCHED_VISIT right at full access (FA).");
    if (!r.del) r.delWhy = QStringLiteral("Deleting scheduled visits takes the SCHED_VISIT_DEL right at full access (FA).");
    return r;
}

// ---------------------------------------------------------------- TScheduledVisits

TScheduledVisits::TScheduledVisits(TdtmHoldmark &holdmark, TScheduledVisitDialogs dialogs)
    : m_holdmark(holdmark), m_dialogs(std::move(dialogs))
{
}

// The dataset is reached through the booking module and not copied, so its current row is shared
// state: moving it changes which visit Edit and Delete work on.
plat::Dataset &TScheduledVisits::List() const { return *m_holdmark.qryScheduledVisits; }

void TScheduledVisits::Open(const QString &VisitUniqueKey)
{
    m_visitKey = VisitUniqueKey;
    plat::Dataset &list = List();
    // Closed first, so that open() runs the query with the new key.
    list.close();
    list.params().set(QStringLiteral("HMVisitFKey"), VisitUniqueKey);
    list.open();
}

// Called once the write is over. Errors are shown here and not thrown, so the caller still answers
// that the visit was saved. An empty key, as after a delete, skips the search for a row.
void TScheduledVisits::ShowListAgain(const QString &key)
{
    try {
        RefreshQuery(List(), true);
        if (!key.isEmpty()) List().locate(QStringLiteral("UniqueKey"), key);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().error(scheduleError(e));
    }
}

// Has to be called before the caller commits. The notes end in a colon and a space because the
// date and time are appended directly to them.
void TScheduledVisits::Log(const QString &visitKey, const QString &note, const QDateTime &when, int event)
{
    m_holdmark.WriteHoldmarkTransLogInTransaction(visitKey, QString(), QString(), note + shownDateTime(when), kScheduleTable,
                                                  TqvTransEventType(event));
}

// Counts the visits that already take the slot; a row marked ConfirmedNoShow does not count, so
// its slot can be given again. The method holds no rows itself: the answer stays true only while
// the caller's transaction keeps other writers out, as SaveScheduledVisit does.
bool TScheduledVisits::Conflicts(const QString &visitKey, const QString &rowKey, const QDateTime &when, TScheduleRule rule)
{
    TQvSQLDatabase &jail = *m_holdmark.dbJAIL;
    // For a visit on 5 March at 14:30 the range runs from 5 March 00:00 up to, but not including,
    // 6 March 00:00, so a visit at that second midnight belongs to the next day.
    plat::ParamList params = {{QStringLiteral("VisitKey"), visitKey},
                              {QStringLiteral("DayStart"), scheduleDayStart(when.date())},
                              {QStringLiteral("DayEnd"), scheduleDayStart(when.date().addDays(1))}};
    QString sql;
    if (rule == TScheduleRule::PerPersonDay) {
        // Any list row of the same person (another inmate's too).
        sql = QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled S JOIN HMVISIT V ON V.UNIQUEKEY = S.HMVisitFKey "
                             "WHERE V.VVORNID = (SELECT P.VVORNID FROM HMVISIT P WHERE P.UNIQUEKEY = :VisitKey) "
                             "AND S.ConfirmedNoShow = 0 AND S.ScheduledDateTime >= :DayStart AND S.ScheduledDateTime < :DayEnd");
    } else {
        sql = QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled S WHERE S.HMVisitFKey = :VisitKey "
                             "AND S.ConfirmedNoShow = 0 AND S.ScheduledDateTime >= :DayStart AND S.ScheduledDateTime < :DayEnd");
        if (rule == TScheduleRule::PerListRowTime) {
            // The same time of day, to the minute the time picker shows.
            const QDateTime minute(when.date(), QTime(when.time().hour(), when.time().minute()));
            // Narrows the day to one minute: 14:30:45 gives the range 14:30:00 to 14:31:00, so a
            // visit at 14:30:10 conflicts and one at 14:31:00 does not.
            sql += QStringLiteral(" AND S.ScheduledDateTime >= :MinuteStart AND S.ScheduledDateTime < :MinuteEnd");
            params.set(QStringLiteral("MinuteStart"), minute);
            params.set(QStringLiteral("MinuteEnd"), minute.addSecs(60));
        }
    }
    // The row edited never conflicts with itself (an empty key binds as NULL: a new row has none).
    if (!rowKey.isEmpty()) {
        sql += QStringLiteral(" AND S.UniqueKey <> :RowKey");
        params.set(QStringLiteral("RowKey"), rowKey);
    }
    return jail.scalar(sql, params).toInt() > 0;
}

// The dialog may call this several times, once for each try at saving. A refusal leaves the table,
// savedKey and m_saveLog as they were, so the next try starts from the same state.
bool TScheduledVisits::SaveScheduledVisit(const QString &visitKey, const QString &rowKey, const QDateTime &chosen, QString &savedKey)
{
    plat::Prompt &prompt = plat::Prompt::current();
    // Tested first, because comparing an invalid value with the present time below would mean
    // nothing.
    if (!chosen.isValid()) {
        prompt.information(QStringLiteral("Please enter a date and time."));
        return false;
    }
    const QDateTime now = plat::Clock::current().now();
    // Seconds count: 14:30:00 chosen at 14:30:20 is refused, while the exact present moment
    // passes. The check holds for edits too, so an old visit can only be moved to a time still to
    // come.
    if (chosen < now) {
        prompt.information(QStringLiteral("The scheduled time frame cannot be before ") + shownDateTime(now) + QStringLiteral("."));
        return false;
    }
    const TScheduleRule rule = SiteScheduleRule();
    TQvSQLDatabase &jail = *m_holdmark.dbJAIL;
    // From here on rowKey, not key, tells a new visit from an edited one, both for Conflicts and
    // for the choice between INSERT and UPDATE.
    const QString key = rowKey.isEmpty() ? GetUniqueID() : rowKey;
    bool conflict = false, saved = false;
    {
        plat::BusyCursor busy;
        try {
            plat::Transaction transaction(jail);
            // The person's visitor-list rows are held until commit: a second
            // workstation saving a visit for him waits and then sees this one.
            // (SQLite transactions hold the jail file's write lock from their start: one writer at a time.)
            if (jail.engine() == plat::Engine::PostgreSQL)
                jail.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE UNIQUEKEY = :VisitKey "
                                         "OR VVORNID = (SELECT P.VVORNID FROM HMVISIT P WHERE P.UNIQUEKEY = :VisitKey) "
                                         "ORDER BY UNIQUEKEY FOR UPDATE"),
                          {{QStringLiteral("VisitKey"), visitKey}});
            // The count has to follow the lock above. Taken earlier, it could miss a visit that
            // another workstation commits while this one waits for the rows.
            if (Conflicts(visitKey, rowKey, chosen, rule)) {
                conflict = true;
            } else {
                const plat::ParamList params = {{QStringLiteral("UniqueKey"), key},
                                                {QStringLiteral("HMVisitFKey"), visitKey},
                                                {QStringLiteral("ScheduledDateTime"), chosen}};
                // A new visit starts with ConfirmedNoShow 0 and so takes its slot at once. An edit
                // changes only the time; if no row matches both keys, the exception skips the
                // commit and the handler below shows its message.
                if (rowKey.isEmpty())
                    jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (UniqueKey, HMVisitFKey, ScheduledDateTime, ConfirmedNoShow) "
                                             "VALUES (:UniqueKey, :HMVisitFKey, :ScheduledDateTime, 0)"),
                              params);
                else if (jail.exec(QStringLiteral("UPDATE HMVisitScheduled SET ScheduledDateTime = :ScheduledDateTime "
                                                  "WHERE UniqueKey = :UniqueKey AND HMVisitFKey = :HMVisitFKey"),
                                   params)
                             .numRowsAffected() < 1)
                    throw plat::DbError(QStringLiteral("The scheduled visit was deleted at another workstation."));
                // The log row commits with the row it records.
                if (m_saveLog) Log(visitKey, m_saveLog->note, chosen, m_saveLog->event);
                transaction.commit();
                saved = true;
            }
        } catch (const plat::AbortError &) {
            // An AbortError ends the try without a message.
            return false;
        } catch (const std::exception &e) {
            prompt.error(scheduleError(e));
            return false;
        }
    }
    // Shown after the block has ended, so that no transaction keeps rows held while the officer
    // reads the message.
    if (conflict) {
        prompt.information(kConflict);
        return false;
    }
    savedKey = key;
    m_savedAt = chosen;
    return saved;
}

int TScheduledVisits::AddScheduledVisit(const QString &VisitUniqueKey)
{
    if (!m_dialogs.EditScheduledVisit) return 0;
    QString saved;
    // The callback does the writing, so the visit is already committed when the dialog answers
    // true. It fills `saved` by reference and must therefore run before the dialog returns.
    const bool ok = m_dialogs.EditScheduledVisit(NextWholeHour(plat::Clock::current().now()), [&](const QDateTime &chosen) {
        return SaveScheduledVisit(VisitUniqueKey, QString(), chosen, saved);
    });
    // An empty `saved` means that nothing was written, whatever the dialog answered.
    if (!ok || saved.isEmpty()) return 0;
    ShowListAgain(saved);
    return 1;
}

int TScheduledVisits::EditScheduledVisit()
{
    plat::Dataset &list = List();
    if (!m_dialogs.EditScheduledVisit || !hasRows(&list)) return 0;
    // Both keys are read before the dialog opens, so the save goes to the visit picked even if the
    // list moves meanwhile. The visit key comes from the row, not from m_visitKey.
    const QString rowKey = list.value(QStringLiteral("UniqueKey")).toString();
    const QString visitKey = list.value(QStringLiteral("HMVisitFKey")).toString();
    QString saved;
    const bool ok = m_dialogs.EditScheduledVisit(list.value(QStringLiteral("ScheduledDateTime")).toDateTime(),
                                                 [&](const QDateTime &chosen) { return SaveScheduledVisit(visitKey, rowKey, chosen, saved); });
    if (!ok || saved.isEmpty()) return 0;
    ShowListAgain(saved);
    return 1;
}

bool TScheduledVisits::AddClick()
{
    const QString visitKey = m_visitKey;
    // SaveScheduledVisit writes this text with the visit. AddScheduledVisit called directly finds
    // m_saveLog empty and writes no log row.
    m_saveLog = TSaveLog{QStringLiteral("Add Scheduled Visit Record for: "), etAdd};
    const int added = AddScheduledVisit(visitKey);
    // Cleared after a cancelled dialog too, so that a later save does not write this note.
    m_saveLog.reset();
    return added == 1;
}

bool TScheduledVisits::EditClick()
{
    // Asked here for the sake of the message, since EditScheduledVisit answers 0 silently on an
    // empty list.
    if (!hasRows(&List())) {
        plat::Prompt::current().information(QStringLiteral("There are no records to edit."));
        return false;
    }
    m_saveLog = TSaveLog{QStringLiteral("Edit Scheduled Visit Record for: "), etUpdate};
    const int edited = EditScheduledVisit();
    m_saveLog.reset();
    return edited == 1;
}

bool TScheduledVisits::DeleteClick()
{
    plat::Prompt &prompt = plat::Prompt::current();
    plat::Dataset &list = List();
    if (!hasRows(&list)) {
        prompt.information(QStringLiteral("There are no records to delete."));
        return false;
    }
    const QDateTime when = list.value(QStringLiteral("ScheduledDateTime")).toDateTime();
    const QDate today = plat::Clock::current().today();
    // Whole days are compared: at 15:00 a visit of 08:00 the same day can still be deleted,
    // yesterday's cannot.
    if (when.date() < today) {
        prompt.information(QStringLiteral("The date has already passed and cannot be deleted."));
        return false;
    }
    if (!prompt.confirm(QStringLiteral("Are you sure you want to delete the scheduled visitation?"), plat::Button::No)) return false;
    const QString key = list.value(QStringLiteral("UniqueKey")).toString();
    const QString visitKey = list.value(QStringLiteral("HMVisitFKey")).toString();
    bool deleted = false;
    try {
        plat::BusyCursor busy;
        plat::Transaction transaction(*m_holdmark.dbJAIL);
        // A visit of an earlier day is never deleted, whatever the list showed.
        deleted = m_holdmark.dbJAIL
                      ->exec(QStringLiteral("DELETE FROM HMVisitScheduled WHERE UniqueKey = :UniqueKey AND ScheduledDateTime >= :Today"),
                             {{QStringLiteral("UniqueKey"), key}, {QStringLiteral("Today"), scheduleDayStart(today)}})
                      .numRowsAffected() > 0;
        // The log row commits with the delete it records.
        if (deleted) Log(visitKey, QStringLiteral("Delete Scheduled Visit Record for: "), when, etDelete);
        // Reached also when no row matched, for instance because another workstation deleted the
        // visit first. Nothing is logged then, and the answer is false.
        transaction.commit();
    } catch (const plat::AbortError &) {
        deleted = false;
    } catch (const std::exception &e) {
        // The flag may already be true when the log row or the commit fails; the delete is then
        // undone, so the flag is taken back.
        deleted = false;
        prompt.error(scheduleError(e));
    }
    // Done after a failed try as well, so a visit that is already gone leaves the list.
    ShowListAgain(QString());
    return deleted;
}
