/*
 * Decides who may add, edit and save minor infraction warnings and carries those commands out on
 * the booking module's qryHMTickets. The static tests work on a snapshot taken by ModuleState, and
 * their Why twins turn the same tests into a reason. AppendWarning leaves a new row pending; Save
 * then stores it under a freshly drawn number through PostNew, or posts an edited row as it is,
 * while Cancel drops either. The log rows take keys from the current row, so logging, posting and
 * removing must keep their order.
 */
#include "legal/events/MinorWarningRules.h"

#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvMSAccess.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/utTransLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

const QString TMinorWarningRules::kNoRecordsToView = QStringLiteral("There are no records available to view.");
const QString TMinorWarningRules::kNoRecordsToDelete = QStringLiteral("There are no records available to delete.");
const QString TMinorWarningRules::kUnsavedChanges =
    QStringLiteral("Their are unsaved changes on this Infraction. Do you want to \r\nsave them now?");
const QString TMinorWarningRules::kSaveBeforePrint =
    QStringLiteral("Changes have been made.  You must save changes or they will \r\nnot appear on the printed report.  Save changes now?");
const QString TMinorWarningRules::kNoComments = QStringLiteral("There are no comments to spell check.");

namespace {

const QString kWarningFull = QStringLiteral("FA");

// Made on first use and shared through the global afterwards, so the booking module of the first
// call is the one it is built with.
TdtmJailGetNextNumber &warningNumbers(TdtmHoldmark &m)
{
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(&m);
    return *dtmJailGetNextNumber;
}

} // namespace

TMinorWarningRules::TMinorWarningRules(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark) {}

TWarningState TMinorWarningRules::ModuleState() const
{
    TWarningState s;
    s.HMAccessLevel = FHoldmark.xsHMAccessLevel;
    s.INSIDAccessLevel = FHoldmark.xsHMINSIDAccessLevel;
    s.CLASSIAccessLevel = FHoldmark.xsHMCLASSIAccessLevel;
    s.IsRelease = FHoldmark.xbIsRelease;
    s.ViewMode = FHoldmark.xbViewMode;
    return s;
}

bool TMinorWarningRules::CanAddOrDelete(const TWarningState &s)
{
    // Levels are trimmed but compared with case: " FA " grants, "fa" does not.
    return s.INSIDAccessLevel.trimmed() == kWarningFull && s.HMAccessLevel.trimmed() == kWarningFull && CanSave(s);
}

bool TMinorWarningRules::CanEdit(const TWarningState &s) { return s.CLASSIAccessLevel.trimmed() == kWarningFull && CanSave(s); }

bool TMinorWarningRules::CanSave(const TWarningState &s) { return !s.IsRelease && !s.ViewMode; }

QString TMinorWarningRules::CanSaveWhy(const TWarningState &s)
{
    // View mode is tested first, so a released booking that is also shown for viewing gives the
    // viewing reason.
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease) return QStringLiteral("The booking is released.");
    return {};
}

QString TMinorWarningRules::CanAddOrDeleteWhy(const TWarningState &s)
{
    if (CanAddOrDelete(s)) return {};
    const QString why = CanSaveWhy(s);
    // An empty reason here means the booking's modes allow saving, so the refusal can only come
    // from the two access levels.
    return why.isEmpty() ? QStringLiteral("Adding and deleting warnings takes the HOLDMARK RUN and JAILINSID RUN rights at full access (FA).") : why;
}

QString TMinorWarningRules::EditWhy(const TWarningState &s, bool Pending)
{
    if (Pending) return QStringLiteral("The warning is being edited already.");
    if (CanEdit(s)) return {};
    const QString why = CanSaveWhy(s);
    return why.isEmpty() ? QStringLiteral("Editing a warning takes the JAILCLASSI RUN right at full access (FA).") : why;
}

QString TMinorWarningRules::SaveWhy(const TWarningState &s, bool Pending)
{
    const QString why = CanSaveWhy(s);
    if (!why.isEmpty()) return why;
    return Pending ? QString() : QStringLiteral("Click \"Edit\" first.");
}

QString TMinorWarningRules::BookingText(const char *Field) const
{
    const plat::Dataset *booking = FHoldmark.xsJailTableInUse ? FHoldmark.xsJailTableInUse.data() : FHoldmark.tblHoldmark;
    return textOf(booking, Field);
}

// ---------------------------------------------------------------- the list

