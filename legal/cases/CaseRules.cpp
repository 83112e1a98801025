/*
 * Decides what the case frame may do with the current case and carries out its saving, closing,
 * charge imports and linked field changes. ModuleState() copies the module's rights, flags and
 * open edits into a TCaseFrameState, and the enabling rules work on that copy alone, so Why can
 * try them on altered states. Field handlers put the shared qryCases into its edit state and leave
 * it there; SaveCaseRecord or CloseQuery posts it after asking for the rights again. Victims and
 * dispositions are separate datasets whose open edits are saved or cancelled along with the case.
 * OpenCaseDatasets binds the lists to one case, and AfterHide closes most of them again.
 */
#include "legal/cases/CaseRules.h"

#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "foundation/DisabledReason.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "legal/cases/CaseBonds.h"
#include "legal/cases/CaseDispositions.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

const QString kCaseFull = QStringLiteral("FA");
// Told by both ways of storing a case, SaveCaseRecord and CloseQuery.
const QString kRightGone = QStringLiteral("Your rights to change this case have changed. The case was not saved.");

// Also passed as the predicate when CloseQuery looks for open edits; a null or closed dataset
// gives false.
bool caseEditing(const plat::Dataset *ds) { return ds && ds->isActive() && ds->isEditing(); }

} // namespace

// CloseQuery tells it as a refusal, LeaveFacts lists it as something missing.
const QString TCaseRules::kCaseLevelRequired =
    QStringLiteral("If you have added charges, Case Level is required. Please enter info under CASE RECORD tab.");

// The owner is the QObject parent and deletes this object with itself. The module is only
// referenced and must live longer.
TCaseRules::TCaseRules(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark) {}

// ---------------------------------------------------------------- enabling

bool TCaseRules::EditEnabled(const TCaseFrameState &s)
{
    // View mode outweighs every right. A released booking needs the same two levels as an open one
    // and EditReleasedInmate on top.
    if (s.ViewMode) return false;
    if (s.IsRelease) return s.EditReleasedInmate == kCaseFull && s.HMAccessLevel == kCaseFull && s.Add_EditCasesAccess == kCaseFull;
    return s.Add_EditCasesAccess == kCaseFull && s.HMAccessLevel == kCaseFull;
}

// Unlike EditEnabled this makes no exception for a released booking, whatever EditReleasedInmate
// says, and FirstAppearanceEnabled inherits that.
bool TCaseRules::WorkingOnBooking(const TCaseFrameState &s) { return s.HMAccessLevel == kCaseFull && !s.IsRelease && !s.ViewMode; }

bool TCaseRules::FirstAppearanceEnabled(const TCaseFrameState &s) { return WorkingOnBooking(s) && s.Add_EditCasesAccess == kCaseFull; }

// Finds the reason by trying the rule on changed states. Each entry holds whether an obstacle is
// present now, a change that lifts it, and the text to tell. A new condition in a rule needs an
// entry here, or its reason cannot be named.
QString TCaseRules::Why(const std::function<bool(const TCaseFrameState &)> &Rule, const TCaseFrameState &s)
{
    if (Rule(s)) return {};
    // Lifts all six levels at once, because a single text stands for whichever right is missing. A
    // level added to the state and used by a rule belongs in this list too.
    const auto allRights = [](TCaseFrameState &t) {
        for (QString *level : {&t.HMAccessLevel, &t.Add_EditCasesAccess, &t.EditReleasedInmate, &t.Add_EditChargesAccess,
                               &t.DeleteChargesAccess, &t.ImportArrestChargesAccess})
            *level = kCaseFull;
    };
    // In the order they are told.
    return FirstDisabledReason<TCaseFrameState>(
        s, Rule,
        {
            {s.ViewMode, [](TCaseFrameState &t) { t.ViewMode = false; }, "The booking is shown for viewing only."},
            {s.IsRelease, [](TCaseFrameState &t) { t.IsRelease = false; }, "The booking is released."},
            {!s.Editing, [](TCaseFrameState &t) { t.Editing = true; }, "Nothing has been changed."},
            {!s.HasCharges, [](TCaseFrameState &t) { t.HasCharges = true; }, "The case has no charges."},
            {!s.HaveArrestReports, [](TCaseFrameState &t) { t.HaveArrestReports = true; },
             "No arrest reports were found for the person: choose Scan Arrest Reports."},
            {true, allRights, "Your login does not have the right for it."},
        });
}

