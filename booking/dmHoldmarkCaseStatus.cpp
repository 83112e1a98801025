// The status of a booking's cases and their bond totals, a disposition's
// movement following the disposition, and allowing or disallowing a visitor
// from the booking side.
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvErrorLog.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"

using namespace hmsupport;

namespace {

// Reduces a Yes/No question to a bool: an answer other than Yes counts as no. Yes is the
// preselected button.
bool askInformation(const QString &text)
{
    return plat::Prompt::current().message(plat::MessageKind::Information, text, {plat::Button::Yes, plat::Button::No},
                                           plat::Button::Yes) == plat::Button::Yes;
}

} // namespace

// --------------------------------------------------------------- cases

void TdtmHoldmark::OpenCloseOrCancelCase(int iWhatToDo)
{
    // One edit of the current case row carries the whole action: the switch sets the fields and
    // the post after it stores them. 0 opens, 1 closes, 2 dismisses, 3 and 4 flip the bond and
    // fine flags, 5 marks the first appearance as done. A failure ends in a warning here and does
    // not reach the caller.
    try {
        if (!qryCases->isActive() || qryCases->isEmpty()) return;
        qryCases->edit();
        auto set = [this](const char *field, const QVariant &value) { qryCases->fieldByName(QLatin1String(field)).setValue(value); };
        // A CaseGroup other than 0 marks a case that has a sentence. Closing or dismissing such a
        // case needs the user's consent first.
        const bool sentenced = qryCases->fieldByName(QStringLiteral("CaseGroup")).asInteger() != 0;
        switch (iWhatToDo) {
        // ACTIVE and CANCEL are written as a pair: open is true/false, closed is false/false,
        // dismissed is false/true. CheckIfCasesPending counts the first pair alone, so a new state
        // has to keep both columns consistent.
        case 0:
            set("ACTIVE", true);
            set("CANCEL", false);
            break;
        case 1:
            if (sentenced &&
                !plat::Prompt::current().confirm(QStringLiteral("A Sentence has already been set for this Case, Are you sure you want to Close it?"))) {
                // The case stays as it was.
                qryCases->cancel();
                return;
            }
            set("ACTIVE", false);
            set("CANCEL", false);
            break;
        case 2:
            if (sentenced &&
                !plat::Prompt::current().confirm(QStringLiteral("A Sentence has already been set for this Case, Are you sure you want to Dismiss?"))) {
                // The row was put into edit before the question, so that edit has to be dropped
                // before leaving.
                qryCases->cancel();
                return;
            }
            set("ACTIVE", false);
            set("CANCEL", true);
            break;
        // Flips the stored flag, so the same action undoes itself: false becomes true, and a
        // second call makes it false again.
        case 3:
            set("BONDSATISFIED", !qryCases->fieldByName(QStringLiteral("BONDSATISFIED")).asBoolean());
            break;
        case 4:
            set("FINESATISFIED", !qryCases->fieldByName(QStringLiteral("FINESATISFIED")).asBoolean());
            break;
        case 5:
            set("FIRSTAPPEARANCEDONE", true);
            // The message follows a successful update, whether or not a pending movement was
            // found. A failure has already been shown by the called method.
            if (SetPendingInmMovesDone(xsHMNO, xsHMMNINO))
                plat::Prompt::current().information(QStringLiteral("Related First Appearance Pending Movements have been set as Completed"));
            break;
        // An unknown code sets no field but still passes through the post and refresh below.
        default:
            break;
        }
        qryCases->post();
        RefreshDataSet(*qryCases);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmHoldmark.OpenCloseOrCancelCase"));
    }
}

// The sums are taken in the database, not over the open rows, so amounts in an unposted edit are
// not part of them.
void TdtmHoldmark::CalculateCaseBondTotals()
{
    // Runs from the case list's events: a failure is logged and the totals
    // show nothing rather than a wrong sum.
    xcBONJUDAMOUNTTOTAL = xcBONLEOAMOUNTTOTAL = xcBONDAMOUNTSTOTAL = plat::Money();
    try {
        // While the case list is open its own parameter names the booking, so the totals belong to
        // the rows on show; otherwise the booking in hand is used.
        const QVariant bookNo = qryCases->isActive() ? qryCases->params().value(QStringLiteral("BookNo")) : QVariant(xsHMNO);
        // Built at the first call and kept; later calls reopen it with another booking number.
        if (!m_caseBondTotals) {
            m_caseBondTotals = newQuery(this, "qryCaseBondTotals", dbJAIL,
                                        QStringLiteral("SELECT SUM(BONDJUDGEAMOUNT) AS JUDGE, SUM(BONDLEOAMOUNT) AS LEO, "
                                                       "SUM(BONDAMOUNT) AS TOTAL FROM HMCASE WHERE BOOKNO = :BookNo"));
            m_caseBondTotals->setReadOnly(true);
            // The names must match the aliases in the SELECT and the three reads below; each sum
            // is declared as money because asMoney reads it.
            for (const char *sum : {"JUDGE", "LEO", "TOTAL"}) m_caseBondTotals->addField(QLatin1String(sum), plat::DataType::Money);
        }
        ReopenWithParam(*m_caseBondTotals, QStringLiteral("BookNo"), bookNo);
        xcBONJUDAMOUNTTOTAL = m_caseBondTotals->fieldByName(QStringLiteral("JUDGE")).asMoney();
        xcBONLEOAMOUNTTOTAL = m_caseBondTotals->fieldByName(QStringLiteral("LEO")).asMoney();
        xcBONDAMOUNTSTOTAL = m_caseBondTotals->fieldByName(QStringLiteral("TOTAL")).asMoney();
        m_caseBondTotals->close();
    } catch (const std::exception &e) {
        QvErrorLog::append(xsHMUserName, QStringLiteral("TdtmHoldmark.CalculateCaseBondTotals"), messageOf(e));
    }
}

