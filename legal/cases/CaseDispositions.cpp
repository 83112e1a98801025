/*
 * Edits the dispositions of the booking module's current case, supplies their sort choices and
 * marks the case for the court. The object keeps only a reference to the module, whose datasets,
 * access levels and keys are the shared state. State() and CourtState() copy that state into small
 * snapshots, and static rules turn these into an enabled flag and a matching reason text. A
 * disposition goes from AddNewDisposition or a drop-down handler to SaveDispo, which posts it
 * together with its move. TransmitToCourt stores the case, asks the officer, and changes the
 * status only if the stored one still equals the one shown.
 */
#include "legal/cases/CaseDispositions.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

// Levels are compared with this exact text, so they are trimmed when a snapshot is taken; any
// other text counts as not having the right.
const QString kFull = QStringLiteral("FA");

// A null or closed dataset counts as not being edited.
bool editing(const plat::Dataset *ds) { return ds && ds->isActive() && ds->isEditing(); }

bool sharedFlag(const char *group, const char *id, bool fallback)
{
    // Without the shared settings the caller's fallback is the answer.
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(QLatin1String(group), QLatin1String(id), fallback) : fallback;
}

} // namespace

// Public because the case rules list the same sentence among the things missing when the case is
// left.
const QString TCaseDispositions::kOfficerNeeded =
    QStringLiteral("Officer Name is Needed for a disposition, please enter info under Disposition tab.");

// The module is held by reference and must outlive this object.
TCaseDispositions::TCaseDispositions(TdtmHoldmark &Holdmark) : FHoldmark(Holdmark) {}

TCaseDispositions::TState TCaseDispositions::State() const
{
    const plat::Dataset *dispo = FHoldmark.qryHMDispo;
    TState s;
    s.CasesFull = FHoldmark.xsAdd_EditCasesAccess.trimmed() == kFull;
    s.Editing = editing(dispo);
    // A closed list counts as having no rows; the test for open comes first, so emptiness is asked
    // of an open dataset only.
    s.HasRows = dispo->isActive() && !dispo->isEmpty();
    return s;
}

namespace {

const QString kNoCasesRight = QStringLiteral("You do not have the right to add or change cases.");
const QString kDispositionOpen = QStringLiteral("Save or cancel the disposition being changed first.");
const QString kNoDispositions = QStringLiteral("The case has no dispositions.");

} // namespace

// Each Why function asks its own Enabled rule first, so an empty answer means exactly "enabled"
// and the later tests only choose the text. With an edit open and the right missing too, the open
// edit is what is told.
QString TCaseDispositions::AddWhy(const TState &s)
{
    if (AddEnabled(s)) return {};
    if (s.Editing) return kDispositionOpen;
    return kNoCasesRight;
}

QString TCaseDispositions::SaveWhy(const TState &s)
{
    if (SaveEnabled(s)) return {};
    return QStringLiteral("No disposition is being added or changed.");
}

QString TCaseDispositions::DeleteWhy(const TState &s)
{
    if (DeleteEnabled(s)) return {};
    if (s.Editing) return kDispositionOpen;
    if (!s.HasRows) return kNoDispositions;
    // Reached only with rows listed and no edit open, so the cases level is the one condition
    // left.
    return kNoCasesRight;
}

QString TCaseDispositions::SortWhy(const TState &s)
{
    if (SortEnabled(s)) return {};
    if (s.Editing) return kDispositionOpen;
    // Sorting needs no access level, so once an open edit is ruled out an empty list is the only
    // cause left.
    return kNoDispositions;
}

// An open edit does not lock the panel, so unlike the other reasons it is not named here.
QString TCaseDispositions::PanelWhy(const TState &s)
{
    if (PanelEnabled(s)) return {};
    if (!s.HasRows) return QStringLiteral("The case has no dispositions: choose Add New Disposition.");
    return kNoCasesRight;
}

// ---------------------------------------------------------------- the commands

bool TCaseDispositions::AddNewDisposition()
{
    TdtmHoldmark &m = FHoldmark;
    // Asked before anything is touched: a No leaves the case and the list as they were.
    if (!plat::Prompt::current().confirm(QStringLiteral("Are You Sure You Want To Add A Disposition?"))) return false;
    // The case is posted first, so the number copied next comes from a row that is no longer being
    // edited.
    if (editing(m.qryCases)) m.qryCases->post();
    m.xsHMCASENO = m.qryCases->fieldByName(QStringLiteral("CASENO")).asString();
    plat::Dataset &dispo = *m.qryHMDispo;
    if (!dispo.isActive()) dispo.open();
    dispo.append();
    // These three keys tie the new row to its case, booking and inmate. The row stays in its edit
    // state until SaveDispo posts it or CancelDisposition drops it.
    dispo.fieldByName(QStringLiteral("CASENO")).setValue(m.xsHMCASENO);
    dispo.fieldByName(QStringLiteral("BOOKNO")).setValue(m.xsHMNO);
    dispo.fieldByName(QStringLiteral("MNINO")).setValue(m.xsHMMNINO);
    return true;
}

