/*
 * Holds the rules for one charge of a case: who may change it, how a statute and codes are filled
 * in, and how it is numbered and stored. Field methods put qryCharges into edit and set values;
 * SaveRecord checks the row, then PostCharge stores it and SyncCaseBond carries the bond total to
 * the case, each in its own transaction. PostCharge and SyncCaseBond tell the user and throw
 * AbortError to stop, which SaveRecord turns into a result. Access is judged twice: from the
 * module's levels for the window, and through RightToChangeStands before a write.
 */
#include "legal/charges/ChargeRules.h"

#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "legal/cases/CaseBonds.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

namespace {

const QString kChargeFull = QStringLiteral("FA");
const QString kChargeRightGone = QStringLiteral("Your rights to change charges have changed. The charge was not saved.");

// Rounded to a whole number, the amount is not 0.
bool wholeNonZero(plat::Money m) { return m.cents() >= 50 || m.cents() <= -50; }

// Without the shared settings module the fallback is the answer, so each caller passes the value
// that should hold then.
bool sharedBool(const char *id, bool fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QLatin1String(id), fallback) : fallback;
}

// Builds the shared number module on first use and keeps it in the global, so m matters only to
// the call that creates it.
TdtmJailGetNextNumber &chargeNumbers(TdtmHoldmark &m)
{
    if (!dtmJailGetNextNumber) dtmJailGetNextNumber = new TdtmJailGetNextNumber(&m);
    return *dtmJailGetNextNumber;
}

} // namespace

const QString TChargeRules::kDuplicateCharge =
    QStringLiteral("This Charge has already been added to this Case.\r\nPlease choose another Charge.");

TChargeRules::TChargeRules(TdtmHoldmark &Holdmark, QObject *owner) : QObject(owner), FHoldmark(Holdmark) {}

// ---------------------------------------------------------------- enabling

bool TChargeRules::MayChange(const TChargeEditorState &s)
{
    if (s.ViewMode) return false;
    if (s.IsRelease) return s.EditReleasedInmate == kChargeFull && s.HMAccessLevel == kChargeFull && s.Add_EditChargesAccess == kChargeFull;
    return s.HMAccessLevel == kChargeFull && s.Add_EditChargesAccess == kChargeFull;
}

// Follows the order of MayChange. The last text is reached only when the two general levels are
// enough, which leaves a released booking without EditReleasedInmate as the cause.
QString TChargeRules::MayChangeWhy(const TChargeEditorState &s)
{
    if (MayChange(s)) return {};
    if (s.ViewMode) return QStringLiteral("The charge is open for viewing only.");
    if (s.HMAccessLevel != kChargeFull || s.Add_EditChargesAccess != kChargeFull)
        return QStringLiteral("Your access level does not allow adding or changing charges.");
    return QStringLiteral("Your access level does not allow changing a released inmate's booking.");
}

QString TChargeRules::SpellCheckWhy(const TChargeEditorState &s)
{
    if (SpellCheckEnabled(s)) return {};
    if (!s.Editing) return ChargeFieldsWhy();
    return QStringLiteral("Spell Check works on the comments: open their page.");
}

// A snapshot of the module's rights and edit state for the static rules; it doesn't follow later
// changes, so take a new one for each decision.
TChargeEditorState TChargeRules::ModuleState() const
{
    const TdtmHoldmark &m = FHoldmark;
    TChargeEditorState s;
    s.ViewMode = m.xbViewMode;
    s.IsRelease = m.xbIsRelease;
    s.HMAccessLevel = m.xsHMAccessLevel.trimmed();
    s.Add_EditChargesAccess = m.xsAdd_EditChargesAccess.trimmed();
    s.EditReleasedInmate = m.xsEditReleasedInmate.trimmed();
    s.MakeRecordPublic = m.xsMakeRecordPublic.trimmed();
    s.Editing = m.qryCharges->isActive() && m.qryCharges->isEditing();
    return s;
}

