/*
 * Takes visitors from the waiting list into a visit and out again, working on the current rows of
 * the shared TdtmVisit datasets and on optional callbacks of the desk. A check-in from the waiting
 * page locks the waiting row, moves the inmate and visitor lists to its people, runs the admission
 * checks and lets UpdateVisitorLog write the visit; a result that is neither success nor failure
 * sends the visitor to the waiting list. A check-out can offer the next waiting visitor, which
 * leads back into the check-in. One waiting-row lock is remembered at a time, so it must be
 * released before another row is locked that way.
 */
#include "visitation/commands/CheckInWalk.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/dmVisit.h"

#include <QPointer>
#include <utility>

TCheckInWalk::TCheckInWalk(TdtmVisit &visit, TCheckInDesk desk) : m_visit(visit), m_desk(std::move(desk)) {}

TCheckInWalk::~TCheckInWalk() = default;

void TCheckInWalk::Untick(const QString &key)
{
    if (m_desk.Untick) m_desk.Untick(key);
}

// The desk is told after the refresh, so its handler finds the new rows.
void TCheckInWalk::RereadWaitingList()
{
    RefreshQuery(*m_visit.qryWaitingList, true);
    if (m_desk.WaitingListRead) m_desk.WaitingListRead();
}

// ---------------------------------------------------------------- waiting-row locks

bool TCheckInWalk::LockWaitingListRow()
{
    const QString key = currentValue(m_visit.qryWaitingList, QStringLiteral("UniqueKey")).toString();
    if (key.isEmpty()) return false;
    try {
        // A refusal arrives either as false or as EQvDBLockError. Both become false here, so a
        // caller walking the list can simply try the next row.
        if (!LockRecordByUniqueKey(*m_visit.dbJail, QStringLiteral("HMVisitWaiting"), key)) return false;
    } catch (const EQvDBLockError &) {
        return false;
    }
    // The key is remembered because the list may have been re-read or moved by the time the lock
    // is released.
    m_lockedWaitingListKey = key;
    return true;
}

// Releases the remembered row, whatever row is current now. The key is cleared before the unlock
// runs, so a second call finds nothing to do and answers false, even if the first one threw. That
// lets the check-in and the offer loop both call it without agreeing on who holds the lock.
bool TCheckInWalk::UnlockWaitingListRow()
{
    if (m_lockedWaitingListKey.isEmpty()) return false;
    const QString key = std::exchange(m_lockedWaitingListKey, QString());
    return UnlockRecordByUniqueKey(*m_visit.dbJail, QStringLiteral("HMVisitWaiting"), key);
}

// On true the waiting list stands on the locked row, and ConfirmNextWaitingVisitor and the
// check-in read their visitor from that position, so nothing may move the list in between. Rows
// are tried in list order, and one that is locked elsewhere is passed over.
bool TCheckInWalk::LockNextWaitingVisitor()
{
    RereadWaitingList();
    plat::Dataset &list = *m_visit.qryWaitingList;
    if (list.isEmpty()) return false;
    // Only a visitor who can be seated now is offered: the others keep waiting.
    for (list.first(); !list.eof(); list.next())
        if (m_visit.CanBeSeated(currentValue(&list, QStringLiteral("Inm_BookNo")).toString()) && LockWaitingListRow()) return true;
    return false;
}

bool TCheckInWalk::ConfirmNextWaitingVisitor()
{
    plat::Dataset &waiting = *m_visit.qryWaitingList;
    TQvMSQuery &inBooth = *m_visit.qryInmateInBooth;
    inBooth.close();
    inBooth.params().set(QStringLiteral("BookNo"), currentValue(&waiting, QStringLiteral("Inm_BookNo")));
    inBooth.params().set(QStringLiteral("FaciCode"), m_visit.xsFACICODE.trimmed());
    inBooth.open();
    // "in Booth 2", never "in Booth Booth 2": a booth named with the word reads once.
    const QString name = inBooth.isEmpty() ? QString() : inBooth.fieldByName(QStringLiteral("Booth")).asString().trimmed();
    // "2" becomes " currently in Booth 2", "booth 2" keeps its own spelling, and no name adds
    // nothing to the question. The test includes the blank after the word, so a name such as
    // "BoothA" still gets the prefix.
    const QString booth = name.isEmpty() ? QString()
                          : name.startsWith(QStringLiteral("Booth "), Qt::CaseInsensitive) ? QStringLiteral(" currently in ") + name
                                                                                           : QStringLiteral(" currently in Booth ") + name;
    inBooth.close();
    return plat::Prompt::current().confirm(
        QStringLiteral("[ ") + currentValue(&waiting, QStringLiteral("VName")).toString() + QStringLiteral(" ] is the next visitor on the waiting ") +
        QStringLiteral("list and is here to visit [ ") + currentValue(&waiting, QStringLiteral("HMName")).toString() + QStringLiteral(" ]") + booth +
        QStringLiteral(".  ") + QStringLiteral("\r\n") + QStringLiteral("Do you want to check in the visitor?"));
}

