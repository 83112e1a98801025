/*
 * Runs the visitor desk's changes to the current rows of TdtmVisit's datasets: adding, deleting,
 * banning, allowing and disallowing visitors, and editing a log comment. A command first checks
 * that it may run and asks its questions, then writes. Adding, deleting and lifting a ban put the
 * log event in the same transaction as the change and reread the open visitor lists afterwards,
 * whether or not the write succeeded. Allowing, disallowing and the comment edit one dataset row
 * and post it through postOrCancel. AbortError is swallowed silently here, while other standard
 * exceptions are shown to the user.
 */
#include "visitation/commands/PXVisitorCommands.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "visitation/AddVisitorDataModule.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/commands/PXBanVisitor.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

#include <QLocale>
#include <utility>

namespace {

// Separates the lines of the override question in AllowVisitor.
const QString kVisitorCrLf = QStringLiteral("\r\n");
const QString kBanned = QStringLiteral("The visitor is banned. Changing the can visit flag is not permitted.");

// A DbError carries its own message, which is preferred; other exceptions are shown with their
// what() text.
QString visitorError(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

// Yes is the default button here, unlike the delete and remove-ban questions, which default to No.
plat::Button ask(const QString &text)
{
    return plat::Prompt::current().message(plat::MessageKind::Information, text, {plat::Button::Yes, plat::Button::No},
                                           plat::Button::Yes);
}

// Posts the edit, or cancels it when the post fails (and shows why).
bool postOrCancel(plat::Dataset &row)
{
    try {
        row.post();
        // Reached only when post() did not throw, so true means the row was posted.
        return true;
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().error(visitorError(e));
    }
    // Cancelling gets its own try because it can fail too; the caller must get false rather than a
    // second exception. The isEditing() check skips the cancel when the row has already left edit
    // mode.
    try {
        if (row.isEditing()) row.cancel();
    } catch (...) {
    }
    return false;
}

} // namespace

TPXVisitorCommands::TPXVisitorCommands(TdtmVisit &visit, TVisitorCommandDialogs dialogs)
    : m_visit(visit), m_dialogs(std::move(dialogs))
{
}

// An empty xsWriteRefusal means the site takes writes; otherwise its text is the warning shown.
// The commands call this before their first edit or write.
bool TPXVisitorCommands::SiteTakesWrites() const
{
    if (m_visit.xsWriteRefusal.isEmpty()) return true;
    plat::Prompt::current().warning(m_visit.xsWriteRefusal);
    return false;
}

QString TPXVisitorCommands::VisitorNames() const
{
    const plat::Dataset *row = m_visit.tblVisit;
    QStringList names;
    for (const char *field : {"FNAME", "MNAME", "LNAME"}) names << currentValue(row, QLatin1String(field)).toString().trimmed();
    // Empty names go before the join, so that "ANN", "" and "LEE" give "ANN LEE" with a single
    // space.
    names.removeAll(QString());
    return names.join(u' ');
}

// Called after failed writes as well, so the lists show what the database holds.
void TPXVisitorCommands::RereadVisitorLists()
{
    TdtmVisit &v = m_visit;
    for (plat::Dataset *list : {static_cast<plat::Dataset *>(v.tblVisit), static_cast<plat::Dataset *>(v.qryAllVisitors),
                                static_cast<plat::Dataset *>(v.qryBanVisitors)}) {
        // A list that is missing or not open is left alone; rereading never opens one.
        if (!list || !list->isActive()) continue;
        // Each list has its own try, so an error on one is shown and the others are still reread.
        try {
            RefreshDataSet(*list);
        } catch (const plat::AbortError &) {
        } catch (const std::exception &e) {
            plat::Prompt::current().error(visitorError(e));
        }
    }
}

// ---------------------------------------------------------------- add a visitor or a ban

bool TPXVisitorCommands::AddVisitor(bool banPage)
{
    TdtmVisit &v = m_visit;
    if (!SiteTakesWrites()) return false;
    const QString caller = QStringLiteral("PARLANE");
    const QString description = QStringLiteral("Parlane Record");
    const QString inmateNo = currentValue(v.tblHoldmark, QStringLiteral("VORNID")).toString();
    // Shared state on the data module: it keeps the page of the last add after this call returns.
    v.xbBanVisitors = banPage;
    // Set from the result of the add routine, so it stays false when that routine throws. If only
    // the list refresh further down throws, it is already true and the caller still learns that
    // the visitor was added.
    bool added = false;
    try {
        if (banPage) {
            // The event names the person and, for a row of his own, no booking.
            added = AddBanVisitorRec(v, m_dialogs, caller, v.xsPXLoginName, description, inmateNo, [&](const TBanOutcome &ban) {
                        WriteTransLogInTransaction(*v.qryJailTransLog,
                                                  v.ParlaneTransEvent(ban.VisitorMni, QString(), QString(), QStringLiteral("Add Visitor"),
                                                                      QStringLiteral("HMVISIT"), etAdd));
                    }).Banned;
        } else {
            const QString bookNo = currentValue(v.tblHoldmark, QStringLiteral("BOOKNO")).toString();
            // Filled by the callback below and used after the add to find the new row in the
            // inmate's list.
            QString person;
            // AddVisitorRec returns a key, and an empty key means nothing was added, hence the
            // negation.
            added = !AddVisitorRec(v, m_dialogs, caller, v.xsPXLoginName, description, inmateNo, [&](const QString &key) {
                         // The callback is given only the new row's key, so the person number for
                         // the event is looked up from that row.
                         person = v.dbJail->scalar(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE UNIQUEKEY = :K"),
                                                   {{QStringLiteral("K"), key}})
                                      .toString();
                         WriteTransLogInTransaction(*v.qryJailTransLog,
                                                   v.ParlaneTransEvent(person, bookNo, inmateNo, QStringLiteral("Add Visitor"),
                                                                       QStringLiteral("HMVISIT"), etAdd));
                     }).isEmpty();
            // The visitor shows on the inmate's list at once, on his new row.
            if (added && v.qryFilteredVisit->isActive()) {
                // The query is refreshed before locate(), as the new row is not in the rows it
                // read earlier.
                RefreshQuery(*v.qryFilteredVisit, true);
                v.qryFilteredVisit->locate(QStringLiteral("VVORNID"), person);
            }
        }
    } catch (const plat::AbortError &) {
    } catch (const std::exception &e) {
        plat::Prompt::current().error(visitorError(e));
    }
    // Outside the try, so the lists are reread after an error or a cancelled add too.
    RereadVisitorLists();
    return added;
}

// ---------------------------------------------------------------- delete and remove ban

bool TPXVisitorCommands::DeleteVisitor(bool banPage)
{
    plat::Prompt &prompt = plat::Prompt::current();
    // The checks run from the row to the site: no rows, then an ACTIVE row, then a site that
    // refuses writes. They apply to both pages, so an ACTIVE row stops the lifting of a ban as
    // well as a delete.
    if (!hasRows(m_visit.tblVisit)) {
        prompt.information(QStringLiteral("There are no records to delete."));
        return false;
    }
    if (currentValue(m_visit.tblVisit, QStringLiteral("ACTIVE")).toBool()) {
        prompt.information(QStringLiteral("Can't Delete Visitors Inmates"));
        return false;
    }
    if (!SiteTakesWrites()) return false;
    return banPage ? RemoveBan() : DeleteListRow();
}

bool TPXVisitorCommands::RemoveBan()
{
    TdtmVisit &v = m_visit;
    plat::Prompt &prompt = plat::Prompt::current();
    // A question that removes defaults to No.
    if (!prompt.confirm(QStringLiteral("Are you sure you want to remove the ban from this visitor (") + VisitorNames() + QStringLiteral(")?"),
                        plat::Button::No))
        return false;
    const std::optional<QString> reason = prompt.inputText(QStringLiteral("Clear Ban Reason"), QStringLiteral("Enter the reason for clearing ban"));
    // Only a cancelled input stops here; an empty text counts as an answer and goes on as the
    // reason.
    if (!reason) return false;
    // Read before the write and the reread, after which tblVisit may stand on another row or hold
    // other values.
    const QString person = currentValue(v.tblVisit, QStringLiteral("VVORNID")).toString();
    const QString bookNo = currentValue(v.tblVisit, QStringLiteral("INM_BOOKNO")).toString();
    const QString inmateNo = currentValue(v.tblVisit, QStringLiteral("INM_VORNID")).toString();
    bool lifted = false;
    {
        // The inner block limits the busy cursor to the transaction; it is gone before the lists
        // are reread.
        plat::BusyCursor busy;
        try {
            plat::Transaction transaction(*v.dbJail);
            // Every row of the person allowed, every open history row closed: one or none lift alike.
            TPXBanRules(*v.dbJail).Lift(person, *reason, GetLoginPERNO(v.xsPXLoginName));
            // Written before commit(), so a failure to log also keeps the ban from being lifted.
            WriteTransLogInTransaction(*v.qryJailTransLog, v.ParlaneTransEvent(person, bookNo, inmateNo, QStringLiteral("Remove Ban from Visitor"),
                                                                               QStringLiteral("HMVISIT"), etDelete));
            transaction.commit();
            // Set only after commit() returned, so a failing commit is reported as not lifted.
            lifted = true;
        } catch (const plat::AbortError &) {
        } catch (const std::exception &e) {
            prompt.error(visitorError(e));
        }
    }
    RereadVisitorLists();
    return lifted;
}

bool TPXVisitorCommands::DeleteListRow()
{
    TdtmVisit &v = m_visit;
    plat::Prompt &prompt = plat::Prompt::current();
    if (!prompt.confirm(QStringLiteral("Are you sure you want to delete this visitor (") + VisitorNames() + QStringLiteral(")?"),
                        plat::Button::No))
        return false;
    // All four values are taken while the row still exists: the key drives both deletes, the
    // others describe the visitor in the event.
    const QString key = currentValue(v.tblVisit, QStringLiteral("UNIQUEKEY")).toString();
    const QString person = currentValue(v.tblVisit, QStringLiteral("VVORNID")).toString();
    const QString bookNo = currentValue(v.tblVisit, QStringLiteral("INM_BOOKNO")).toString();
    const QString inmateNo = currentValue(v.tblVisit, QStringLiteral("INM_VORNID")).toString();
    bool deleted = false;
    {
        plat::BusyCursor busy;
        try {
            plat::Transaction transaction(*v.dbJail);
            // A visitor no longer listed waits no more.
            v.dbJail->exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE HMVisitFKey = :UNIQUEKEY"), {{QStringLiteral("UNIQUEKEY"), key}});
            // Deletes by the row's own key, not by person, so the same person stays on other
            // inmates' lists.
            v.dbJail->exec(QStringLiteral("DELETE FROM HMVISIT WHERE UNIQUEKEY = :UNIQUEKEY"), {{QStringLiteral("UNIQUEKEY"), key}});
            WriteTransLogInTransaction(*v.qryJailTransLog, v.ParlaneTransEvent(person, bookNo, inmateNo, QStringLiteral("Delete Visitor"),
                                                                               QStringLiteral("HMVISIT"), etDelete));
            transaction.commit();
            deleted = true;
        } catch (const plat::AbortError &) {
        } catch (const std::exception &e) {
            prompt.error(visitorError(e));
        }
    }
    RereadVisitorLists();
    // The delete may have taken rows from the waiting list too. It is refreshed only when open.
    if (v.qryWaitingList->isActive()) RefreshQuery(*v.qryWaitingList, true);
    return deleted;
}

// ---------------------------------------------------------------- allow and disallow

bool TPXVisitorCommands::PostVisitorRow() { return postOrCancel(*m_visit.tblVisit); }

// Puts the row in edit mode before asking, so the way out through a cancelled dialog must cancel
// the edit. Answering No to the question still disallows the visitor, without touching the
// expiration, comment or DisallowedBy columns.
bool TPXVisitorCommands::DisallowVisitor()
{
    TdtmVisit &v = m_visit;
    if (!hasRows(v.tblVisit) || !SiteTakesWrites()) return false;
    plat::Dataset &row = *v.tblVisit;
    // The effective status is tested, not the stored STATUS; 2 is the banned case, which has to be
    // lifted through the ban page's command instead.
    if (EffectiveVisitorStatus(&row) == 2) {
        plat::Prompt::current().information(kBanned);
        return false;
    }
    row.edit();
    row.fieldByName(QStringLiteral("ALLOWED")).setValue(false);
    row.fieldByName(QStringLiteral("STATUS")).setValue(0);
    if (ask(QStringLiteral("Do you want to set an expiration time for disallowed visitation privileges ? ")) == plat::Button::Yes) {
        TDisallowProperties props;
        const QDateTime until = row.value(QStringLiteral("DisAllowedExpirationDate")).toDateTime();
        // An earlier expiration prefills the dialog; without a valid one the date and time stay
        // null.
        if (until.isValid()) {
            props.ExpirationDate = until.date();
            props.ExpirationTime = until.time();
        }
        props.Comments = row.value(QStringLiteral("DisAllowedComment")).toString();
        // A dialog that was not supplied counts as cancelled, so the visitor is not changed.
        const std::optional<TDisallowProperties> chosen =
            m_dialogs.ShowDisallowedExpiration ? m_dialogs.ShowDisallowedExpiration(props) : std::nullopt;
        if (!chosen) {
            // Cancelled: the visitor stays as he was.
            row.cancel();
            return false;
        }
        // With a valid date but no valid time, QDateTime takes midnight at the start of that date.
        row.fieldByName(QStringLiteral("DisAllowedExpirationDate")).setValue(QDateTime(chosen->ExpirationDate, chosen->ExpirationTime));
        row.fieldByName(QStringLiteral("DisAllowedComment")).setValue(chosen->Comments);
        row.fieldByName(QStringLiteral("DisallowedBy")).setValue(v.xsPXLoginName);
    }
    return PostVisitorRow();
}

// Turns ALLOWED on and STATUS to 1, asking first when a disallowance is still running. False means
// nothing was written, whether through a refusal, a No or a failed post.
bool TPXVisitorCommands::AllowVisitor()
{
    TdtmVisit &v = m_visit;
    if (!hasRows(v.tblVisit) || !SiteTakesWrites()) return false;
    plat::Dataset &row = *v.tblVisit;
    // A ban that ran out may be changed: allowing is how such a row is taken off the ban.
    const int status = row.value(QStringLiteral("STATUS")).toInt();
    if (EffectiveVisitorStatus(&row) == 2) {
        plat::Prompt::current().information(kBanned);
        return false;
    }
    // Already allowed by the stored status: nothing to write and no message. A stored 2 that no
    // longer counts as banned passes both checks and becomes 1.
    if (status == 1) return false;
    row.edit();
    row.fieldByName(QStringLiteral("ALLOWED")).setValue(true);
    row.fieldByName(QStringLiteral("STATUS")).setValue(1);
    const QDateTime until = row.value(QStringLiteral("DisAllowedExpirationDate")).toDateTime();
    // The question comes only while the expiration lies ahead: for one at 08:00 it is asked at
    // 07:59 but not at 08:00. A missing or past expiration goes straight to the post, with its
    // columns left as they are.
    if (until.isValid() && plat::Clock::current().now() < until) {
        const QString text = QStringLiteral("This Inmate has been placed on visitation restrictions until ") +
                             QLocale().toString(until.date(), QLocale::ShortFormat) + kVisitorCrLf + QStringLiteral("By: ") +
                             row.value(QStringLiteral("DisallowedBy")).toString() + kVisitorCrLf + QStringLiteral("Comments: ") +
                             row.value(QStringLiteral("DisAllowedComment")).toString() + kVisitorCrLf + kVisitorCrLf +
                             QStringLiteral(" Do you wish to override? ");
        if (ask(text) != plat::Button::Yes) {
            // Drops the ALLOWED and STATUS values set above, which are still unposted.
            row.cancel();
            return false;
        }
        // Overriding clears the date, comment and name together, so the next allow finds no
        // running expiration to ask about.
        row.fieldByName(QStringLiteral("DisAllowedExpirationDate")).setValue(QVariant());
        row.fieldByName(QStringLiteral("DisAllowedComment")).setValue(QString());
        row.fieldByName(QStringLiteral("DisallowedBy")).setValue(QString());
    }
    return PostVisitorRow();
}

// ---------------------------------------------------------------- visit-log comment

bool TPXVisitorCommands::EditLogComment()
{
    TdtmVisit &v = m_visit;
    // Without a log row, a writable site or a memo dialog there is nothing to edit; a missing
    // dialog gives no message.
    if (!hasRows(v.qryVSTLog) || !SiteTakesWrites() || !m_dialogs.EditMemo) return false;
    plat::Dataset &log = *v.qryVSTLog;
    const std::optional<QString> text =
        m_dialogs.EditMemo(QStringLiteral("Visitor Log Comment"), log.value(QStringLiteral("COMMENT")).toString());
    // Cancelled before edit() was called, so there is no edit to undo. An empty text is not a
    // cancel and clears the comment.
    if (!text) return false;
    log.edit();
    log.fieldByName(QStringLiteral("COMMENT")).setValue(*text);
    return postOrCancel(log);
}