// An empty answer from Why means the rights are there, so the only thing lacking is that the case
// has not been opened for editing.
QString TCaseRules::LockedWhy(const TCaseFrameState &s)
{
    const QString why = Why(&EditEnabled, s);
    return why.isEmpty() ? QStringLiteral("Choose Edit Case Record first.") : why;
}

// The disposition page is open to the check at any time; the others follow the edit state of the
// record their text belongs to, and a page not listed has none.
bool TCaseRules::SpellCheckEnabled(int Page, bool CaseEditing, bool VictimEditing)
{
    switch (Page) {
    case pgDisposition: return true;
    case pgBondOptions:
    case pgComments: return CaseEditing;
    case pgVictims: return VictimEditing;
    default: return false;
    }
}

// The caller's Locked text goes first where there is one; the texts here are for a page that is
// merely not being edited. The disposition page does not reach the switch, since its check is
// enabled at any time.
QString TCaseRules::SpellCheckWhy(int Page, bool CaseEditing, bool VictimEditing, const QString &Locked)
{
    if (SpellCheckEnabled(Page, CaseEditing, VictimEditing)) return {};
    switch (Page) {
    case pgBondOptions:
    case pgComments: return Locked.isEmpty() ? QStringLiteral("Nothing has been changed.") : Locked;
    case pgVictims: return Locked.isEmpty() ? QStringLiteral("Spell Check works on a victim's message while the victim is changed.") : Locked;
    default:
        return QStringLiteral("Spell Check works on the bond conditions, the disposition comments, a victim's message and the case "
                              "comments: open their page.");
    }
}

TCaseFrameState TCaseRules::ModuleState() const
{
    const TdtmHoldmark &m = FHoldmark;
    TCaseFrameState s;
    s.ViewMode = m.xbViewMode;
    s.IsRelease = m.xbIsRelease;
    s.HMAccessLevel = m.xsHMAccessLevel.trimmed();
    s.Add_EditCasesAccess = m.xsAdd_EditCasesAccess.trimmed();
    s.EditReleasedInmate = m.xsEditReleasedInmate.trimmed();
    // An edit in any of the three datasets counts, so a changed victim alone is enough.
    s.Editing = caseEditing(m.qryCases) || caseEditing(m.qryHMDispo) || caseEditing(m.qryVictims);
    s.Add_EditChargesAccess = m.xsAdd_EditChargesAccess.trimmed();
    s.DeleteChargesAccess = m.xsDeleteChargesAccess.trimmed();
    s.ImportArrestChargesAccess = m.xsImportArrestChargesAccess.trimmed();
    s.HasCharges = CaseHasCharges();
    s.ImportOffenseCharges = ImportOffenseCharges();
    // The answer of the last CheckIfAnyArrestReport; nothing is queried here.
    s.HaveArrestReports = xbInmateHaveArrestReports;
    return s;
}

namespace {

// The right passed in is the level of the one action, adding or deleting. The booking level must
// be full as well, but the level for cases is not asked. With both full on a released booking,
// EditReleasedInmate still decides.
bool mayChangeCharges(const TCaseFrameState &s, const QString &right)
{
    if (s.ViewMode || right != kCaseFull || s.HMAccessLevel != kCaseFull) return false;
    return !s.IsRelease || s.EditReleasedInmate == kCaseFull;
}

} // namespace

bool TCaseRules::AddChargeEnabled(const TCaseFrameState &s) { return mayChangeCharges(s, s.Add_EditChargesAccess); }

bool TCaseRules::DeleteChargeEnabled(const TCaseFrameState &s) { return s.HasCharges && mayChangeCharges(s, s.DeleteChargesAccess); }

// Needs the cases, import and booking levels together, and a released booking is refused with no
// exception.
bool TCaseRules::ScanArrestReportsEnabled(const TCaseFrameState &s)
{
    return s.Add_EditCasesAccess == kCaseFull && s.ImportArrestChargesAccess == kCaseFull && s.HMAccessLevel == kCaseFull && !s.IsRelease && !s.ViewMode;
}