// ---------------------------------------------------------------- adding and removing waiting rows

namespace {

const QString kAlreadyWaiting = QStringLiteral("The visitor is has already been added to the waiting list.");
const QString kHeldByAnother = QStringLiteral("Another officer is in the process of checking in this visitor.");

// Counts on dbJail, the connection that also carries the insert, so a call made while
// AddToWaitingList has its transaction open belongs to that transaction.
int waitingRowsOf(TdtmVisit &v, const QString &visitKey)
{
    return v.dbJail->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :HMVisitFKey"),
                            {{QStringLiteral("HMVisitFKey"), visitKey}})
        .toInt();
}

// A DbError has its text in message(); for other exceptions what() is read as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromStdString(e.what());
}

} // namespace

// Adds the current row of tblVisit. True means that this call committed a new waiting row; a
// visitor already waiting, a refusal and a failure all answer false. The first count catches the
// plain duplicate before the keep-from test is run.
bool TCheckInWalk::AddToWaitingList()
{
    if (!SiteTakesWrites()) return false;
    TdtmVisit &v = m_visit;
    plat::Prompt &prompt = plat::Prompt::current();
    const QString visitKey = currentValue(v.tblVisit, QStringLiteral("UNIQUEKEY")).toString();
    if (visitKey.isEmpty()) return false;
    bool added = false;
    plat::Uncaught::run([&] {
        TQvMSQuery &onList = *v.qryOnWaitingList;
        onList.close();
        onList.params().set(QStringLiteral("HMVisitPKey"), visitKey);
        onList.open();
        const int counted = onList.isEmpty() ? 0 : onList.fieldByName(QStringLiteral("Counted")).asInt();
        onList.close();
        if (counted >= 1) {
            prompt.information(kAlreadyWaiting);
            return;
        }
        // A pair on the keep-from list waits only where the setting allows it; a test that could not answer refuses.
        const std::optional<bool> enemy = KeptFromInmate();
        if (!enemy) return;
        if (*enemy && !dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), false)) {
            prompt.warning(KeptFromText() + QStringLiteral("  The visitation is not allowed."));
            return;
        }
        // Counted again inside the transaction; the unique index on the visitor-list
        // key refuses a second row that another workstation added meanwhile.
        bool duplicate = false;
        // Three ways out: the row is inserted and committed, a waiting row is found and reported
        // as a duplicate, or the insert fails. The duplicate branch leaves without a commit, which
        // loses nothing because it wrote nothing.
        try {
            plat::Transaction transaction(*v.dbJail);
            if (waitingRowsOf(v, visitKey) > 0) {
                duplicate = true;
            } else {
                v.dbJail->exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) "
                                              "VALUES (:HMVisitFKey, :ArrivalDateTime, :UniqueKey)"),
                               {{QStringLiteral("HMVisitFKey"), visitKey},
                                {QStringLiteral("ArrivalDateTime"), plat::Clock::current().now()},
                                {QStringLiteral("UniqueKey"), GetUniqueID()}});
                transaction.commit();
                // Set after the commit has returned, so a commit that throws still answers false.
                added = true;
            }
        } catch (const std::exception &e) {
            // The count tells the two causes of a failure apart: a waiting row that exists now
            // means another add came first, none means a real error whose text is shown. Unwinding
            // has already destroyed the transaction object when this runs, so the count is not
            // part of the failed transaction.
            if (waitingRowsOf(v, visitKey) == 0) {
                prompt.error(errorText(e));
                return;
            }
            duplicate = true;
        }
        if (duplicate) prompt.information(kAlreadyWaiting);
    });
    // The returns above leave only the lambda, so the list is also re-read after a duplicate or a
    // refusal. A duplicate in particular suggests that the list on screen was out of date.
    plat::Uncaught::run([this] { RereadWaitingList(); });
    return added;
}