// Asks the access module itself and not the levels the booking module holds, so a right withdrawn
// while the window is open can still stop the save. No user, no access module or view mode means
// no.
bool TChargeRules::RightToChangeStands() const
{
    const TdtmHoldmark &m = FHoldmark;
    if (m.xbViewMode || !dtmAccess || m.xsHMUserName.isEmpty()) return false;
    auto level = [&m](const char *section) {
        return dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QLatin1String(section));
    };
    if (level("ADD_EDIT_CHARGE") != kChargeFull || level("RUN") != kChargeFull) return false;
    return !m.xbIsRelease || level("EDIT_RELEASED") == kChargeFull;
}

QString TChargeRules::Caption() const
{
    const TdtmHoldmark &m = FHoldmark;
    const plat::Dataset &charges = *m.qryCharges;
    // The charge shown names the window, not the number last taken elsewhere.
    const QString number = charges.isActive() && !charges.isEmpty() ? charges.fieldByName(QStringLiteral("CHARGENO")).asString().trimmed()
                                                                     : m.xsHMCHARGENO.trimmed();
    return QStringLiteral("Charge # [") + number + QStringLiteral("] / ") + QStringLiteral("Inmate: [") + m.xsInmateFullName +
           QStringLiteral("] Book No # [") + m.xsHMNO + QStringLiteral(" ]");
}

void TChargeRules::RecomputeCaseBondFlags()
{
    TdtmHoldmark &m = FHoldmark;
    if (!m.qryCases->isActive() || m.qryCases->isEmpty()) return;
    m.xsHMCASENO = m.qryCases->fieldByName(QStringLiteral("CASENO")).asString().trimmed();
    TCaseBonds(m).RecheckCaseBond();
}

QString TChargeRules::BookNo() const
{
    const TdtmHoldmark &m = FHoldmark;
    const plat::Dataset *booking = m.xsJailTableInUse;
    return booking && booking->isActive() && !booking->isEmpty() ? booking->fieldByName(QStringLiteral("BOOKNO")).asString() : m.xsHMNO;
}

// ---------------------------------------------------------------- the statute

bool TChargeRules::ChargeAlreadyOnCase(const QString &fsn) const
{
    const TdtmHoldmark &m = FHoldmark;
    const plat::Dataset &charge = *m.qryCharges;
    // The row's own UNIQUEKEY is left out, so a stored charge saved again isn't counted as its own
    // duplicate. The values travel as parameters, not as SQL text.
    const QVariant found = m.dbJAIL->scalar(
        QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE BOOKNO = :bookNo AND CASENO = :caseNo AND FSN = :fsn AND UNIQUEKEY <> :own"),
        {{QStringLiteral("bookNo"), BookNo()},
         {QStringLiteral("caseNo"), charge.fieldByName(QStringLiteral("CASENO")).asString()},
         {QStringLiteral("fsn"), fsn},
         {QStringLiteral("own"), charge.fieldByName(QStringLiteral("UNIQUEKEY")).asString()}});
    return found.toInt() > 0;
}

void TChargeRules::EditCharge()
{
    plat::Dataset &charge = *FHoldmark.qryCharges;
    if (!charge.isEditing()) charge.edit();
}

// Fills the charge from the chosen statute without posting it. The duplicate check runs before
// EditCharge, so a refusal leaves the row as it was; without the settings module duplicates are
// allowed.
bool TChargeRules::SelectStatute(const TStatute &statute)
{
    if (!sharedBool("AllowDuplicateChargesOnCase", true) && ChargeAlreadyOnCase(statute.FSN)) {
        plat::Prompt::current().warning(kDuplicateCharge);
        return false;
    }
    EditCharge();
    plat::Dataset &charge = *FHoldmark.qryCharges;
    charge.fieldByName(QStringLiteral("FSN")).setValue(statute.FSN);
    charge.fieldByName(QStringLiteral("FSDESC")).setValue(statute.FSDESC);
    charge.fieldByName(QStringLiteral("FCICCODEV")).setValue(statute.FCICCODEV);
    charge.fieldByName(QStringLiteral("CHARGECATNUM")).setValue(statute.ChargeNum);
    charge.fieldByName(QStringLiteral("ACL")).setValue(statute.ACL);
    charge.fieldByName(QStringLiteral("ACD")).setValue(statute.ACD);
    charge.fieldByName(QStringLiteral("AON")).setValue(statute.AON);
    return true;
}