// A site value of ImportOffenseCharges other than 0 closes the arrest import even when reports
// were found.
bool TCaseRules::ImportArrestChargesEnabled(const TCaseFrameState &s)
{
    return ScanArrestReportsEnabled(s) && s.ImportOffenseCharges == 0 && s.HaveArrestReports;
}

int TCaseRules::ImportOffenseCharges()
{
    // Without settings the answer is 0, the value that leaves the arrest import open.
    return dtmSharedINI ? dtmSharedINI->GetIntegerValue(QStringLiteral("Holdmark"), QStringLiteral("ImportOffenseCharges"), 0) : 0;
}

// ---------------------------------------------------------------- charges and arrest reports

void TCaseRules::CheckIfAnyArrestReport(const QString &sMNINO, const QString &sInOrOut, const std::function<void()> &Import)
{
    TdtmHoldmark &m = FHoldmark;
    // "IN" means the officer asked for the scan. Any other value checks without progress window,
    // question or result message, but still sets the flag and the caption, and errors are still
    // told.
    const bool asked = sInOrOut == u"IN";
    HoldmarkProgressWindow progress(asked ? m.HoldmarkProgress : nullptr);
    try {
        if (asked) {
            progress.Show(QStringLiteral("Please Wait While Scanning For Inmate") + m.xsHMNO.trimmed() +
                              QStringLiteral(" Arrest Reports. (This may take a while depending on network speed)"),
                          100, 20);
        }
        // Thrown inside the try so that it ends in the same warning as a failed read. The flag
        // then keeps its earlier value.
        if (!dtmJailArrest) throw EHoldmarkError(QStringLiteral("The arrest records are not open."));
        plat::Dataset &reports = *dtmJailArrest->qryArrest;
        ReopenWithParam(reports, QStringLiteral("VORNID"), sMNINO.trimmed());
        // Set before any question is asked, because ModuleState hands it to the rule that enables
        // the import.
        xbInmateHaveArrestReports = !reports.isEmpty();
        const int importOffense = ImportOffenseCharges();
        if (xbInmateHaveArrestReports) {
            // Closed and opened again so that the charges are read anew after the reports have
            // been reloaded.
            for (plat::Dataset *charges : {static_cast<plat::Dataset *>(dtmJailArrest->qryArr_Afss)}) {
                charges->close();
                charges->open();
            }
            ImportArrestChargesCaption = QStringLiteral("Import Arrest Charges");
            if (importOffense == 0 && asked) {
                progress.StepIt();
                // The progress window goes before the question comes up, so the two do not stand
                // on screen together.
                progress.Close();
                const QString question = QStringLiteral("           [") + QString::number(reports.recordCount()) +
                                         QStringLiteral("] Arrest Reports Found ! ") + QStringLiteral("\r\n\r\n") +
                                         QStringLiteral("Do You Want To") + QStringLiteral(" Select One Now For Importing ?");
                if (plat::Prompt::current().confirm(question)) {
                    // Import runs inside the try, so an exception it lets out is told by the
                    // handler below and does not reach the caller.
                    if (Import) Import();
                } else {
                    plat::Prompt::current().information(
                        QStringLiteral("You have selected not to import now. If you want to import later, you \r\ncan press the [Import "
                                       "Arrest Reports] button'"));
                }
            }
        } else {
            ImportArrestChargesCaption = importOffense == 0 ? QStringLiteral("No Arrest Charges") : QStringLiteral("N/A");
            if (importOffense == 0 && asked) {
                progress.StepIt();
                progress.Close();
                plat::Prompt::current().information(QStringLiteral("No Arrest Reports Found !"));
            }
        }
    } catch (...) {
        // Everything is caught: the caller learns of a failure through the warning alone, not
        // through a result or an exception.
        progress.Close();
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfraCases.CheckIfAnyArrestReport")));
    }
}

void TCaseRules::ScanArrestReports(const std::function<void()> &Import)
{
    if (!plat::Prompt::current().confirm(QStringLiteral("Do you want to continue with arrest reports scanning?"))) return;
    CheckIfAnyArrestReport(FHoldmark.xsHMMNINO, QStringLiteral("IN"), Import);
}