void TCheckInWalk::RemoveFromWaitingList()
{
    if (!SiteTakesWrites()) return;
    TdtmVisit &v = m_visit;
    plat::Prompt &prompt = plat::Prompt::current();
    plat::Dataset &waiting = *v.qryWaitingList;
    if (!hasRows(&waiting)) return;
    if (!prompt.confirm(QStringLiteral("Are you sure you want to remove the visitor(s) from the waiting list?"), plat::Button::No)) return;
    // Without ticked rows the current row is the one removed. From here on the keys drive the
    // work, not the position of the list.
    QStringList keys = m_desk.TickedWaitingRows ? m_desk.TickedWaitingRows() : QStringList();
    if (keys.isEmpty()) keys << currentValue(&waiting, QStringLiteral("UniqueKey")).toString();
    // A row that another officer is checking in is left to him.
    QStringList locked;
    // A refused lock does not stop the others: with three keys and the second held elsewhere, two
    // rows are deleted and the message about the held one appears once. These locks are not kept
    // in m_lockedWaitingListKey, which has room for one, so this method must release them itself.
    bool held = false;
    for (const QString &key : std::as_const(keys)) {
        bool got = false;
        try {
            got = LockRecordByUniqueKey(*v.dbJail, QStringLiteral("HMVisitWaiting"), key);
        } catch (const EQvDBLockError &) {
        }
        if (got) locked << key;
        else held = true;
    }
    plat::Uncaught::run([&] {
        try {
            // One transaction covers all the locked rows: if one delete throws, the commit is not
            // reached and none of them is removed.
            plat::Transaction transaction(*v.dbJail);
            for (const QString &key : std::as_const(locked))
                v.dbJail->exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE UniqueKey = :UniqueKey"), {{QStringLiteral("UniqueKey"), key}});
            transaction.commit();
        } catch (const std::exception &e) {
            prompt.error(errorText(e));
        }
    });
    // Runs after a failed delete as well, since the rows would otherwise stay locked. Each unlock
    // has its own guard, so that trouble with one key does not keep the rest from being released.
    for (const QString &key : std::as_const(locked))
        plat::Uncaught::run([&] { UnlockRecordByUniqueKey(*v.dbJail, QStringLiteral("HMVisitWaiting"), key); });
    if (held) prompt.information(kHeldByAnother);
    Untick({});
    plat::Uncaught::run([this] { RereadWaitingList(); });
}

// ---------------------------------------------------------------- check-in

// The inmate among the current inmates, then the visitor in the inmate's whole visitor list.
bool TCheckInWalk::LocateWaitingVisitor()
{
    // Both keys are taken before the desk is called, while the waiting list still stands on the
    // wanted row.
    TdtmVisit &v = m_visit;
    const QVariant bookNo = currentValue(v.qryWaitingList, QStringLiteral("Inm_BookNo"));
    const QVariant visitKey = currentValue(v.qryWaitingList, QStringLiteral("HMVisitFKey"));
    if (m_desk.ShowCurrentInmates) m_desk.ShowCurrentInmates();
    if (!v.tblHoldmark->isActive()) v.tblHoldmark->open();
    bool found = v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo);
    // An inmate the list does not show (a search narrowed it) is searched for by his booking number.
    if (!found && m_desk.SearchInmate) {
        // Set before the search starts, so that CheckInVisitor puts the desk's earlier search back
        // even if this one throws or does not find the inmate.
        m_searchedInmate = true;
        m_desk.SearchInmate(bookNo.toString());
        if (!v.tblHoldmark->isActive()) v.tblHoldmark->open();
        found = v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo);
    }
    if (found) {
        // The inmate's visitors without the visiting filter, whether or not the row moved.
        ReopenInmateVisitors(v, v.tblHoldmark, QString());
        // The admission checks read the visitor from tblVisit's current row, so they must not run
        // unless this locate succeeded.
        found = v.tblVisit->locate(QStringLiteral("UNIQUEKEY"), visitKey);
    }
    if (!found)
        plat::Prompt::current().information(
            QStringLiteral("The visitor record could not be found.  Please ensure it has not been deleted."));
    return found;
}