// Zeroes the totals as an edit begins, because the amounts behind them may be about to change.
// They stay zero until CalculateCaseBondTotals runs again.
void TdtmHoldmark::qryCasesBeforeEdit(plat::Dataset &)
{
    xcBONJUDAMOUNTTOTAL = xcBONLEOAMOUNTTOTAL = xcBONDAMOUNTSTOTAL = plat::Money();
}

void TdtmHoldmark::RefreshCaseReleatedTables()
{
    // Datasets that are closed are skipped, so this rereads what is open and opens nothing itself.
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(qryCases), static_cast<plat::Dataset *>(qryCharges),
                              static_cast<plat::Dataset *>(qryVictims), static_cast<plat::Dataset *>(qryHMDispo)})
        if (ds->isActive()) RefreshDataSet(*ds);
    // The arrest report's charges, where an arrest module is in the program.
    if (RefreshArrestReportCharges) RefreshArrestReportCharges();
}

// Copies the current disposition's comments and next date to its movement. The movement is found
// through FK_DISPO, but the values come from the row qryHMDispo stands on, so that row must be the
// disposition named by sUniqueKey. Errors go to the caller.
void TdtmHoldmark::UpdateDispositionMove(const QString &sUniqueKey)
{
    const plat::Session::Rows moves =
        dbJAIL->session().fetchAll(QStringLiteral("SELECT UNIQUEKEY FROM HMMOVE WHERE FK_DISPO = ?"), {sUniqueKey});
    // Only a disposition with exactly one movement has one to follow it.
    if (moves.rows.size() != 1) return;
    const bool onDisposition = qryHMDispo->isActive() && !qryHMDispo->isEmpty();
    const bool nextDay = onDisposition && !qryHMDispo->fieldByName(QStringLiteral("NEXTDISPODAY")).isNull();
    plat::ParamList values{{QStringLiteral("DEST"), QStringLiteral("Disposition Move")},
                           {QStringLiteral("COMMENTS"), onDisposition ? qryHMDispo->value(QStringLiteral("DISPOCOMMENTS"))
                                                                      : QVariant(QMetaType::fromType<QString>())},
                           {QStringLiteral("K"), moves.rows.first().value(0)}};
    QString schedule;
    // Without a next day the fragment stays empty and the UPDATE leaves the movement's stored
    // schedule alone. With one, the statement begins SET SCHMOVDATE = :SCHMOVDATE, SCHMOVTIME =
    // :SCHMOVTIME, DEST = ..., which is why the fragment ends in a comma.
    if (nextDay) {
        schedule = QStringLiteral("SCHMOVDATE = :SCHMOVDATE, SCHMOVTIME = :SCHMOVTIME, ");
        values.set(QStringLiteral("SCHMOVDATE"), qryHMDispo->value(QStringLiteral("NEXTDISPODAY")));
        values.set(QStringLiteral("SCHMOVTIME"), qryHMDispo->value(QStringLiteral("NEXTDISPOTIME")));
    }
    dbJAIL->exec(QStringLiteral("UPDATE HMMOVE SET %1DEST = :DEST, COMMENTS = :COMMENTS WHERE UNIQUEKEY = :K").arg(schedule), values);
}

// Wraps UpdateDispositionMove for callers that want a warning instead of an exception. True also
// covers the case where no single movement was found and nothing was written.
bool TdtmHoldmark::EditDispositionMove(const QString &sUniqueKey)
{
    try {
        UpdateDispositionMove(sUniqueKey);
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" / Procedure : TdtmHoldmark.EditDispositionMove"));
        return false;
    }
}

// --------------------------------------------------------------- visitor permission