// Blanks and letter case are ignored, so " f" gives FELONY. An unknown or blank level gives an
// empty text, not an error.
QString TChargeRules::LevelName(const QString &acl)
{
    const QString level = acl.trimmed().toUpper();
    if (level == u"F") return QStringLiteral("FELONY");
    if (level == u"M") return QStringLiteral("MISDEMEANOR");
    return QString();
}

QString TChargeRules::DegreeName(const QString &acd)
{
    const QString degree = acd.trimmed().toUpper();
    if (degree == u"A") return QStringLiteral("FIRST DEGREE");
    if (degree == u"B") return QStringLiteral("SECOND DEGREE");
    if (degree == u"C") return QStringLiteral("THIRD DEGREE");
    return QString();
}

// ---------------------------------------------------------------- fields

void TChargeRules::GeneralCodeChosen(const QString &code, const QString &description)
{
    EditCharge();
    FHoldmark.qryCharges->fieldByName(QStringLiteral("GOC")).setValue(code);
    // A blank code takes its description with it, so no old text outlives a cleared code.
    FHoldmark.qryCharges->fieldByName(QStringLiteral("GOCDESC")).setValue(code.trimmed().isEmpty() ? QString() : description);
}

void TChargeRules::StatusChosen(const QString &code, const QString &description)
{
    EditCharge();
    FHoldmark.qryCharges->fieldByName(QStringLiteral("CHRGDISPO")).setValue(code);
    FHoldmark.qryCharges->fieldByName(QStringLiteral("STATUSDESC")).setValue(code.trimmed().isEmpty() ? QString() : description);
}

// Tells but doesn't prevent: 500 to 400 warns and answers true, 500 to 500 answers false.
// Restoring the old amount would be up to the caller.
bool TChargeRules::WarnIfDecreased(plat::Money before, plat::Money after)
{
    if (!(after < before)) return false;
    plat::Prompt::current().warning(QStringLiteral("Bond amount has been decreased."));
    return true;
}

void TChargeRules::ExcludeFromLiveScanTicked()
{
    // The mark cleared here is the case's, not the charge's. The case stays in edit; SyncCaseBond
    // posts it on a later save.
    plat::Dataset &cases = *FHoldmark.qryCases;
    if (!cases.isEditing()) cases.edit();
    cases.fieldByName(QStringLiteral("ExcludeFromLiveScan")).setValue(false);
}

// Stores at once through PostCharge, so other unsaved fields of the charge are written too and its
// refusals reach the caller as AbortError. The case bond isn't touched.
void TChargeRules::TogglePublicRecord()
{
    EditCharge();
    plat::Field &mark = FHoldmark.qryCharges->fieldByName(QStringLiteral("PublicRecord"));
    mark.setValue(!mark.asBoolean());
    PostCharge();
}

// ---------------------------------------------------------------- saving

QString TChargeRules::StatuteMissingText() const
{
    const QString number = textOf(*FHoldmark.qryCharges, QStringLiteral("CHARGENO"));
    return QStringLiteral("You must enter a Charge for this \r\nCharge # : ") + number + QStringLiteral(" before entering another.");
}