void TCaseRules::GoImportCharges(const std::function<void()> &OpenWindow)
{
    TdtmHoldmark &m = FHoldmark;
    QString refusal;
    // True means the import must not go on. The refusal text may be empty, and then it stops
    // without a word.
    if (m.CaseCloseOrCancel(refusal)) {
        if (!refusal.isEmpty()) plat::Prompt::current().warning(refusal);
    } else if (OpenWindow) {
        OpenWindow();
    }
    // Done whether or not the window opened; a charge still being edited is left alone.
    if (m.qryCharges->isActive() && !m.qryCharges->isEditing()) RefreshDataSet(*m.qryCharges);
}

void TCaseRules::ExcludeEveryCharge()
{
    TdtmHoldmark &m = FHoldmark;
    const QString caseNo = CaseNo();
    // Without a case number the update below would have no case to aim at, so nothing is done.
    if (caseNo.isEmpty()) return;
    {
        plat::Transaction transaction(*m.dbJAIL);
        // Book number and case number together confine the update to this case. It goes past the
        // charges dataset, which is why that is refreshed afterwards.
        m.dbJAIL->exec(QStringLiteral("UPDATE HMCHARGE SET ExcludeFromLiveScan = 1 WHERE BOOKNO = :B AND CASENO = :C"),
                       {{QStringLiteral("B"), m.qryCases->fieldByName(QStringLiteral("BOOKNO")).asString()}, {QStringLiteral("C"), caseNo}});
        transaction.commit();
    }
    if (m.qryCharges->isActive() && !m.qryCharges->isEditing()) RefreshDataSet(*m.qryCharges);
}

void TCaseRules::ChargeExclusionClicked(bool Excluded)
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &charges = *m.qryCharges;
    if (!charges.isActive() || charges.isEmpty()) return;
    // A charge that is no longer excluded contradicts the case's own exclusion flag, so that is
    // cleared too. The reverse is not done: excluding the last charge does not set the case's
    // flag. The case is left in its edit state and stored with its next save, while the charge is
    // posted at once.
    if (!Excluded) SetCaseValue(QStringLiteral("ExcludeFromLiveScan"), false);
    if (!charges.isEditing()) charges.edit();
    charges.fieldByName(QStringLiteral("ExcludeFromLiveScan")).setValue(Excluded);
    charges.post();
}

// ---------------------------------------------------------------- the case in hand

QString TCaseRules::CaseNo() const
{
    return textOf(*FHoldmark.qryCases, QStringLiteral("CASENO"));
}

QString TCaseRules::Caption() const
{
    const TdtmHoldmark &m = FHoldmark;
    return QStringLiteral("Case Record # [") + CaseNo() + QStringLiteral("] / ") + QStringLiteral("Inmate: [") + m.xsInmateFullName +
           QStringLiteral("] Book No # [") + m.xsHMNO + QStringLiteral(" ]");
}

void TCaseRules::OpenCaseDatasets()
{
    TdtmHoldmark &m = FHoldmark;
    // Copied first, because the filters below take the number from the module.
    m.xsHMCASENO = CaseNo();
    // The victims of this case only, by bound values.
    m.SetVictimsWhere(m.xsHMNO, m.xsHMCASENO);
    if (!m.qryVictims->isActive()) m.qryVictims->open();
    // Names and values are matched by position: BookNo takes xsHMNO and CaseNo takes xsHMCASENO,
    // so their order must stay the same.
    ReopenAllWithParam({m.qryCharges, m.qryHMDispo}, QStringLiteral("BookNo;CaseNo"), QVariantList{m.xsHMNO, m.xsHMCASENO});
    // Arrest reports belong to the person, not the case, so they are looked up by the inmate's
    // number.
    if (dtmJailArrest) ReopenAllWithParam({dtmJailArrest->qryArrest}, QStringLiteral("VORNID"), m.xsHMMNINO);
}

void TCaseRules::LoadRights()
{
    TdtmHoldmark &m = FHoldmark;
    auto level = [&m](const char *module, const char *section) {
        // Without access data or a user name the answer is "XX", which is not the full level, so a
        // missing login does not open anything.
        if (!dtmAccess || m.xsHMUserName.isEmpty()) return QStringLiteral("XX");
        return dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QLatin1String(module), QLatin1String(section));
    };
    m.xsViewVictimAccessLevel = level("HOLDMARK", "VIEW_VICTIM");
    m.xsAddVictimAccessLevel = level("HOLDMARK", "ADD_VICTIM");
    m.xsDeleteVictimAccessLevel = level("HOLDMARK", "DELETE_VICTIM");
    m.xsHMViewJuvenileInfoAccessLevel = level("ALL_APPS", "VIEWJUV");
    m.xsHMCHARGENO.clear();
}

