/*
 * Adds, changes and cancels the visiting restrictions of a booking in HMVisitRestrictionLog, and
 * sets the booking's ALLOWVISIT flag when one is added or cancelled. TPXRestrictionCommands checks
 * that the site takes writes and prepares the log row as a callback; TVisitRestrictions asks the
 * user and runs the transaction. Add and cancel go through CommitWithInmateFlag, while an edit
 * leaves the flag alone and has a transaction of its own. Status 0 marks the active restriction,
 * one at most for a booking, and 2 a cancelled one. The callback runs inside the transaction after
 * the restriction is written, so its refusal undoes that write too.
 */
#include "visitation/commands/PXVisitRestrictions.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/utTransLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

#include <QSqlQuery>
#include <utility>

namespace {

const QString kAlreadyActive =
    QStringLiteral("There is already an active restriction.  Only one restriction can be active at a time.");
const QString kNoLongerActive = QStringLiteral("The restriction is no longer active: it was cancelled at another workstation.");
const QString kActiveVisitors = QStringLiteral("Can't disallow visits while inmate has active visitors.");

QString restrictionError(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

// A valid date is stored as its midnight. An invalid one becomes a null that still has the
// date-and-time type, so a restriction without an end is written with a NULL ExpireDate.
QVariant dayOf(const QDate &date) { return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>()); }

} // namespace

QString VisitRestrictionExpiryRefusal(const QDate &expireDate, const QDate &today)
{
    // Today itself is too early: on 10 May the 10th is refused and the 11th passes. An invalid
    // date means no expiry and passes; an empty answer means no refusal.
    if (expireDate.isValid() && expireDate <= today) return QStringLiteral("The expire date must fall after today's date.");
    return {};
}

// ---------------------------------------------------------------- TVisitRestrictions

TVisitRestrictions::TVisitRestrictions(plat::Connection &jail, plat::Dataset &log, TVisitRestrictionDialogs dialogs)
    : m_jail(jail), m_log(log), m_dialogs(std::move(dialogs))
{
}

// Empty when the booking has no active restriction. It serves twice, as a quick look before a
// dialog and as the deciding check inside the transaction.
QString TVisitRestrictions::ActiveRestrictionKey(const QString &bookNo)
{
    return m_jail
        .scalar(QStringLiteral("SELECT UniqueKey FROM HMVisitRestrictionLog WHERE BookNo = :BookNo AND Status = 0 "
                               "ORDER BY UniqueKey LIMIT 1"),
                {{QStringLiteral("BookNo"), bookNo}})
        .toString();
}