// Three answers: true for a pair on the keep-from list, false for none, and nullopt when the test
// was aborted, which callers must treat as a refusal. Missing modules throw instead. Both person
// numbers come from the current row of tblVisit.
std::optional<bool> TCheckInWalk::KeptFromInmate()
{
    if (!dtmHoldmark || !dtmSharedINI) throw std::logic_error("The keep-from test needs the booking and settings modules.");
    const plat::Dataset *visitor = m_visit.tblVisit;
    const QString inmateNo = currentValue(visitor, QStringLiteral("INM_VORNID")).toString();
    // The number is also left in this field of the shared module and stays there after the call.
    dtmHoldmark->xsHMMNINO = inmateNo;
    try {
        return dtmHoldmark->EnemyExistOnInmateKeepFromList(inmateNo, currentValue(visitor, QStringLiteral("VVORNID")).toString());
    } catch (const plat::AbortError &) {
        return std::nullopt;
    }
}

// The visitor's name comes from tblVisit and the inmate's from tblHoldmark, so both lists must
// stand on the same pair. The text ends without a blank; callers add their own spacing.
QString TCheckInWalk::KeptFromText() const
{
    return QStringLiteral("The visitor [") + currentValue(m_visit.tblVisit, QStringLiteral("fullname")).toString() + QStringLiteral("]") +
           QStringLiteral(" is on the Keep From list for Inmate [") + currentValue(m_visit.tblHoldmark, QStringLiteral("FullName")).toString() +
           QStringLiteral("].");
}

// The outright refusals come before the questions, so the officer is not asked to approve a visit
// that would be refused anyway. The first failed step ends the checks. `several` tells that two or
// more ticked rows are being checked in together.
bool TCheckInWalk::PassesCheckInChecks(bool several)
{
    TdtmVisit &v = m_visit;
    plat::Prompt &prompt = plat::Prompt::current();
    const plat::Dataset *visitor = v.tblVisit;
    const QString visitorName = currentValue(visitor, QStringLiteral("fullname")).toString();
    const QString inmateName = currentValue(v.tblHoldmark, QStringLiteral("FullName")).toString();
    const QString crlf = QStringLiteral("\r\n");

    // A restriction added since the list was read (or an inmate reached from the waiting list) refuses first.
    if (!v.InmateVisitsAllowed(currentValue(visitor, QStringLiteral("INM_BOOKNO")).toString())) {
        prompt.warning(TdtmVisit::RestrictedInmateText(inmateName));
        return false;
    }
    // A ban that ran out no longer refuses; a permanent one always does.
    if (EffectiveVisitorStatus(visitor) != 1) {
        prompt.warning(QStringLiteral("Visitor [") + visitorName + QStringLiteral("] is not allowed to visit."));
        return false;
    }
    if (currentValue(visitor, QStringLiteral("ACTIVE")).toBool()) {
        prompt.warning(QStringLiteral("Visitor [") + visitorName + QStringLiteral("] is already visiting."));
        return false;
    }

    // The keep-from test refuses when it cannot answer (it has shown why).
    const std::optional<bool> enemy = KeptFromInmate();
    if (!enemy) return false;
    if (*enemy) {
        // The setting turns the refusal into a question. When it is off, which is also its
        // default, a listed pair is refused. AddToWaitingList reads the same setting but lets the
        // pair wait without asking.
        if (dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), false)) {
            if (!prompt.confirm(KeptFromText() + crlf + crlf + QStringLiteral("Do you still wish to allow visit?"))) return false;
        } else {
            prompt.warning(KeptFromText() + QStringLiteral("  The visitation is not allowed."));
            return false;
        }
    }

    if (currentValue(visitor, QStringLiteral("ISVICTIM")).toBool()) {
        if (!prompt.confirm(QStringLiteral("The visitor [") + visitorName + QStringLiteral("]") +
                            QStringLiteral(" is listed as a victim on a current case for Inmate [") + inmateName +
                            QStringLiteral("].") + crlf + crlf + QStringLiteral(" Do you still wish to allow visit?")))
            return false;
    }

    // The time frame is tested for a single check-in only; a walk over several rows skips it.
    // VisitOnTimeFrame supplies the opening of the question through `message`.
    if (!several) {
        QString message;
        if (!v.VisitOnTimeFrame(message)) {
            const QString text = message + QStringLiteral("Some special visitations are allowed in some facilities ") + crlf +
                                 QStringLiteral("and some restrictions may apply. ") + crlf + crlf +
                                 QStringLiteral("If you are not sure that special visitations are allowed in this ") + crlf +
                                 QStringLiteral("facility, do you still want to approve this visit?");
            // Only Yes goes on; whatever else the box answers counts as a refusal.
            if (prompt.message(plat::MessageKind::Information, text, {plat::Button::Yes, plat::Button::No}, plat::Button::No) !=
                plat::Button::Yes)
                return false;
        }
    }
    return true;
}