void TMinorWarningRules::AppendWarning()
{
    // Read once, so that DATE and TIME describe the same instant even when the command runs across
    // midnight.
    const QDateTime now = plat::Clock::current().now();
    const QString eventNo = textOf(FHoldmark.qryEvent, "EVENTNO");
    int ticketInt = 0;
    // Drawn first: without a number nothing is appended.
    const QString number = warningNumbers(FHoldmark).HMGetNextTicketNo(FHoldmark.xsHMNO, eventNo, ticketInt);
    plat::Dataset &tickets = *FHoldmark.qryHMTickets;
    if (!tickets.isActive()) tickets.open();
    tickets.append();
    // Writes one field of the new row. DATE gets the day at 00:00 and TIME the clock time on a
    // fixed day without milliseconds: 14:05:09.730 is stored as 14:05:09.
    const auto set = [&tickets](const char *field, const QVariant &value) { tickets.fieldByName(QLatin1String(field)).setValue(value); };
    set("TICKETNO", number);
    set("TICKETInt", ticketInt);
    set("BOOKNO", FHoldmark.xsHMNO);
    set("VORNID", FHoldmark.xsHMMNINO);
    set("EVENTNO", eventNo);
    set("DATE", QDateTime(now.date(), QTime(0, 0)));
    set("TIME", QDateTime(plat::Values::timeOnlyDay(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    for (const char *field : {"LNAME", "FNAME", "MNAME", "CELLNO"}) set(field, BookingText(field));
    set("FACICODE", FHoldmark.xsFacilityID);
    set("FACILITY", FHoldmark.xsFacilityDesc);
}

bool TMinorWarningRules::DeleteWarning()
{
    plat::Dataset &tickets = *FHoldmark.qryHMTickets;
    if (!tickets.isActive() || tickets.isEmpty()) {
        plat::Prompt::current().information(kNoRecordsToDelete);
        return false;
    }
    // Logged while the row is still current; after the removal CurrentNumber could no longer give
    // its number.
    LogList(QStringLiteral("Delete Ticket Record"), etDelete, CurrentNumber());
    tickets.remove();
    return true;
}

void TMinorWarningRules::LogList(const QString &Note, int Event, const QString &Key3)
{
    FHoldmark.WriteHoldmarkTransLog(BookingText("BOOKNO"), BookingText("VORNID"), Key3, Note, QStringLiteral("HMTICKET"),
                                    TqvTransEventType(Event));
}

// ---------------------------------------------------------------- the warning

void TMinorWarningRules::LogWarning(const QString &Note, int Event)
{
    FHoldmark.WriteHoldmarkTransLog(BookingText("BOOKNO"), CurrentNumber(), textOf(FHoldmark.qryHMTickets, "EVENTNO"), Note,
                                    QStringLiteral("HMTICKET"), TqvTransEventType(Event));
}

bool TMinorWarningRules::Pending() const
{
    // A row being inserted must count as editing too, since Save looks for the Insert state after
    // this test.
    const plat::Dataset *tickets = FHoldmark.qryHMTickets;
    return tickets && tickets->isActive() && tickets->isEditing();
}

void TMinorWarningRules::Save(const QString &Note)
{
    if (!Pending()) return;
    plat::Dataset &tickets = *FHoldmark.qryHMTickets;
    // Opened before the post so that the warning and its log row are committed together; an
    // exception from either leaves before the commit.
    plat::Transaction transaction(*FHoldmark.dbJAIL);
    if (tickets.state() == plat::Dataset::State::Insert) PostNew();
    else tickets.post();
    // Written after the post, so CurrentNumber gives the number actually stored and not the one
    // proposed by AppendWarning.
    FHoldmark.WriteHoldmarkTransLogInTransaction(BookingText("BOOKNO"), CurrentNumber(), textOf(&tickets, "EVENTNO"), Note,
                                                 QStringLiteral("HMTICKET"), etUpdate);
    transaction.commit();
}

void TMinorWarningRules::PostNew()
{
    plat::Dataset &tickets = *FHoldmark.qryHMTickets;
    // Taken from the row, not from the booking module, so the number is drawn for the booking and
    // event the row already carries.
    const QString bookNo = tickets.fieldByName(QStringLiteral("BOOKNO")).asString();
    const QString eventNo = tickets.fieldByName(QStringLiteral("EVENTNO")).asString();
    // The number shown was a proposal: it is drawn again inside the
    // transaction, and again when another workstation stored it first.
    StoreUnderNextNumber(*FHoldmark.dbJAIL, [&] {
        // This block may run more than once, so it starts from a fresh ticketInt and overwrites
        // both number fields before posting again.
        int ticketInt = 0;
        const QString number = warningNumbers(FHoldmark).HMGetNextTicketNo(bookNo, eventNo, ticketInt);
        tickets.fieldByName(QStringLiteral("TICKETNO")).setValue(number);
        tickets.fieldByName(QStringLiteral("TICKETInt")).setValue(ticketInt);
        tickets.post();
    });
}

void TMinorWarningRules::Cancel()
{
    if (!Pending()) return;
    // Logged before the cancel, because the number and event in the log row come from the pending
    // row, which a cancelled insert takes away.
    LogWarning(QStringLiteral("Cancel (Minor Infraction Warning)"), etCancel);
    FHoldmark.qryHMTickets->cancel();
}

bool TMinorWarningRules::SignedPrint() const
{
    return TdtmHMInmateDetailsBase::SignedPrint(TdtmHMInmateDetailsBase::BookingInUseIsCurrent(), QStringLiteral("14"));
}

QString TMinorWarningRules::CurrentNumber() const
{
    const plat::Dataset *tickets = FHoldmark.qryHMTickets;
    // A dataset without stored rows can still hold the first warning being inserted; that row has
    // a number to report, hence the second test beside isEmpty.
    if (!tickets || !tickets->isActive() || (tickets->isEmpty() && !tickets->isEditing())) return {};
    return tickets->fieldByName(QStringLiteral("TICKETNO")).asString().trimmed();
}