void TCaseRules::RefreshCaseInfo()
{
    TdtmHoldmark &m = FHoldmark;
    // The casts give the list one element type. A dataset being edited is skipped so that the
    // officer's entries stay.
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(m.qryCharges), static_cast<plat::Dataset *>(m.qryVictims),
                              static_cast<plat::Dataset *>(m.qryHMDispo)})
        if (ds->isActive() && !ds->isEditing()) RefreshDataSet(*ds);
}

bool TCaseRules::CaseHasCharges() const
{
    const plat::Dataset &charges = *FHoldmark.qryCharges;
    // A closed charge list counts as no charges, so the rules that need charges stay closed until
    // it is open.
    return charges.isActive() && charges.recordCount() > 0;
}

// ---------------------------------------------------------------- the case level

bool TCaseRules::IsCaseLevelOk(const QString &level)
{
    // A blank level passes only where the site does not make the level mandatory.
    if (!level.trimmed().isEmpty()) return true;
    return !BookingIniProvider::GetCaseLevelMandatory(true);
}

// Blocks only when all three hold: the level is blank, the site requires it, and at least one
// charge is listed. A case without charges may be stored without a level.
bool TCaseRules::CaseLevelBlocks(const QString &level) const { return !IsCaseLevelOk(level) && CaseHasCharges(); }

// ---------------------------------------------------------------- saving and closing

bool TCaseRules::RightToEditStands() const
{
    const TdtmHoldmark &m = FHoldmark;
    // Asks dtmAccess itself and not the levels kept in the module, since those date from an
    // earlier moment. When it cannot ask, the answer is no.
    if (m.xbViewMode || !dtmAccess || m.xsHMUserName.isEmpty()) return false;
    auto level = [&m](const char *section) {
        return dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QLatin1String(section));
    };
    if (level("ADD_EDIT_CASES") != kCaseFull || level("RUN") != kCaseFull) return false;
    return !m.xbIsRelease || level("EDIT_RELEASED") == kCaseFull;
}

void TCaseRules::EditCase()
{
    plat::Dataset &cases = *FHoldmark.qryCases;
    // An edit already open is kept, so handlers may call this one after another without losing
    // earlier values.
    if (!cases.isEditing()) cases.edit();
}

// Leaves the case in its edit state: the value is stored only when the case is saved.
void TCaseRules::SetCaseValue(const QString &column, const QVariant &value)
{
    EditCase();
    FHoldmark.qryCases->fieldByName(column).setValue(value);
}

// Completes derived columns, stores the case and its victims in one transaction, then saves an
// open disposition in a transaction of its own. False can therefore also mean that the case is
// stored but its disposition is not.
bool TCaseRules::SaveCaseRecord()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &cases = *m.qryCases;
    try {
        plat::BusyCursor busy;
        if (!cases.isActive() || cases.isEmpty()) return false;
        // Remembered before EditCase opens the case in any event, so that a refusal can tell the
        // officer's own edits from one opened here.
        const bool wasEditing = cases.isEditing();
        EditCase();
        m.xcBONJUDAMOUNTTOTAL = m.xcBONLEOAMOUNTTOTAL = m.xcBONDAMOUNTSTOTAL = plat::Money();
        TCaseBonds bonds(m);
        // Only the colour and the module's flag follow from it; a failed check never blocks.
        bonds.CheckAndSetCaseBond(cases.fieldByName(QStringLiteral("BONDLEO")).asBoolean() ? TCaseBonds::kLeo : TCaseBonds::kJudge);
        if (cases.fieldByName(QStringLiteral("COURTCASENUM")).asString().trimmed().isEmpty())
            cases.fieldByName(QStringLiteral("COURTCASENUM")).setValue(QStringLiteral("000-0000"));
        // A number without its name is meaningless, so it becomes null: a blank ARROFFNAME clears
        // ARROFFNO. A name without a number is left as it is.
        for (auto [name, number] : {std::pair{"ARROFFNAME", "ARROFFNO"}, std::pair{"ADDBY", "ADDBYNO"}, std::pair{"PRINTBY", "PRINTBYNO"}})
            if (cases.fieldByName(QLatin1String(name)).asString().trimmed().isEmpty())
                cases.fieldByName(QLatin1String(number)).setValue(QVariant(QMetaType::fromType<QString>()));
        // Where the site does not let the totals be edited, those of the charges replace what the
        // case holds. Without settings the entered totals stay.
        if (dtmSharedINI && !dtmSharedINI->GetBooleanValue(QStringLiteral("CaseOptions"), QStringLiteral("BondFineEditable"), true))
            bonds.TakeTotalsFromCharges();
        {
            plat::Transaction transaction(*m.dbJAIL);
            // The right may have been taken away since the frame opened.
            if (!RightToEditStands()) {
                // Rolled back before the warning, so no transaction is open while the message
                // waits. Edits the officer had already begun stay open.
                transaction.rollback();
                // A case that held no edits is left as it was.
                if (!wasEditing) cases.cancel();
                plat::Prompt::current().warning(kRightGone);
                return false;
            }
            cases.post();
            if (caseEditing(m.qryVictims)) m.qryVictims->post();
            transaction.commit();
        }
        RefreshDataSet(cases);
        // A disposition is saved as its own command saves it: with its
        // officer, and with its move.
        if (caseEditing(m.qryHMDispo)) TCaseDispositions(m).SaveDispo();
        // SaveDispo tells its own problems; here it only counts whether the disposition is still
        // being edited.
        return !caseEditing(m.qryHMDispo);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TfraCases.SaveCaseRecord")));
        return false;
    }
}