// xsWriteRefusal is empty when writes are accepted, otherwise it is the text to show. The warning
// is given here, so callers just return.
bool TCheckInWalk::SiteTakesWrites() const
{
    if (m_visit.xsWriteRefusal.isEmpty()) return true;
    plat::Prompt::current().warning(m_visit.xsWriteRefusal);
    return false;
}

// Answers true as soon as one visitor was checked in, even if a later row then ended the walk;
// earlier check-ins are not undone. AfterCheckOut marks a call from the offer loop, where the
// visitor is taken from the waiting list even when its page is not shown.
bool TCheckInWalk::CheckInVisitor(bool AfterCheckOut)
{
    if (!SiteTakesWrites()) return false;
    TdtmVisit &v = m_visit;
    const bool waitingPage = WaitingPageShown();
    plat::Dataset &waiting = *v.qryWaitingList;
    bool result = false;
    v.tblVisit->disableControls();
    // The walk runs desk callbacks and re-reads, so the list is held through a QPointer, which
    // turns null if the dataset is destroyed; the controls are then not enabled on a dead object.
    QPointer<plat::Dataset> visitList = v.tblVisit;
    plat::Uncaught::run([&] {
        // The waiting rows to check in: the ticked ones when there are several, else the current one.
        QStringList queue;
        if (waitingPage) {
            // Nobody waiting: nothing to check in.
            if (!hasRows(&waiting)) return;
            if (m_desk.TickedWaitingRows) queue = m_desk.TickedWaitingRows();
            if (queue.size() < 2) queue = {currentValue(&waiting, QStringLiteral("UniqueKey")).toString()};
        }
        const bool several = queue.size() >= 2;
        // The first visitor checked in chooses the booth; the others of the walk go there too.
        QString booth;
        // Outside the waiting page the queue is empty and the one visitor is the current one.
        const qsizetype rows = qMax<qsizetype>(1, queue.size());
        // Three ticked rows make three passes. Outside the waiting page there is one pass over an
        // empty queue, and queue.at(i) is not reached because each use is behind waitingPage.
        for (qsizetype i = 0; i < rows; ++i) {
            if (waitingPage) {
                // A row that has left the list is skipped, whereas a held row, a visitor who
                // cannot be located or a failed check ends the whole walk.
                if (!waiting.locate(QStringLiteral("UniqueKey"), queue.at(i))) continue;
                // Each row is done once, whatever its outcome.
                Untick(queue.at(i));
                // Frees the row of the previous pass, or the one the offer loop locked, before
                // LockWaitingListRow overwrites the single remembered key.
                UnlockWaitingListRow();
                if (!LockWaitingListRow()) {
                    plat::Prompt::current().information(kHeldByAnother);
                    Untick({});
                    return;
                }
            }
            if ((waitingPage || AfterCheckOut) && !LocateWaitingVisitor()) {
                Untick({});
                return;
            }
            if (!PassesCheckInChecks(several)) return;

            // `booth` is declared outside the loop so that its value carries over from one pass to
            // the next.
            const TSetVisitingResult outcome = v.UpdateVisitorLog(QStringLiteral("VISITING"), booth);
            if (outcome == svrFail) return;
            if (outcome != svrSuccess) {
                // Every booth is full and the officer chose the waiting list.
                AddToWaitingList();
                // This also ends a walk over several rows: the remaining ones are not tried and
                // keep their place on the waiting list.
                return;
            }
            // The visitor's waiting rows and the log row went with the check-in.
            if (waiting.isActive()) RereadWaitingList();
            result = true;
        }
    });
    // Whatever way the walk ended.
    if (waitingPage) plat::Uncaught::run([this] { UnlockWaitingListRow(); });
    if (visitList) visitList->enableControls();
    // The exchange clears the flag whether or not the desk has a restore callback, so the next
    // check-in does not restore a search it never made.
    if (std::exchange(m_searchedInmate, false) && m_desk.RestoreInmateSearch)
        plat::Uncaught::run([this] { m_desk.RestoreInmateSearch(); });
    return result;
}

// ---------------------------------------------------------------- check-out