void TdtmHoldmark::AllowOrDisallowVisitor(int iWhatToDo)
{
    if (!qryVisit->isActive() || qryVisit->isEmpty()) return;
    // A ban the desk wrote since the list was read counts as well.
    const QVariant stored = dbJAIL->scalar(QStringLiteral("SELECT STATUS FROM HMVISIT WHERE UNIQUEKEY = :K"),
                                           {{QStringLiteral("K"), qryVisit->value(QStringLiteral("UNIQUEKEY"))}});
    // STATUS 2 is a ban and blocks both directions. Either source is enough: a list row showing 1
    // is refused when the stored row already says 2. A null stored value converts to 0 and does
    // not block.
    if (qryVisit->fieldByName(QStringLiteral("STATUS")).asInteger() == 2 || stored.toInt() == 2) {
        plat::Prompt::current().warning(QStringLiteral(" Visitor is already Banned, allow/disallow visitation is not allowed"));
        return;
    }
    qryVisit->edit();
    try {
        if (iWhatToDo == 1) {
            // The helper fills the expiry fields of the same edited row. If the user leaves the
            // expiry window, it returns false and ALLOWED and STATUS keep their values.
            if (SetDisallowExpirationTime()) {
                qryVisit->fieldByName(QStringLiteral("ALLOWED")).setValue(false);
                qryVisit->fieldByName(QStringLiteral("STATUS")).setValue(0);
            }
        } else if (iWhatToDo == 0) {
            // False means the user declined to override a restriction that is still running, so
            // the visitor stays disallowed.
            if (CheckForDisallowExpirationTime()) {
                qryVisit->fieldByName(QStringLiteral("ALLOWED")).setValue(true);
                qryVisit->fieldByName(QStringLiteral("STATUS")).setValue(1);
            }
        }
        qryVisit->post();
    } catch (...) {
        // Ends the edit before passing the error on, so the row is not left half changed in edit
        // state.
        cancelQuietly(qryVisit);
        throw;
    }
    RefreshDataSet(*qryVisit);
}

// Writes the expiry, comment and user into the row that AllowOrDisallowVisitor has already put
// into edit, and leaves the posting to it. False means the user cancelled.
bool TdtmHoldmark::SetDisallowExpirationTime()
{
    plat::Field &expires = qryVisit->fieldByName(QStringLiteral("DisAllowedExpirationDate"));
    plat::Field &comment = qryVisit->fieldByName(QStringLiteral("DisAllowedComment"));
    plat::Field &by = qryVisit->fieldByName(QStringLiteral("DisallowedBy"));
    // Answering No is not a cancel: the visitor is still disallowed, but without an end date, so
    // details of an earlier restriction are cleared.
    if (!askInformation(QStringLiteral("Do you want to set an expiration time for disallowed visitation privileges ? "))) {
        expires.clear();
        comment.setValue(QString());
        by.setValue(QString());
        return true;
    }
    TDisallowExpiry props;
    // An earlier expiry is offered again as the starting value.
    if (!expires.isNull()) {
        props.ExpirationDate = expires.asDateTime().date();
        props.ExpirationTime = expires.asDateTime().time();
    }
    props.Comments = comment.asString();
    if (!ShowDisallowedExpiration) throw EHoldmarkError(QStringLiteral("The disallowed-visitation expiry window is not installed."));
    const std::optional<TDisallowExpiry> chosen = ShowDisallowedExpiration(props);
    if (!chosen) return false;
    expires.setValue(QDateTime(chosen->ExpirationDate, chosen->ExpirationTime));
    comment.setValue(chosen->Comments);
    by.setValue(xsHMUserName);
    return true;
}

// Decides whether a visitor may be allowed again. STATUS 0 is the disallowed state, so other
// values pass without a question.
bool TdtmHoldmark::CheckForDisallowExpirationTime()
{
    if (qryVisit->fieldByName(QStringLiteral("STATUS")).asInteger() != 0) return true;
    const plat::Field &expires = qryVisit->fieldByName(QStringLiteral("DisAllowedExpirationDate"));
    // No expiry, or one that has been reached, needs no override. An expiry of 14:00 has ended at
    // exactly 14:00; at 13:59 the question is still asked.
    if (expires.isNull() || expires.asDateTime() <= plat::Clock::current().now()) return true;
    if (!askInformation(QStringLiteral("This Inmate has been placed on visitation restrictions until ") +
                        FormatDateTime(QStringLiteral("ddddd"), expires.asDateTime()) + QStringLiteral("\r\nBy: ") +
                        qryVisit->fieldByName(QStringLiteral("DisallowedBy")).asString() + QStringLiteral("\r\nComments: ") +
                        qryVisit->fieldByName(QStringLiteral("DisAllowedComment")).asString() +
                        QStringLiteral("\r\n\r\n Do you wish to override? ")))
        return false;
    // An override removes the restriction's details from the edited row; the caller sets ALLOWED
    // and STATUS and posts them together.
    qryVisit->fieldByName(QStringLiteral("DisAllowedExpirationDate")).clear();
    qryVisit->fieldByName(QStringLiteral("DisAllowedComment")).setValue(QString());
    qryVisit->fieldByName(QStringLiteral("DisallowedBy")).setValue(QString());
    return true;
}