bool TCaseRules::EditsPending() const
{
    const TdtmHoldmark &m = FHoldmark;
    return caseEditing(m.qryCases) || caseEditing(m.qryVictims) || caseEditing(m.qryHMDispo);
}

bool TCaseRules::CloseQuery(int ContainerModalResult, const QString &level)
{
    TdtmHoldmark &m = FHoldmark;
    const QList<plat::Dataset *> pending{m.qryCases, m.qryVictims, m.qryHMDispo};
    // Cancel always lets the officer out, and a case left as it was needs no
    // level: the level is the rule of what is stored.
    if (ContainerModalResult == 2) {
        for (plat::Dataset *ds : pending)
            if (caseEditing(ds)) ds->cancel();
        return true;
    }
    // With nothing being edited the frame may close at once, before the level or the rights are
    // looked at.
    if (!std::any_of(pending.begin(), pending.end(), caseEditing)) return true;
    if (CaseLevelBlocks(level)) {
        plat::Prompt::current().information(kCaseLevelRequired);
        return false;
    }
    plat::Transaction transaction(*m.dbJAIL);
    if (!RightToEditStands()) {
        // The edits stay open after a refusal, so the officer can still cancel them; the frame
        // does not close.
        transaction.rollback();
        plat::Prompt::current().warning(kRightGone);
        return false;
    }
    // The case comes first, then victims and disposition, all before a single commit. An exception
    // from a post reaches the caller.
    for (plat::Dataset *ds : pending)
        if (caseEditing(ds)) ds->post();
    transaction.commit();
    return true;
}

TLeaveFacts TCaseRules::LeaveFacts(const QString &level) const
{
    TLeaveFacts facts;
    const TCaseFrameState state = ModuleState();
    const TdtmHoldmark &m = FHoldmark;
    facts.Changed = HasPendingChanges({m.qryCases, m.qryVictims, m.qryHMDispo});
    facts.CanSave = EditEnabled(state);
    // Both gaps are collected, not just the first, so the officer can be told everything at once.
    // Nothing is posted or cancelled here.
    if (CaseLevelBlocks(level)) facts.Missing << kCaseLevelRequired;
    if (TCaseDispositions(FHoldmark).OfficerMissing()) facts.Missing << TCaseDispositions::kOfficerNeeded;
    return facts;
}

void TCaseRules::AfterHide()
{
    TdtmHoldmark &m = FHoldmark;
    m.CheckIfCasesPending();
    // These lists were bound to the case just left, and OpenCaseDatasets binds them again for the
    // next one. The charges list is not closed here.
    m.qryVictims->close();
    m.qryHMDispo->close();
    if (dtmJailArrest) dtmJailArrest->qryArrest->close();
    RefreshQuery(*m.qryCases, true);
}