// Runs `writes` and the flag change as one transaction. True means committed; false means that
// `writes` refused and all was rolled back; a failure is thrown on after the dataset has been put
// right. The dataset must stay on the booking's row throughout, since edit() and post() work on
// its current row.
bool TVisitRestrictions::CommitWithInmateFlag(plat::Dataset &inmate, bool allowVisit, const std::function<bool()> &writes)
{
    const QString bookNo = inmate.value(QStringLiteral("BOOKNO")).toString();
    // Tells the handler below that the dataset already shows the new flag, which a rollback takes
    // back in the database only.
    bool posted = false;
    try {
        plat::Transaction transaction(m_jail);
        // The booking's row is held until commit, so that a check-in of one of
        // its visitors and a restriction are written one after the other.
        // (SQLite transactions hold the jail file's write lock from their start: one writer at a time.)
        if (m_jail.engine() == plat::Engine::PostgreSQL)
            m_jail.exec(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE BOOKNO = :BookNo FOR UPDATE"), {{QStringLiteral("BookNo"), bookNo}});
        // A refusal comes before the booking's row is opened for editing, so the dataset needs no
        // repair on this way out.
        if (!writes()) {
            transaction.rollback();
            return false;
        }
        // Read again under its record lock: the flag is written only when it changes.
        inmate.edit();
        if (inmate.value(QStringLiteral("ALLOWVISIT")).toBool() != allowVisit) {
            inmate.fieldByName(QStringLiteral("ALLOWVISIT")).setValue(allowVisit);
            inmate.post();
            posted = true;
        } else {
            // Ends the edit that was opened only to compare. Adding a restriction to a booking
            // whose ALLOWVISIT is already false takes this path.
            inmate.cancel();
        }
        transaction.commit();
        return true;
    } catch (...) {
        // The transaction was declared inside the try and has therefore ended before this handler
        // runs, so reading the row again gives the value from before the change.
        try {
            if (inmate.isEditing()) {
                inmate.cancel();
            } else if (posted) {
                // Rolled back after the row took the value: read it again.
                inmate.edit();
                inmate.cancel();
            }
        } catch (...) {
        }
        // The caller gets the first failure. One met while repairing the dataset is dropped above,
        // so that it cannot take its place.
        throw;
    }
}

void TVisitRestrictions::ShowLogAgain(const QString &key, const QString &bookNo)
{
    // The change is written: a failure to show it is reported, not taken for a failed change.
    try {
        // An edit passes no booking and runs the log again as it stands. Add and cancel pass
        // theirs, so the log shows that booking's rows afterwards.
        if (bookNo.isEmpty()) RefreshQuery(m_log, true);
        else ReopenAllWithParam({&m_log}, QStringLiteral("BookNo"), bookNo);
        if (!key.isEmpty() && m_log.isActive()) m_log.locate(QStringLiteral("UniqueKey"), key);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().error(restrictionError(e));
    }
}

int TVisitRestrictions::AddVisitRestriction(plat::Dataset &InmateDataSet, const QString &EnteredByPerNo,
                                            const TRestrictionWork &alsoWrite)
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!hasRows(&InmateDataSet) || !m_dialogs.EditRestriction) return 0;
    const QString bookNo = InmateDataSet.value(QStringLiteral("BOOKNO")).toString();
    // Spares the officer from filling in a dialog for nothing. It decides nothing, as the check is
    // made again inside the transaction.
    if (!ActiveRestrictionKey(bookNo).isEmpty()) {
        prompt.information(kAlreadyActive);
        return 0;
    }
    // The transaction starts only after the dialog has closed, so this method does not hold the
    // booking's row while the officer types.
    const std::optional<TVisitRestrictionEntry> entry = m_dialogs.EditRestriction({});
    if (!entry) return 0;

    const QString key = GetUniqueID();
    // Carries the reason out of the callback, whose false alone would not tell a second
    // restriction from a refusal by alsoWrite.
    bool duplicate = false;
    bool added = false;
    {
        plat::BusyCursor busy;
        try {
            added = CommitWithInmateFlag(InmateDataSet, false, [&] {
                // Counted again: another workstation may have added one while the dialog was open.
                if (!ActiveRestrictionKey(bookNo).isEmpty()) {
                    duplicate = true;
                    return false;
                }
                m_jail.exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (UniqueKey, BookNo, Status, ExpireDate, Comment, "
                                           "EnteredOn, EnteredByPerNo) "
                                           "VALUES (:UniqueKey, :BookNo, 0, :ExpireDate, :Comment, :EnteredOn, :EnteredByPerNo)"),
                            {{QStringLiteral("UniqueKey"), key},
                             {QStringLiteral("BookNo"), bookNo},
                             {QStringLiteral("ExpireDate"), dayOf(entry->ExpireDate)},
                             {QStringLiteral("Comment"), entry->Comment},
                             {QStringLiteral("EnteredOn"), plat::Clock::current().now()},
                             {QStringLiteral("EnteredByPerNo"), EnteredByPerNo}});
                // Comes last, when the restriction already stands under `key`. An empty function
                // counts as consent; a false answer rolls the new row back and leaves the flag
                // untouched.
                return !alsoWrite || alsoWrite(key);
            });
        } catch (const plat::AbortError &) {
        } catch (const std::exception &e) {
            // The unique index refused a second active row written meanwhile.
            if (!ActiveRestrictionKey(bookNo).isEmpty()) duplicate = true;
            else prompt.error(restrictionError(e));
        }
    }
    if (duplicate) prompt.information(kAlreadyActive);
    // The log is read again after a refusal too, which brings up the restriction that another
    // workstation added.
    ShowLogAgain(added ? key : QString(), bookNo);
    return added ? 1 : 0;
}