bool TCheckInWalk::CheckOutCurrentVisitor()
{
    // Works on the current row of tblVisit, which the caller must have placed. An empty list and a
    // visitor without a running visit are refused with different messages.
    TdtmVisit &v = m_visit;
    plat::Prompt &prompt = plat::Prompt::current();
    if (!hasRows(v.tblVisit)) {
        prompt.warning(QStringLiteral("No Visitors Available"));
        return false;
    }
    if (!currentValue(v.tblVisit, QStringLiteral("ACTIVE")).toBool()) {
        prompt.warning(QStringLiteral("This person was not visiting, therefore the visit cannot be completed."));
        return false;
    }
    // The check-out writes its log row in its own transaction.
    QString booth;
    // The parameter needs a variable; what it holds afterwards is not used for a check-out.
    return v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth) == svrSuccess;
}

// Each turn locks the next visitor who can be seated, asks, and checks him in. With `repeat` the
// turns go on until nobody can be offered, the officer declines or a check-in does not succeed;
// without it there is one offer.
void TCheckInWalk::OfferWaitingVisitors(bool repeat)
{
    for (;;) {
        // Both flags start as false, so a turn cut short by an exception still reaches the unlock
        // below and then ends the loop instead of offering the same visitor forever.
        bool none = false, again = false;
        plat::Uncaught::run([&] {
            none = !LockNextWaitingVisitor();
            again = !none && ConfirmNextWaitingVisitor() && CheckInVisitor(true);
        });
        if (none) break;
        // CheckInVisitor releases the lock itself only on the waiting page. This call covers a
        // declined offer and a check-in from another page, and does nothing when the lock is
        // already gone.
        UnlockWaitingListRow();
        if (!again || !repeat) break;
    }
}

// The desk's callback receives the work already guarded and has to call it, because nothing else
// will run it. Without a callback the work runs directly.
void TCheckInWalk::WhileCheckingOut(const std::function<void()> &checkOuts)
{
    const auto guarded = [&] { plat::Uncaught::run(checkOuts); };
    if (m_desk.WhileCheckingOut) m_desk.WhileCheckingOut(guarded);
    else guarded();
}

void TCheckInWalk::CheckOutVisitor(bool OfferNextWaiting)
{
    if (!SiteTakesWrites()) return;
    WhileCheckingOut([&] {
        // A refused check-out neither offers a waiting visitor nor reports to the desk.
        if (!CheckOutCurrentVisitor()) return;
        if (OfferNextWaiting) OfferWaitingVisitors(false);
        if (m_desk.CheckedOut) m_desk.CheckedOut();
    });
}

void TCheckInWalk::CheckOutAll()
{
    if (!SiteTakesWrites()) return;
    TdtmVisit &v = m_visit;
    if (plat::Prompt::current().message(plat::MessageKind::Warning,
                                        QStringLiteral("You are about to check out all visitors.  Are you sure you want to do this?"),
                                        {plat::Button::Yes, plat::Button::No}, plat::Button::No) != plat::Button::Yes)
        return;
    WhileCheckingOut([&] {
        // The visits listed now, each once: a visit that cannot be checked out ends the walk.
        plat::Dataset &visiting = *v.qryCurrentlyVisiting;
        RefreshQuery(visiting, true);
        // The keys are copied first because the loop below refreshes the same dataset after each
        // check-out, which would disturb a walk by cursor.
        QStringList snapshot;
        for (visiting.first(); !visiting.eof(); visiting.next())
            snapshot << visiting.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        bool walked = true;
        for (const QString &visit : snapshot) {
            // A visit another workstation closed meanwhile is passed over.
            if (!visiting.locate(QStringLiteral("UNIQUEKEY"), visit)) continue;
            // The visitor of that visit, whether or not the row moved.
            v.qryCurrentlyVisitingAfterScroll(visiting);
            // Looks at tblVisit rather than at the list walked here, hence the explicit scroll
            // call before it. With visits A, B and C and a failure at B, A stays checked out and C
            // is not tried.
            if (!CheckOutCurrentVisitor()) {
                walked = false;
                break;
            }
            RefreshDataSet(visiting);
        }
        // Waiting visitors are offered only after a complete walk. The desk is told in both cases,
        // since some visits may have been closed before the walk stopped.
        if (walked) OfferWaitingVisitors(true);
        if (m_desk.CheckedOut) m_desk.CheckedOut();
    });
}