// Name and number are written as a pair, so the number of an earlier officer cannot stay beside a
// new name. A blank name clears both; a name with a blank PerNo is kept and the number becomes
// null.
void TCaseDispositions::OfficerChosen(const QString &Name, const QString &PerNo)
{
    plat::Dataset &dispo = *FHoldmark.qryHMDispo;
    // A closed list, or an empty one with no row being added, has no row to write to, so the
    // choice is dropped.
    if (!dispo.isActive() || (dispo.isEmpty() && !dispo.isEditing())) return;
    if (!dispo.isEditing()) dispo.edit();
    dispo.fieldByName(QStringLiteral("ENTRYBYOFF")).setValue(Name.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Name));
    dispo.fieldByName(QStringLiteral("OFFICERNO"))
        .setValue(Name.trimmed().isEmpty() || PerNo.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(PerNo));
}

// The code decides for both columns: with a blank code the description is cleared too, even when
// one is passed in.
void TCaseDispositions::CodeChosen(const QString &Code, const QString &Description)
{
    plat::Dataset &dispo = *FHoldmark.qryHMDispo;
    if (!dispo.isActive() || (dispo.isEmpty() && !dispo.isEditing())) return;
    if (!dispo.isEditing()) dispo.edit();
    const bool none = Code.trimmed().isEmpty();
    dispo.fieldByName(QStringLiteral("DISPOCODE")).setValue(none ? QVariant(QMetaType::fromType<QString>()) : QVariant(Code));
    dispo.fieldByName(QStringLiteral("DISPOCODEDESC")).setValue(none ? QVariant(QMetaType::fromType<QString>()) : QVariant(Description));
}

// Only a row being edited can be reported. A stored disposition without an officer does not hold
// up a save or leaving the case.
bool TCaseDispositions::OfficerMissing() const
{
    const plat::Dataset *dispo = FHoldmark.qryHMDispo;
    return editing(dispo) && dispo->fieldByName(QStringLiteral("ENTRYBYOFF")).asString().trimmed().isEmpty();
}

// Moves point back to their disposition through FK_DISPO. COUNT returns a row even when nothing
// matches, so a disposition without a move gives 0 and false.
bool TCaseDispositions::CheckForMovementRecord(const QString &sUniqueKey)
{
    const QVariant found = FHoldmark.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE FK_DISPO = :K"),
                                                    {{QStringLiteral("K"), sUniqueKey}});
    return found.toLongLong() > 0;
}

bool TCaseDispositions::SaveDispo()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &dispo = *m.qryHMDispo;
    if (OfficerMissing()) {
        plat::Prompt::current().information(kOfficerNeeded);
        return false;
    }
    // Nothing being edited counts as saved, so callers need not test for it first.
    if (!editing(&dispo)) return true;
    // Tells the handler below how far the save came: after a failed post the row still holds its
    // entries, after a later failure the dataset believes in a row the database has rolled back.
    bool posted = false;
    try {
        const QString key = dispo.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        // Only a row in the Edit state can have a move already; an appended one skips the query
        // and goes on to the facility question.
        const bool hasMove = dispo.state() == plat::Dataset::State::Edit && CheckForMovementRecord(key);
        // The facility of a new move is asked before anything is written.
        QVariant faciCode, facility;
        // The question waits for the officer, so it is asked outside the transaction, which would
        // otherwise stay open until the answer. When it returns false the disposition is still
        // posted, without a new move.
        const bool makeMove = !hasMove && m.DispositionMoveFacility(faciCode, facility);
        {
            // The disposition and its move, or neither; the move's number is drawn inside.
            plat::Transaction transaction(*m.dbJAIL);
            dispo.post();
            posted = true;
            if (hasMove) m.UpdateDispositionMove(key);
            else if (makeMove) m.WriteDispositionMove(m.xsHMNO, m.xsHMMNINO, faciCode, facility);
            transaction.commit();
        }
        RefreshDataSet(dispo);
        if (makeMove)
            plat::Prompt::current().information(QStringLiteral("A movement record has been created for this disposition.\r\n\r\nNOTE: You can "
                                                               "see it on the Inmate Record - Move / Transportation tab."));
        return true;
    } catch (const std::exception &e) {
        // A disposition taken as posted but rolled back with its move: the list shows what is stored.
        if (posted) {
            // This refresh has its own handler so that a second failure cannot replace the first
            // error, which is still to be told.
            try {
                RefreshDataSet(dispo);
            } catch (...) {
            }
        }
        // An AbortError ends the save without a message; the caller still gets false.
        if (!dynamic_cast<const plat::AbortError *>(&e))
            plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfraCases.bbSaveDispoClick")));
        return false;
    }
}