// Works on the log's current row. The booking's flag needs no change, because the restriction
// stays active with only its date and comment rewritten.
int TVisitRestrictions::EditVisitRestriction(const TRestrictionWork &alsoWrite)
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!hasRows(&m_log) || !m_dialogs.EditRestriction) return 0;
    const QString key = m_log.value(QStringLiteral("UniqueKey")).toString();
    // A cancelled restriction is history: it is never rewritten.
    if (m_log.value(QStringLiteral("Status")).toInt() != 0) return 0;
    TVisitRestrictionEntry shown;
    // A NULL ExpireDate reads as an invalid date, and dayOf turns that back into NULL if the entry
    // returns unchanged.
    shown.ExpireDate = m_log.value(QStringLiteral("ExpireDate")).toDateTime().date();
    shown.Comment = m_log.value(QStringLiteral("Comment")).toString();
    const std::optional<TVisitRestrictionEntry> entry = m_dialogs.EditRestriction(shown);
    if (!entry) return 0;

    bool saved = false, gone = false;
    {
        plat::BusyCursor busy;
        try {
            plat::Transaction transaction(m_jail);
            const int rows = m_jail
                                 .exec(QStringLiteral("UPDATE HMVisitRestrictionLog SET ExpireDate = :ExpireDate, Comment = :Comment "
                                                      "WHERE UniqueKey = :UniqueKey AND Status = 0"),
                                       {{QStringLiteral("ExpireDate"), dayOf(entry->ExpireDate)},
                                        {QStringLiteral("Comment"), entry->Comment},
                                        {QStringLiteral("UniqueKey"), key}})
                                 .numRowsAffected();
            // The WHERE asks for Status 0 once more. A restriction cancelled while the dialog was
            // open matches no row, so it keeps its date and comment and the officer is told.
            if (rows < 1) {
                gone = true;
            } else if (!alsoWrite || alsoWrite(key)) {
                // The only way to keep the change: when alsoWrite answers false, the transaction
                // goes out of scope uncommitted and the update is undone.
                transaction.commit();
                saved = true;
            }
        } catch (const plat::AbortError &) {
        } catch (const std::exception &e) {
            prompt.error(restrictionError(e));
        }
    }
    if (gone) prompt.information(kNoLongerActive);
    ShowLogAgain(key);
    return saved ? 1 : 0;
}

bool TVisitRestrictions::CancelVisitRestriction(plat::Dataset &InmateDataSet, const QString &CancelByPerNo,
                                                const TRestrictionWork &alsoWrite)
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!hasRows(&InmateDataSet)) return false;
    if (!prompt.confirm(QStringLiteral("Are you sure you want to cancel the visitation restriction and allow visits?"))) return false;
    const QString bookNo = InmateDataSet.value(QStringLiteral("BOOKNO")).toString();
    // Filled inside the transaction and used afterwards to find the cancelled row in the log; it
    // stays empty when the booking had no active one.
    QString key;
    bool cancelled = false;
    {
        plat::BusyCursor busy;
        try {
            cancelled = CommitWithInmateFlag(InmateDataSet, true, [&] {
                // The booking's active row, whatever row the log stands on; a
                // cancelled row keeps who cancelled it and when.
                key = ActiveRestrictionKey(bookNo);
                // Having no active row is no refusal: the flag is still set to true, which opens
                // visiting again for a booking barred by the flag alone. alsoWrite then receives
                // an empty key.
                if (!key.isEmpty())
                    m_jail.exec(QStringLiteral("UPDATE HMVisitRestrictionLog SET Status = 2, CancelOn = :CancelOn, "
                                               "CancelByPerNo = :CancelByPerNo WHERE UniqueKey = :UniqueKey AND Status = 0"),
                                {{QStringLiteral("CancelOn"), plat::Clock::current().now()},
                                 {QStringLiteral("CancelByPerNo"), CancelByPerNo},
                                 {QStringLiteral("UniqueKey"), key}});
                return !alsoWrite || alsoWrite(key);
            });
        } catch (const plat::AbortError &) {
        } catch (const std::exception &e) {
            prompt.error(restrictionError(e));
        }
    }
    ShowLogAgain(key, bookNo);
    return cancelled;
}