// Stores the charge, or tells why not and throws AbortError; a row not in edit is left alone.
// Changed rows are posted directly, new ones first need an open case and a number. The rights and
// duplicate checks cover both.
void TChargeRules::PostCharge()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &charge = *m.qryCharges;
    if (!charge.isEditing()) return;
    // A charge is never stored without the statute it charges.
    if (charge.fieldByName(QStringLiteral("FSN")).asString().trimmed().isEmpty()) {
        plat::Prompt::current().information(StatuteMissingText());
        throw plat::AbortError();
    }
    const bool inserting = charge.state() == plat::Dataset::State::Insert;
    plat::Transaction transaction(*m.dbJAIL);
    // The right may have been taken away since the window opened.
    if (!RightToChangeStands()) {
        // Rolled back before the message, so no transaction stays open while the box waits for an
        // answer.
        transaction.rollback();
        plat::Prompt::current().warning(kChargeRightGone);
        throw plat::AbortError();
    }
    // Another workstation may have given the case this statute meanwhile.
    const QString fsn = charge.fieldByName(QStringLiteral("FSN")).asString().trimmed();
    if (!fsn.isEmpty() && !sharedBool("AllowDuplicateChargesOnCase", true) && ChargeAlreadyOnCase(fsn)) {
        transaction.rollback();
        plat::Prompt::current().warning(kDuplicateCharge);
        throw plat::AbortError();
    }
    if (!inserting) {
        charge.post();
        transaction.commit();
        return;
    }
    // A closed or cancelled case takes no charge, also when it was closed meanwhile.
    const QString caseNo = charge.fieldByName(QStringLiteral("CASENO")).asString();
    // The database is asked, not the loaded qryCases. A missing case, ACTIVE null or 0, or any
    // nonzero CANCEL refuses the charge; a null CANCEL counts as not cancelled.
    const plat::Session::Rows state = m.dbJAIL->session().fetchAll(
        QStringLiteral("SELECT ACTIVE, CANCEL FROM HMCASE WHERE BOOKNO = ? AND CASENO = ?"), {m.xsHMNO, caseNo});
    if (state.rows.isEmpty() || state.rows.first().value(0).toInt() == 0 || state.rows.first().value(1).toInt() != 0) {
        transaction.rollback();
        plat::Prompt::current().warning(QStringLiteral("A change can't be made to a canceled, closed or dismissed case. To do so, contact \r\n"
                                                       "your Supervisor."));
        throw plat::AbortError();
    }
    // The number is drawn inside the transaction; one another workstation
    // stored meanwhile is drawn again.
    QString number;
    // The number and its integer are set again on each attempt, so the post must stay inside the
    // block. The variable number is captured by reference and ends with the value that was stored.
    StoreUnderNextNumber(*m.dbJAIL, [&] {
        int chargeInt = 0;
        number = chargeNumbers(m).HMGetNextChargeNo(m.xsHMNO, caseNo, chargeInt);
        charge.fieldByName(QStringLiteral("CHARGENO")).setValue(number);
        charge.fieldByName(QStringLiteral("CHARGEInt")).setValue(chargeInt);
        charge.post();
    });
    m.xsHMCHARGENO = number;
    transaction.commit();
}

// Reopens the totals query with the keys of the charge in hand at each call and closes it after
// reading, so no result of an earlier charge or case is reused.
plat::Money TChargeRules::TotalBonds() const
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &totals = *m.qryGetTotalFinesAndBonds;
    ReopenAllWithParam({&totals}, QStringLiteral("BOOKNO;CASENO"),
                       QVariantList{BookNo(), m.qryCharges->fieldByName(QStringLiteral("CASENO")).asString()});
    const plat::Money total = totals.fieldByName(QStringLiteral("TotalBonds")).asMoney();
    totals.close();
    return total;
}