void TCaseDispositions::CancelDisposition()
{
    if (editing(FHoldmark.qryHMDispo)) FHoldmark.qryHMDispo->cancel();
}

// Errors pass through to the caller here, unlike SaveDispo, which tells its own.
bool TCaseDispositions::DeleteDisposition() { return FHoldmark.DeleteDispo(); }

// ---------------------------------------------------------------- sorting

QList<TCaseDispositions::TSortItem> TCaseDispositions::SortItems()
{
    // The order matters: SortItemFor returns positions in this list, and 1 and 2 are written there
    // as fixed numbers.
    return {{QStringLiteral("By Description"), QStringLiteral("DISPODESC")},
            {QStringLiteral("By Entry Date / Time"), QStringLiteral("Entry")},
            {QStringLiteral("By Next Disposition Date / Time"), QStringLiteral("Next Disposition")},
            {QStringLiteral("By Officer"), QStringLiteral("ENTRYBYOFF")},
            {QStringLiteral("By Officer No."), QStringLiteral("OFFICERNO")},
            {QStringLiteral("By Code"), QStringLiteral("DISPOCODE")},
            {QStringLiteral("By Code Description"), QStringLiteral("DISPOCODEDESC")}};
}

// The text before each equals sign names the sort. "Next Disposition" and "Entry" are also Field
// values in SortItems, so both places must change together.
QStringList TCaseDispositions::AltSortDefs()
{
    // A day and a time of day in that order sort as the moment they make.
    return {QStringLiteral("Next Disposition=JustTheDate(NEXTDISPODAY), JustTheTime(NEXTDISPOTIME)"),
            QStringLiteral("Entry=JustTheDate(ENTRYDATE), JustTheTime(ENTRYTIME)"), QStringLiteral("Entry by=ENTRYBYOFF, OFFICERNO")};
}

// A sort by the plain date column checks the same item as the combined date and time sort. For
// example " entrydate " becomes "ENTRYDATE" and gives 1, while "dispocode" is found by the loop at
// 5; an unknown or empty field gives -1.
int TCaseDispositions::SortItemFor(const QString &SortField)
{
    const QString field = SortField.trimmed().toUpper();
    if (field == u"ENTRY" || field == u"ENTRYDATE") return 1;
    if (field == u"NEXT DISPOSITION" || field == u"NEXTDISPODAY") return 2;
    const QList<TSortItem> items = SortItems();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).Field.toUpper() == field) return i;
    return -1;
}

// ---------------------------------------------------------------- court transmission

bool TCaseDispositions::CourtInterfaceEnabled() { return sharedFlag("CourtInterface", "Enabled", true); }

// TransmitToCourt passes both the shown and the stored value through here, so a null on one side
// and a 1 on the other do not look like a change. Text that is no number converts to 0 and so also
// gives 1.
int TCaseDispositions::Status(const QVariant &TransmitStatusKey)
{
    const int status = TransmitStatusKey.isNull() || !TransmitStatusKey.isValid() ? 0 : TransmitStatusKey.toInt();
    return status == 0 ? 1 : status;
}

// Navy for 2, green for 3, and red for 1 and any other value.
QColor TCaseDispositions::StatusColour(int Status)
{
    if (Status == 2) return QColor(0x00, 0x00, 0x80);
    if (Status == 3) return QColor(0x00, 0x80, 0x00);
    return QColor(0xFF, 0x00, 0x00);
}

// Status and charges count only for a released booking. For one not released the command stays
// enabled at status 2 or 3, and TransmitToCourt picks the question or refusal for it.
bool TCaseDispositions::TransmitEnabled(const TCourtState &s)
{
    if (s.ViewMode || s.Add_EditCasesAccess != kFull || s.HMAccessLevel != kFull) return false;
    if (s.IsRelease) return s.EditReleasedInmate == kFull && s.Status == 1 && s.HasCharges;
    return true;
}

QString TCaseDispositions::TransmitWhy(const TCourtState &s)
{
    if (TransmitEnabled(s)) return {};
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.Add_EditCasesAccess != kFull || s.HMAccessLevel != kFull) return kNoCasesRight;
    if (s.IsRelease && s.EditReleasedInmate != kFull) return QStringLiteral("The booking is released.");
    // From here the booking is released and the rights are in order, so only the status or the
    // missing charges can be the cause.
    if (s.Status != 1) return QStringLiteral("The booking is released and the case has been sent to the court already.");
    return QStringLiteral("The case has no charges.");
}