// ---------------------------------------------------------------- sealing and fields

bool TCaseRules::IsCaseSealed() const
{
    const plat::Dataset &cases = *FHoldmark.qryCases;
    // Without an open case row the answer is not sealed.
    return cases.isActive() && !cases.isEmpty() && cases.fieldByName(QStringLiteral("SEAL")).asBoolean();
}

// The seal is only set in the edited row and takes effect in the database with the next save.
void TCaseRules::ToggleSeal() { SetCaseValue(QStringLiteral("SEAL"), !IsCaseSealed()); }

void TCaseRules::OfficerChosen(const QString &nameColumn, const QString &numberColumn, const QString &text, const QString &pickedName,
                               const QString &pickedPerNo)
{
    EditCase();
    plat::Dataset &cases = *FHoldmark.qryCases;
    const QString name = cases.fieldByName(nameColumn).asString().trimmed().toUpper();
    // The number is kept only when the name now in the column is the picked one, ignoring case and
    // outer spaces. If the officer types a different name over a picked one, the number becomes
    // null and does not point to the wrong person.
    const bool matches = !text.trimmed().isEmpty() && !name.isEmpty() && name == pickedName.trimmed().toUpper();
    cases.fieldByName(numberColumn).setValue(matches ? QVariant(pickedPerNo) : QVariant(QMetaType::fromType<QString>()));
}

void TCaseRules::AgencyChosen(const QString &text, const QString &abbreviation)
{
    // The abbreviation is stored, not the text shown. A blank text clears the column whatever
    // abbreviation comes with it.
    SetCaseValue(QStringLiteral("AGENCY"), text.trimmed().isEmpty() ? QString() : abbreviation);
}

bool TCaseRules::CaseLevelChosen(const QString &code, const QString &description)
{
    // A blank choice changes nothing and counts as success.
    if (code.trimmed().isEmpty()) return true;
    EditCase();
    FHoldmark.qryCases->fieldByName(QStringLiteral("STATUS")).setValue(code.trimmed().toUpper());
    FHoldmark.qryCases->fieldByName(QStringLiteral("STATUSDESC")).setValue(description);
    // The whole case is saved at once, not just the level, so false here has the same meanings as
    // in SaveCaseRecord.
    return SaveCaseRecord();
}

// Call it for a box that has just been checked: it clears the opposite column and does not write
// the checked one. "probablecause" sets NOPROBABLECAUSE to false; a column outside both pairs
// changes nothing.
void TCaseRules::CheckedExclusive(const QString &column)
{
    static const QList<std::pair<QString, QString>> pairs{
        {QStringLiteral("RETAINPRIVATEATTORNEY"), QStringLiteral("PUBLICDEFENDERASSIGNED")},
        {QStringLiteral("PROBABLECAUSE"), QStringLiteral("NOPROBABLECAUSE")}};
    for (const auto &[a, b] : pairs) {
        if (column.compare(a, Qt::CaseInsensitive) == 0) SetCaseValue(b, false);
        else if (column.compare(b, Qt::CaseInsensitive) == 0) SetCaseValue(a, false);
    }
}

bool TCaseRules::AttorneyNameOpen()
{
    plat::Dataset &cases = *FHoldmark.qryCases;
    if (!cases.isActive() || cases.isEmpty()) return false;
    const bool open = cases.fieldByName(QStringLiteral("RETAINPRIVATEATTORNEY")).asBoolean() ||
                      cases.fieldByName(QStringLiteral("PUBLICDEFENDERASSIGNED")).asBoolean();
    // More than a query: while the case is edited, a name left over after both boxes were cleared
    // is emptied. Outside an edit the name stays, so merely showing the case does not open it for
    // change.
    if (!open && cases.isEditing() && !cases.fieldByName(QStringLiteral("AttorneyName")).asString().isEmpty())
        cases.fieldByName(QStringLiteral("AttorneyName")).setValue(QString());
    return open;
}

bool TCaseRules::MarkFirstAppearanceDone()
{
    TdtmHoldmark &m = FHoldmark;
    // When the module reports false this passes it on without a message.
    if (!m.SetPendingInmMovesDone(m.xsHMNO, m.xsHMMNINO)) return false;
    plat::Prompt::current().information(QStringLiteral("Related First Appearance Pending Movements have been set as Completed"));
    return true;
}