// Brings the case's bond into line with the charges' total in three steps: offers to set a type
// when none is set, then writes or offers the amount, then posts. Answering No to the questions
// still ends in a posted case.
void TChargeRules::SyncCaseBond()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &cases = *m.qryCases;
    plat::Prompt &prompt = plat::Prompt::current();
    const plat::Money total = TotalBonds();
    auto flag = [&cases](const char *column) { return cases.fieldByName(QLatin1String(column)).asBoolean(); };
    auto editCase = [&cases] {
        if (!cases.isEditing()) cases.edit();
    };
    auto set = [&cases](const char *column, const QVariant &value) { cases.fieldByName(QLatin1String(column)).setValue(value); };
    const QVariant totalValue = QVariant::fromValue(total);
    // The question comes only with no type set and a total at least 50 cents away from zero: 0.49
    // is passed over, 0.50 asks.
    if (!flag("BONDLEO") && !flag("BONDJUD") && wholeNonZero(total) &&
        prompt.message(plat::MessageKind::Warning, QStringLiteral("Case Bond Amount and type have not been set. Do you wish to set now?"),
                       {plat::Button::Yes, plat::Button::No}) == plat::Button::Yes) {
        const int kind = prompt.choose(plat::MessageKind::Confirmation, QStringLiteral("Bond Selection"),
                                       QStringLiteral("Select the Bond Type for these charges."),
                                       {QStringLiteral(" Leo Bond"), QStringLiteral(" Judge Bond")});
        editCase();
        if (kind == 1) {
            m.xbLeoBond = true;
            m.xbJudgeBond = false;
            // Cancelling the name leaves BONDLEOAUTH alone, yet the type and amount are still set.
            if (const auto authority = prompt.inputText(QStringLiteral("LEO Bond Authority"), QStringLiteral("Enter Name of LEO Bond Authority")))
                set("BONDLEOAUTH", authority->trimmed().toUpper());
            set("BONDLEOAMOUNT", totalValue);
            set("BONDLEO", true);
            set("BONDJUD", false);
        } else if (kind == 2) {
            m.xbJudgeBond = true;
            m.xbLeoBond = false;
            if (dtmJAILCFG) {
                plat::Dataset &judges = *dtmJAILCFG->tblCFGJUDGE;
                if (!judges.isActive()) judges.open();
                plat::LookupRequest request;
                request.caption = QStringLiteral("select a Judge");
                request.columns = {{QStringLiteral("JUDGE"), QStringLiteral("JUDGE"), 20}};
                const plat::LookupDialog::Result picked = plat::LookupDialog::current().execute(judges, request);
                if (picked.accepted && !picked.selected.isEmpty()) {
                    judges.gotoBookmark(picked.selected.last());
                    set("BONJUDNAME", judges.fieldByName(QStringLiteral("JUDGE")).asString().trimmed());
                }
            }
            set("BONDJUDGEAMOUNT", totalValue);
            set("BONDLEO", false);
            set("BONDJUD", true);
        }
    }
    editCase();
    if (wholeNonZero(total) && (flag("BONDLEO") || flag("BONDJUD"))) {
        // The case's flags open this step, but the module's flags name the column. With neither
        // module flag set nothing is written.
        const char *column = m.xbLeoBond ? "BONDLEOAMOUNT" : m.xbJudgeBond ? "BONDJUDGEAMOUNT" : nullptr;
        if (column) {
            // With xbCaseBond the total is written unasked; otherwise a difference must be
            // confirmed. After choosing Leo for a total of 500 the column already holds 500, so no
            // second question follows.
            if (m.xbCaseBond) set(column, totalValue);
            else if (cases.fieldByName(QLatin1String(column)).asMoney() != total &&
                     prompt.confirm(QStringLiteral("Synchonize bond amount totals??")))
                set(column, totalValue);
        }
    }
    // Starts after the last question, so it isn't held open while the user decides.
    plat::Transaction transaction(*m.dbJAIL);
    if (!RightToChangeStands()) {
        transaction.rollback();
        prompt.warning(kChargeRightGone);
        throw plat::AbortError();
    }
    cases.post();
    transaction.commit();
}

// Gathers what a closing window must know without asking or saving: unsaved changes, whether a
// save would be allowed, what is missing. The counts test matches the one in SaveRecord and must
// change with it.
TLeaveFacts TChargeRules::LeaveFacts() const
{
    const plat::Dataset &charge = *FHoldmark.qryCharges;
    TLeaveFacts facts;
    facts.Changed = HasPendingChanges({&charge});
    facts.CanSave = MayChange(ModuleState());
    if (charge.isActive() && !charge.isEmpty() && BookingIniProvider::GetChargeCountsAreMandatory() &&
        charge.fieldByName(QStringLiteral("COUNTS")).isNull())
        facts.Missing << QStringLiteral("Charge counts are mandatory.");
    return facts;
}