// ---------------------------------------------------------------- TPXRestrictionCommands

TPXRestrictionCommands::TPXRestrictionCommands(TdtmVisit &visit, plat::Dataset &log, TVisitRestrictionDialogs dialogs)
    : m_visit(visit), m_restrictions(*visit.dbJail, log, std::move(dialogs))
{
}

// An empty xsWriteRefusal means that writes are taken; otherwise the text is itself the warning.
// Since asking shows the message, a command should ask just once, before its dialog.
bool TPXRestrictionCommands::SiteTakesWrites() const
{
    if (m_visit.xsWriteRefusal.isEmpty()) return true;
    plat::Prompt::current().warning(m_visit.xsWriteRefusal);
    return false;
}

TRestrictionWork TPXRestrictionCommands::Logged(const QString &note, int event) const
{
    TdtmVisit &v = m_visit;
    // Read when the command starts and copied into the callback, so the log row names this booking
    // even if tblHoldmark moves while a dialog is open. The visit module is held by reference and
    // has to outlive the callback.
    const QString bookNo = currentValue(v.tblHoldmark, QStringLiteral("BOOKNO")).toString();
    const QString inmateNo = currentValue(v.tblHoldmark, QStringLiteral("VORNID")).toString();
    return [&v, bookNo, inmateNo, note, event](const QString &key) {
        WriteTransLogInTransaction(*v.qryJailTransLog, v.ParlaneTransEvent(bookNo, inmateNo, key, note, QStringLiteral("HMVisitRestrictionLog"),
                                                                           TqvTransEventType(event)));
        // The log row itself never refuses; only an exception thrown while writing it stops the
        // commit.
        return true;
    };
}

bool TPXRestrictionCommands::AddRestriction()
{
    TdtmVisit &v = m_visit;
    // The order matters: without a current booking the command ends silently, before the site's
    // warning could appear.
    if (!hasRows(v.tblHoldmark) || !SiteTakesWrites()) return false;
    const QString bookNo = currentValue(v.tblHoldmark, QStringLiteral("BOOKNO")).toString();
    plat::Prompt &prompt = plat::Prompt::current();
    // A first look before the dialog opens; the same question is put again inside the transaction
    // below.
    if (v.InmateVisitorsAreCurrentlyVisiting(bookNo)) {
        prompt.information(kActiveVisitors);
        return false;
    }
    const TRestrictionWork log = Logged(QStringLiteral("Add Visit Restriction"), etAdd);
    bool visiting = false;
    // The callback runs while the transaction holds the booking, so the count of visits not yet
    // completed cannot be overtaken by a check-in that takes the same hold. One open visit is
    // enough to answer false, which removes the restriction just inserted and writes no log row.
    const int added = m_restrictions.AddVisitRestriction(*v.tblHoldmark, GetLoginPERNO(v.xsPXLoginName), [&](const QString &key) {
        // A visitor checked in while the dialog was open.
        if (v.dbJail->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :BookNo AND COMPLETED = 0"),
                             {{QStringLiteral("BookNo"), bookNo}})
                .toInt() > 0) {
            visiting = true;
            return false;
        }
        return log(key);
    });
    // AddVisitRestriction answers 0 without a message when the callback refuses, so the reason is
    // given here, after the rollback.
    if (visiting) prompt.information(kActiveVisitors);
    return added != 0;
}

bool TPXRestrictionCommands::CancelRestriction()
{
    TdtmVisit &v = m_visit;
    if (!hasRows(v.tblHoldmark) || !SiteTakesWrites()) return false;
    // Running visits are not looked at here, since cancelling only allows visits again.
    return m_restrictions.CancelVisitRestriction(*v.tblHoldmark, GetLoginPERNO(v.xsPXLoginName),
                                                 Logged(QStringLiteral("Cancel Visit Restriction"), etCancel));
}

bool TPXRestrictionCommands::EditRestriction()
{
    if (!SiteTakesWrites()) return false;
    // The booking written to the transaction log comes from tblHoldmark, the restriction from the
    // log's current row, so both have to stand on the same booking.
    return m_restrictions.EditVisitRestriction(Logged(QStringLiteral("Edit Visit Restriction"), etUpdate)) != 0;
}