TCaseDispositions::TCourtState TCaseDispositions::CourtState() const
{
    const TdtmHoldmark &m = FHoldmark;
    TCourtState s;
    s.ViewMode = m.xbViewMode;
    s.IsRelease = m.xbIsRelease;
    s.HMAccessLevel = m.xsHMAccessLevel.trimmed();
    s.Add_EditCasesAccess = m.xsAdd_EditCasesAccess.trimmed();
    s.EditReleasedInmate = m.xsEditReleasedInmate.trimmed();
    s.HasCharges = m.qryCharges->isActive() && !m.qryCharges->isEmpty();
    const plat::Dataset &cases = *m.qryCases;
    // Without an open case row the status counts as 1.
    s.Status = cases.isActive() && !cases.isEmpty() ? Status(cases.fieldByName(QStringLiteral("TransmitStatusKey")).value()) : 1;
    return s;
}

void TCaseDispositions::TransmitToCourt()
{
    plat::Dataset &cases = *FHoldmark.qryCases;
    if (!cases.isActive() || cases.isEmpty()) return;
    // Posted before the refresh so that the officer's last entries are part of the row the tests
    // below read.
    if (cases.isEditing()) cases.post();
    // The question is asked about the case as stored now.
    RefreshDataSet(cases);
    if (sharedFlag("Booking", "OBTSOnCaseMandatory", true) && cases.fieldByName(QStringLiteral("OBTS")).asString().trimmed().isEmpty()) {
        const QString caption = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("UserStrings"), QStringLiteral("FingerPrintLabel"),
                                                                            QStringLiteral("OBTS"))
                                             : QStringLiteral("OBTS");
        plat::Prompt::current().information(caption + QStringLiteral(" number must be provided before transmitting the case to the court."));
        return;
    }
    // The officer answers for the status shown; the court interface may have
    // moved the case on since. The status is read again inside the write's
    // transaction: a changed one is shown and asked about afresh, and a case
    // on its way to the court ("Sent", set by the interface) is never set back.
    const int shown = Status(cases.fieldByName(QStringLiteral("TransmitStatusKey")).value());
    bool askAgain = false;
    // Runs after a Yes. With 1 shown and 1 stored it writes 2; with 1 shown and 3 stored it writes
    // nothing and sets askAgain.
    auto mark = [&] {
        plat::Connection &jail = *FHoldmark.dbJAIL;
        const QVariant key = cases.fieldByName(QStringLiteral("UNIQUEKEY")).value();
        plat::Transaction transaction(jail);
        // The row is held before its status is read; the other way round the status could change
        // between the read and the update.
        plat::holdRows(jail.session(), QStringLiteral("HMCASE"), QStringLiteral("UNIQUEKEY"), key);
        const int stored =
            Status(jail.scalar(QStringLiteral("SELECT TransmitStatusKey FROM HMCASE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}));
        if (stored != shown) {
            transaction.rollback();
            // The new question waits until the transaction has ended and the case is refreshed, so
            // the row is not held while the officer thinks.
            askAgain = true;
            return;
        }
        jail.exec(QStringLiteral("UPDATE HMCASE SET TransmitStatusKey = 2 WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}});
        transaction.commit();
    };
    // Only 1 and 2 can lead to a write; 3 is told and refused, and any other status goes straight
    // to the refresh.
    switch (shown) {
    case 1:
        if (plat::Prompt::current().confirm(QStringLiteral("Are you sure you have added all the charges for this case?\r\n Click [Yes] to "
                                                           "transmit the case to the Court, or click [No] to add additional charges.")))
            mark();
        break;
    case 2:
        if (plat::Prompt::current().confirm(
                QStringLiteral("This Case had already been transmitted to the Court; do you really want to retransmit?")))
            mark();
        break;
    case 3:
        plat::Prompt::current().information(
            QStringLiteral("This Case is in the process of being transmitted to the Court and can not be retransmitted."));
        break;
    default: break;
    }
    RefreshDataSet(cases);
    // Starts over with the status now stored. The rule is asked again because the change may have
    // closed the command: a released booking may transmit only at status 1.
    if (askAgain && TransmitEnabled(CourtState())) TransmitToCourt();
}

// Stricter than TransmitEnabled: a released booking is not offered at all, and charges are
// required for every booking.
void TCaseDispositions::CheckCaseNeedsToBESendToCourt(const std::function<void()> &Transmit)
{
    const TCourtState s = CourtState();
    if (!CourtInterfaceEnabled() || s.Add_EditCasesAccess != kFull || s.HMAccessLevel != kFull || s.IsRelease || s.ViewMode || !s.HasCharges)
        return;
    // A case already marked or sent is not offered again here; marking it again takes the command
    // itself.
    if (s.Status != 1) return;
    if (plat::Prompt::current().confirm(QStringLiteral("This case has not been transmitted to the court. Are you ready to transmit to "
                                                       "court?, click [Yes] otherwise answer [No]")) &&
        Transmit)
        Transmit();
}