// Turns each ending into a result and lets no standard exception out. Missing counts are reported
// even when nothing is being edited, since that test comes before NothingToSave.
TChargeRules::TSaveResult TChargeRules::SaveRecord()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &charge = *m.qryCharges;
    try {
        // PostCharge repeats this test for callers that skip SaveRecord; here it gives the caller
        // StatuteMissing in place of Failed.
        if (charge.isActive() && charge.isEditing() && charge.fieldByName(QStringLiteral("FSN")).asString().trimmed().isEmpty()) {
            plat::Prompt::current().information(StatuteMissingText());
            return TSaveResult::StatuteMissing;
        }
        if (charge.isActive() && !charge.isEmpty() && BookingIniProvider::GetChargeCountsAreMandatory() &&
            charge.fieldByName(QStringLiteral("COUNTS")).isNull()) {
            plat::Prompt::current().warning(QStringLiteral("Charge counts are mandatory."));
            return TSaveResult::CountsMissing;
        }
        if (!charge.isActive() || !charge.isEditing()) return TSaveResult::NothingToSave;
        PostCharge();
        SyncCaseBond();
        return TSaveResult::Saved;
    } catch (const plat::AbortError &) {
        // Whoever threw it has already told the user, so no second message is shown.
        return TSaveResult::Failed;
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: SaveRecord")));
        return TSaveResult::Failed;
    }
}

// Saves the charge in hand, then appends a new one filled with its keys and defaults, still
// unposted. True means the new row is in edit.
bool TChargeRules::AddAnotherCharge()
{
    TdtmHoldmark &m = FHoldmark;
    plat::Dataset &charge = *m.qryCharges;
    if (charge.isEditing()) {
        SaveRecord();
        // The dataset's state is the test, not the result of SaveRecord: a charge that was posted
        // is no longer in edit, even if the bond step after it failed.
        if (charge.isEditing()) return false;
    }
    // Catches a stored row without a statute, which the save above passes over because it isn't in
    // edit.
    if (charge.isActive() && !charge.isEmpty() && charge.fieldByName(QStringLiteral("FSN")).asString().trimmed().isEmpty()) {
        plat::Prompt::current().information(StatuteMissingText());
        return false;
    }
    if (plat::Prompt::current().message(plat::MessageKind::Warning, QStringLiteral("Add new $ record?").replace(u'$', QStringLiteral("CHARGE")),
                                        {plat::Button::Yes, plat::Button::No}) != plat::Button::Yes)
        return false;
    try {
        const QString bookNo = m.qryCases->fieldByName(QStringLiteral("BOOKNO")).asString();
        const QString caseNo = m.qryCases->fieldByName(QStringLiteral("CASENO")).asString();
        int chargeInt = 0;
        // A proposal: the save draws the number again inside its transaction.
        const QString number = chargeNumbers(m).HMGetNextChargeNo(bookNo, caseNo, chargeInt);
        if (number.trimmed().isEmpty()) throw plat::AbortError();
        m.xsHMCHARGENO = number;
        m.xsHMCASENO = caseNo;
        // Appended only after a number was drawn, so a failed draw adds no row.
        charge.append();
        auto set = [&charge](const char *field, const QVariant &value) { charge.fieldByName(QLatin1String(field)).setValue(value); };
        set("CHARGENO", number);
        set("CHARGEInt", chargeInt);
        set("CASENO", caseNo);
        set("BOOKNO", m.xsHMNO);
        set("VORNID", m.xsHMMNINO);
        set("DV", false);
        set("HC", false);
        set("PublicRecord", sharedBool("DefaultMakeRecordPublic", true));
        return true;
    } catch (const std::exception &) {
        hmsupport::cancelQuietly(&charge);
        plat::Prompt::current().warning(QStringLiteral("Error adding record. Please try again."));
        return false;
    }
}

// Drops unsaved changes; with none it does nothing. A failure is told here and not passed on.
void TChargeRules::CancelRecord()
{
    plat::Dataset &charge = *FHoldmark.qryCharges;
    try {
        if (charge.isActive() && charge.isEditing()) charge.cancel();
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: CancelRecord")));
    }
}
