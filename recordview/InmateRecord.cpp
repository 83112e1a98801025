/*
 * Manages the one booking a record window has in view: which row it is, what the officer may do
 * with it, and how it is opened, saved, refreshed and closed. OpenBooking points the module at the
 * current or the released table, TakeBookingInView copies the row's keys into the module, and
 * later methods work from those shared fields. LoadCreationRights and LoadTabRights fill the
 * levels that Security turns into answers. SaveBooking and PostBooking ask the rights again inside
 * their transaction. A guard placed on the module's cases list must be taken off again, which
 * CloseRecord and the destructor do.
 */
#include "recordview/InmateRecord.h"

#include "booking/BookingIniProvider.h"
#include "booking/BookingNeighbours.h"
#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmSentencingNew.h"
#include "booking/utHMLibraryLinks.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvReadTogether.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <array>

namespace {

const QString kSuite = QStringLiteral("JAIL");
const QString kFull = QStringLiteral("FA");
const QString kRightGone = QStringLiteral("You no longer have the right to change this booking; it was not saved.");

// A date-time as the sentencing library takes it: days since 30 December
// 1899, the time of day as the fraction.
double libraryDateTime(const QDateTime &value)
{
    // An invalid date-time goes over as 0, the same number as midnight of 30 December 1899.
    if (!value.isValid()) return 0;
    // Noon on 1 January 1900 becomes 2.5: two days since the base, and 43200000 of 86400000
    // milliseconds. The clock time is used as held, with no change of time zone.
    return double(QDate(1899, 12, 30).daysTo(value.date())) + double(value.time().msecsSinceStartOfDay()) / 86400000.0;
}

// The facility of the booking in view (the module's own while none is).
THoldmarkFacility FacilityInView(TdtmHoldmark &m)
{
    // The same choice as in Booking, made from the module because the TInmateRecord is still being
    // constructed when this is called.
    const plat::Dataset *row = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.tblHoldmark;
    if (!row || !row->isActive() || row->isEmpty()) return {m.xsFacilityID, m.xsFacilityDesc};
    return FacilityOfBooking(m, *row);
}

QString shortDate(const QDate &day) { return FormatDateTime(QStringLiteral("ddddd"), QDateTime(day, QTime(0, 0))); }

// A right of the booking module: the module and section asked and the field of
// TdtmHoldmark that keeps the answer.
struct TModuleRight {
    const char *module;
    const char *section;
    // A pointer to member lets one loop fill differently named fields, so a further right takes
    // just another table row.
    QString TdtmHoldmark::*field;
};

} // namespace

const QString TInmateRecord::NoInmateWarning = QStringLiteral(
    "This record has no inmate associated with it or has corrupted data.\r If this is a new record, you need to add an inmate "
    "from the MNI.\r If this is an existing record, delete the corrupted inmate record and\r add a new one. (For more "
    "information, contact your Supervisor.)");

TInmateRecord::TInmateRecord(TdtmHoldmark &Holdmark)
    : m_module(Holdmark), m_facility(Holdmark, FacilityInView(Holdmark))
{
}

// CloseRecord takes the guard off and clears the flag; this covers a window destroyed without it.
TInmateRecord::~TInmateRecord()
{
    // The module outlives the window: its cases list never keeps a guard of ours.
    if (m_guardInstalled) RestoreCasesBeforeEdit();
}

// Follows xsJailTableInUse at the time of the call, so a reference kept across OpenBooking may
// name the other table.
plat::Dataset &TInmateRecord::Booking() const
{
    return m_module.xsJailTableInUse ? *m_module.xsJailTableInUse : *m_module.tblHoldmark;
}

// Compares addresses: the row is current when it is the tblHoldmark object itself, whatever
// xbIsRelease says. That is why several callers test both.
bool TInmateRecord::IsCurrent() const { return &Booking() == m_module.tblHoldmark; }

QVariant TInmateRecord::Value(const QString &Field) const
{
    // A closed or empty table and an unknown field name give an invalid QVariant instead of an
    // error; Flag turns that into false, and toString into an empty text.
    const plat::Dataset &row = Booking();
    if (!row.isActive() || row.isEmpty()) return QVariant();
    const plat::Field *field = row.findField(Field);
    return field ? field->value() : QVariant();
}

bool TInmateRecord::Flag(const QString &Field) const { return Value(Field).toBool(); }

// The mode flags and the table in use change after the row has been found. On failure they still
// describe the former booking, though the table asked has been reopened and is empty.
bool TInmateRecord::OpenBooking(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &UniqueKey, bool Released)
{
    TdtmHoldmark &m = Holdmark;
    plat::Dataset &row = Released ? *m.qryHMHisto : *m.tblHoldmark;
    // Changes not yet posted on this table are dropped, so the reopening does not meet an
    // unfinished edit.
    if (row.isEditing()) row.cancel();
    ReopenWithParam(row, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{BookNo, UniqueKey});
    if (row.isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("The booking %1 is no longer %2.")
                                            .arg(BookNo.trimmed(), Released ? QStringLiteral("among the released bookings")
                                                                            : QStringLiteral("a current booking")));
        return false;
    }
    m.xbInsertMode = false;
    m.xbViewMode = false;
    m.xbIsRelease = Released;
    m.xsJailTableInUse = &row;
    m.xsJailDataSourceInUse = &row;
    return true;
}

// Belongs after OpenBooking, which sets the table read here. The bond totals are cleared even when
// that table is closed, so sums of a former booking are not carried over; the keys then stay as
// they were.
void TInmateRecord::TakeBookingInView()
{
    TdtmHoldmark &m = m_module;
    m.xcBONJUDAMOUNTTOTAL = m.xcBONLEOAMOUNTTOTAL = m.xcBONDAMOUNTSTOTAL = plat::Money();
    plat::Dataset &row = Booking();
    if (!row.isActive()) return;
    m.xsHMNO = row.fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
    m.xsHMMNINO = row.fieldByName(QStringLiteral("VORNID")).asString().trimmed();
    m.xsInmateFullName = row.fieldByName(QStringLiteral("FullName")).asString().trimmed();
    m.xsInmateRecordUniqueKey = row.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
}

void TInmateRecord::SynchronizeMugShotAndAge()
{
    TdtmHoldmark &m = m_module;
    if (m.xbIsRelease || m.xbViewMode || m.xbInsertMode || !IsCurrent()) return;
    plat::Dataset &row = *m.tblHoldmark;
    if (!row.isActive() || row.isEmpty()) return;
    m.Synch_MUG_W_MNI(m.xsHMMNINO, QStringLiteral("F"), QString(), false);
    // A view writes the age only when it changed, so that looking at a
    // booking neither takes its lock nor marks it updated.
    try {
        const plat::Field &dob = row.fieldByName(QStringLiteral("DOB"));
        if (dob.isNull()) return;
        const int age = CalcAge(shortDate(dob.asDateTime().date()), shortDate(plat::Clock::current().today()));
        const plat::Field &stored = row.fieldByName(QStringLiteral("AGE"));
        // A missing stored age does not pass as equal, so it gets filled in.
        if (!stored.isNull() && stored.asInt() == age) return;
        // If the row was in edit already, the post stores the officer's changes too. On failure
        // just an edit begun here is cancelled, so entries under way are kept.
        const bool ownEdit = !row.isEditing();
        if (ownEdit) row.edit();
        row.fieldByName(QStringLiteral("AGE")).setValue(age);
        try {
            row.post();
        } catch (...) {
            if (ownEdit) hmsupport::cancelQuietly(&row);
            throw;
        }
    } catch (const std::exception &) {
        // The stored age stays as it was.
    }
}

// Uses the module's qryGeneric and closes it before and after, so rows that another caller still
// needs from that query would be lost. Blank units are filtered out before the newest assessment
// is taken: B2 in May and a blank unit in June give B2.
QString TInmateRecord::HousingRecommendation() const
{
    TdtmHoldmark &m = m_module;
    plat::Dataset &scratch = *m.qryGeneric;
    scratch.close();
    scratch.setSql(QStringLiteral("SELECT HousingUnit FROM HMCUSTODYASSESS WHERE BOOKNO = :BookNo AND HousingUnit <> '' "
                                  "ORDER BY CUSTASSESSDATETIME DESC LIMIT 1"));
    scratch.params().set(QStringLiteral("BookNo"), m.xsHMNO);
    scratch.open();
    const QString unit = scratch.isEmpty() ? QString() : scratch.field(0).asString().trimmed();
    scratch.close();
    return unit;
}

// Without the access module or a user name the answer is XX, which is not FA, so the tests for FA
// refuse.
QString TInmateRecord::AccessLevel(const QString &Module, const QString &Section) const
{
    if (!dtmAccess || m_module.xsHMUserName.isEmpty()) return QStringLiteral("XX");
    return dtmAccess->GetAccessLevel(m_module.xsHMUserName, kSuite, Module, Section);
}

TRecordWindowRights TInmateRecord::LoadCreationRights()
{
    static const std::array<TModuleRight, 7> rights{{
        {"HOLDMARK", "CHANGE_JURIS", &TdtmHoldmark::xsChangeJurisdictionAccess},
        {"HOLDMARK", "FINGER_PRINT", &TdtmHoldmark::xsFingerPrint},
        {"HOLDMARK", "VIEW_SCREENING", &TdtmHoldmark::xsViewMedicalScreening},
        {"HOLDMARK", "EDIT_RELEASED", &TdtmHoldmark::xsEditReleasedInmate},
        {"HOLDMARK", "PUBLICRECORD", &TdtmHoldmark::xsMakeRecordPublic},
        {"HOLDMARK", "Modify_Booking_Date", &TdtmHoldmark::xsCanEditBookDate},
        // Assign Cell is in the Options menu (Ctrl+C) from the start.
        {"HOLDMARK", "ASSIGN_CELL", &TdtmHoldmark::xsCellAssignmentsAccess},
    }};
    // The officer's levels of the suite in one read.
    const TQvReadTogether together;
    TRecordWindowRights own;
    for (const TModuleRight &r : rights) m_module.*r.field = AccessLevel(QLatin1String(r.module), QLatin1String(r.section));
    const QString holdmark = QStringLiteral("HOLDMARK");
    own.SuspendWatch = AccessLevel(holdmark, QStringLiteral("SUSPEND_WATCH"));
    own.CompleteWatch = AccessLevel(holdmark, QStringLiteral("COMPLETE_WATCH"));
    own.EditInmateVisitRestriction = AccessLevel(QStringLiteral("PARLANE"), QStringLiteral("EDITRESTRICTION"));
    // Kept here as well as returned, because Security reads this level from the member; until this
    // method has run, Security sees the member's initial value.
    m_editRestriction = own.EditInmateVisitRestriction;
    own.DeleteAttachments = AccessLevel(holdmark, QStringLiteral("DEL_ATTACHMENTS"));
    own.ModifyAttachments = AccessLevel(holdmark, QStringLiteral("Modify_Attachments"));
    return own;
}

// A tab without a list leaves the module's levels as they are, and so does the visitors tab of a
// released booking. AddVisitorAsVic is in two lists, and ASSIGN_CELL and VIEW_SCREENING are also
// asked by LoadCreationRights; the latest answer stands in the shared field.
void TInmateRecord::LoadTabRights(int Tab)
{
    using H = TdtmHoldmark;
    static const QList<TModuleRight> property{{"HOLDMARK", "ADD_PROPERTY", &H::xsAddProperty},
                                              {"HOLDMARK", "DELETE_PROPERTY", &H::xsDeleteProperty},
                                              {"HOLDMARK", "VIEW_PROPERTY", &H::xsViewProperty},
                                              {"HOLDMARK", "RELEASEPROPERTY", &H::xsReleaseProperty}};
    static const QList<TModuleRight> medical{{"HOLDMARK", "ADD_SCREENING", &H::xsAddMedicalScreening},
                                             {"HOLDMARK", "DEL_SCREENING", &H::xsDeleteMedicalScreening},
                                             {"HOLDMARK", "VIEW_SCREENING", &H::xsViewMedicalScreening}};
    static const QList<TModuleRight> classification{
        {"HOLDMARK", "ADD_KEEP_FROM", &H::xsAddKeepFromAccess},
        {"HOLDMARK", "EDIT_KEEP_FROM", &H::xsEditKeepFromAccess},
        {"HOLDMARK", "DELETE_KEEPFROM", &H::xsDeleteKeepFromAccess},
        {"HOLDMARK", "ENABLE_KEEPFROM", &H::xsEnableKeepFromAccess},
        {"HOLDMARK", "VIEW_ASSESSMENT", &H::xsViewAssessmentAccess},
        {"HOLDMARK", "ADDEDIT_ASSESS", &H::xsAddEditAssessmentAccess},
        {"HOLDMARK", "DEL_ASSESSMENT", &H::xsDeleteAssessmentAccess},
        {"HOLDMARK", "PRINTASSESSMENT", &H::xsPrintAssessmentAccess},
        {"HOLDMARK", "TRANSFER_INMATE", &H::xsTransferInmateAccess},
        {"HOLDMARK", "SUICIDE_TEST", &H::xsSuicideTestAccess},
        {"HOLDMARK", "ASSIGN_CELL", &H::xsCellAssignmentsAccess},
        {"HOLDMARK", "RESERVE", &H::xsReserveCellAccess},
        {"HOLDMARK", "UNRESERVE", &H::xsUnReserveCellAccess},
        {"HOLDMARK", "RESERVE_OVER", &H::xsOverwriteReservedCellAccess},
        {"HOLDMARK", "CELL_CUST_ASSIG", &H::xsOverrideCellCustodyAssignmentsAccess},
        {"JAILCLASSI", "AddEditCustRecs", &H::xsAddEditCustodyAssess},
        {"JAILCLASSI", "DeleteCustRecs", &H::xsDeleteCustodyAssess},
        {"JAILCLASSI", "ViewCustRecs", &H::xsViewCustodyAssess},
        {"JAILCLASSI", "OverrideCustody", &H::xsOverrideRecommendedCustodyLevel},
        {"JAILCLASSI", "ApproveOverride", &H::xsApproveDisapproveOverride}};
    static const QList<TModuleRight> visitors{{"PARLANE", "ADD_VISITORS", &H::xsAddVisitorsAccess},
                                              {"PARLANE", "DELETE_VISITORS", &H::xsDeleteVisitorsAccess},
                                              {"PARLANE", "ALLOW_DISALLOW", &H::xsAllowOrDisallowAccess},
                                              {"HOLDMARK", "AddVisitorAsVic", &H::xsAddVisitorAsVictim}};
    static const QList<TModuleRight> cases{{"HOLDMARK", "ADD_EDIT_CASES", &H::xsAdd_EditCasesAccess},
                                           {"HOLDMARK", "DELETE_CASES", &H::xsDeleteCasesAccess},
                                           {"HOLDMARK", "CLOSE_CASES", &H::xsCloseCasesAccess},
                                           {"HOLDMARK", "OPEN_CASES", &H::xsOpenCasesAccess},
                                           {"HOLDMARK", "CANCEL_CASES", &H::xsCancelCasesAccess},
                                           {"HOLDMARK", "IMPORT_CHARGES", &H::xsImportArrestChargesAccess},
                                           {"HOLDMARK", "IMPORT_OFFENSE", &H::xsImportOffenseCharges},
                                           {"HOLDMARK", "ADD_EDIT_CHARGE", &H::xsAdd_EditChargesAccess},
                                           {"HOLDMARK", "DELETE_CHARGES", &H::xsDeleteChargesAccess},
                                           {"HOLDMARK", "AddVisitorAsVic", &H::xsAddVisitorAsVictim}};
    static const QList<TModuleRight> release{{"HOLDMARK", "INMATE_HOLD", &H::xsInmateHoldAccessLevel}};
    static const QList<TModuleRight> victims{{"HOLDMARK", "VIEW_VICTIM", &H::xsViewVictimAccessLevel},
                                             {"HOLDMARK", "ADD_VICTIM", &H::xsAddVictimAccessLevel},
                                             {"HOLDMARK", "DELETE_VICTIM", &H::xsDeleteVictimAccessLevel},
                                             {"ALL_APPS", "VIEWJUV", &H::xsHMViewJuvenileInfoAccessLevel}};
    static const QList<TModuleRight> requirements{{"HOLDMARK", "ADD_SPEC_REQ", &H::xsAddSpecialRequirementsAccess},
                                                  {"HOLDMARK", "DEL_SPEC_REQ", &H::xsDeleteSpecialRequirementsAccess}};
    const QList<TModuleRight> *asked = nullptr;
    switch (Tab) {
    case tabProperty: asked = &property; break;
    case tabMedicalScreening: asked = &medical; break;
    case tabClassification: asked = &classification; break;
    // The visitor rights are asked for a current booking only.
    case tabVisitors: asked = IsCurrent() ? &visitors : nullptr; break;
    case tabCases: asked = &cases; break;
    case tabRelease: asked = &release; break;
    case tabAllVictims: asked = &victims; break;
    case tabSpecialRequirements: asked = &requirements; break;
    default: break;
    }
    if (!asked) return;
    // The object has to live over the loop, as it is what joins the level reads into one.
    const TQvReadTogether together;
    for (const TModuleRight &r : *asked) m_module.*r.field = AccessLevel(QLatin1String(r.module), QLatin1String(r.section));
}

// Gathers rows, flags and levels afresh on each call, so a result kept from earlier does not
// follow a later change of mode or tab rights.
TRecordSecurity TInmateRecord::Security() const
{
    const TdtmHoldmark &m = m_module;
    const auto hasRows = [](const plat::Dataset *list) { return list && list->isActive() && !list->isEmpty(); };
    TRecordSecurityInput in;
    in.ViewMode = m.xbViewMode;
    // Either sign of a released booking is enough, the mode flag or the table in view.
    in.Released = m.xbIsRelease || !IsCurrent();
    // Asked of tblHoldmark itself, while BookingEditing follows the row in view; for a released
    // booking the two look at different tables.
    in.InsertState = m.tblHoldmark->state() == plat::Dataset::State::Insert;
    in.BookingEditing = Booking().isEditing();
    in.InsertMode = m.xbInsertMode;
    in.KeepFromRows = hasRows(m.qryKpFrom);
    in.AllowVisit = Flag(QStringLiteral("ALLOWVISIT"));
    in.VisitorRows = hasRows(m.qryVisit);
    in.Facilities = dtmJAILCFG && dtmJAILCFG->tblCFGFACI->isActive() ? dtmJAILCFG->tblCFGFACI->recordCount() : 0;
    in.WorkRelease = Flag(QStringLiteral("WORKRELEASE"));
    in.InmateWorker = Flag(QStringLiteral("TRUSTY"));
    in.Module = m.xsHMAccessLevel;
    in.ViewScreening = m.xsViewMedicalScreening;
    in.Classification = m.xsHMCLASSIAccessLevel;
    in.Release = m.xsHMRELAccessLevel;
    in.BookInmate = m.xsBookInmateAccess;
    in.EditReleased = m.xsEditReleasedInmate;
    in.MakeRecordPublic = m.xsMakeRecordPublic;
    in.CanEditBookDate = m.xsCanEditBookDate;
    in.EditKeepFrom = m.xsEditKeepFromAccess;
    in.EnableKeepFrom = m.xsEnableKeepFromAccess;
    in.InmateHold = m.xsInmateHoldAccessLevel;
    in.AddVisitors = m.xsAddVisitorsAccess;
    in.AddSpecialRequirements = m.xsAddSpecialRequirementsAccess;
    in.TransferInmate = m.xsTransferInmateAccess;
    in.DeleteVisitors = m.xsDeleteVisitorsAccess;
    in.AllowDisallow = m.xsAllowOrDisallowAccess;
    in.EditRestriction = m_editRestriction;
    in.AddEditCases = m.xsAdd_EditCasesAccess;
    in.OpenCases = m.xsOpenCasesAccess;
    in.CloseCases = m.xsCloseCasesAccess;
    in.CancelCases = m.xsCancelCasesAccess;
    in.CellAssignments = m.xsCellAssignmentsAccess;
    in.ReserveCell = m.xsReserveCellAccess;
    in.UnreserveCell = m.xsUnReserveCellAccess;
    in.ViewAssessment = m.xsViewAssessmentAccess;
    in.SuicideTest = m.xsSuicideTestAccess;
    in.ChangeJurisdiction = m.xsChangeJurisdictionAccess;
    return TRecordSecurity(in);
}

bool TInmateRecord::RecordEditable() const { return Security().RecordEditable(); }

bool TInmateRecord::ClassificationEditable() const { return Security().ClassificationGroups(); }

bool TInmateRecord::MayLeaveInfo() const
{
    // An existing booking may be left freely; a new one needs an open row whose VORNID is neither
    // null nor blank.
    if (!m_module.xbInsertMode) return true;
    const plat::Dataset &row = Booking();
    return row.isActive() && !row.isEmpty() && !row.fieldByName(QStringLiteral("VORNID")).isNull() &&
           !row.fieldByName(QStringLiteral("VORNID")).asString().trimmed().isEmpty();
}

void TInmateRecord::RefreshBookingRow()
{
    // Forgetting comes first so that the reread is not skipped as unchanged.
    m_bookingRead.Forget();
    RefreshBookingRowIfChanged();
}

void TInmateRecord::RefreshBookingRowIfChanged()
{
    plat::Dataset &row = Booking();
    // A row in edit is passed over, so entered values are not replaced by stored ones. The refresh
    // is handed over as a function, and Reread decides whether to run it.
    if (row.isActive() && !row.isEditing()) m_bookingRead.Reread(row, {}, [&row] { row.refresh(); });
}

void TInmateRecord::InstallCasesGuard()
{
    // The handler captures the module's pointer and not this, so it does not depend on the
    // window's lifetime.
    TdtmHoldmark *m = &m_module;
    // This replaces the module's handler and therefore has to call it at the end, or the module's
    // own step before an edit would be lost. A sealed case without the sealed right ends in
    // AbortError before that.
    m->qryCases->beforeEdit = [m](plat::Dataset &cases) {
        if (cases.fieldByName(QStringLiteral("SEAL")).asBoolean() && !JailPermissionsReader::HasViewSealedFullAccess())
            throw plat::AbortError();
        m->qryCasesBeforeEdit(cases);
    };
    m_guardInstalled = true;
}

void TInmateRecord::RestoreCasesBeforeEdit()
{
    TdtmHoldmark *m = &m_module;
    // Sets a plain call of the module's handler and not a saved copy, so running it twice gives
    // the same result.
    m->qryCases->beforeEdit = [m](plat::Dataset &cases) { m->qryCasesBeforeEdit(cases); };
    m_guardInstalled = false;
}

// One entry comes back for each option, in table order, even when UserString has no text for it.
// With Cash for BondJudgeOption2 the BONDCASH caption is Judge Cash; an empty text gives an empty
// caption, without the bare prefix.
QList<TBondOptionColumn> TInmateRecord::BondOptionColumns(const std::function<QString(const QString &Key)> &UserString)
{
    struct Option {
        const char *field, *prefix, *key;
    };
    static const std::array<Option, 18> options{{
        {"BONDCASH", "Judge ", "BondJudgeOption2"},     {"BONDANY", "Judge ", "BondJudgeOption3"},
        {"BONDPRO", "Judge ", "BondJudgeOption4"},      {"BONDPTRIQ", "Judge ", "BondJudgeOption5"},
        {"BONDROR", "Judge ", "BondJudgeOption6"},      {"BONDPTR", "Judge ", "BondJudgeOption7"},
        {"JUDOPTION8", "Judge ", "BondJudgeOption8"},   {"JUDOPTION9", "Judge ", "BondJudgeOption9"},
        {"JUDOPTION10", "Judge ", "BondJudgeOption10"}, {"LEO_ROR", "LEO ", "BondLEOOption2"},
        {"LEO_OPTION3", "LEO ", "BondLEOOption3"},      {"LEO_OPTION4", "LEO ", "BondLEOOption4"},
        {"LEO_OPTION5", "LEO ", "BondLEOOption5"},      {"LEO_OPTION6", "LEO ", "BondLEOOption6"},
        {"LEO_OPTION7", "LEO ", "BondLEOOption7"},      {"LEO_OPTION8", "LEO ", "BondLEOOption8"},
        {"LEO_OPTION9", "LEO ", "BondLEOOption9"},      {"LEO_OPTION10", "LEO ", "BondLEOOption10"},
    }};
    QList<TBondOptionColumn> columns;
    for (const Option &o : options) {
        const QString name = UserString(QLatin1String(o.key));
        columns.append({QLatin1String(o.field), name.isEmpty() ? QString() : QLatin1String(o.prefix) + name});
    }
    return columns;
}

TdtmSentencingNew &TInmateRecord::Sentencing()
{
    // Built on the first call and held by m_sentencing, so ShowSentenceForm and CloseRecord share
    // one.
    if (!m_sentencing) m_sentencing = std::make_unique<TdtmSentencingNew>(nullptr, m_module.QvConfigInfo);
    return *m_sentencing;
}

bool TInmateRecord::ShowSentenceForm()
{
    TdtmHoldmark &m = m_module;
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), m.xsHMNO);
    plat::Dataset &row = Booking();
    // Posted before the library runs: the form is given the booking's keys and not this dataset,
    // so unposted changes would be out of its sight.
    if (row.isEditing()) row.post();
    const QString library =
        dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Sentencing"), QStringLiteral("DLLName"), QStringLiteral("SentencingVersion2.dll"))
                     : QStringLiteral("SentencingVersion2.dll");
    // The entry point is tested as well as the loading. False tells the caller that no form was
    // shown, though a pending edit has been posted by then.
    if (!LoadSentencingDll(library) || !::ShowSentenceForm) return false;
    // These copies must outlive the call, because utf16 gives pointers into their buffers. They
    // also keep the texts steady should the module's fields change while the form is open.
    const QString bookNo = m.xsHMNO, mniNo = m.xsHMMNINO, name = m.xsInmateFullName, user = m.xsHMUserName;
    const QDateTime stamp = row.fieldByName(QStringLiteral("BOOKTIMESTAMP")).asDateTime();
    ::ShowSentenceForm(reinterpret_cast<const QvWideChar *>(bookNo.utf16()), reinterpret_cast<const QvWideChar *>(mniNo.utf16()),
                       reinterpret_cast<const QvWideChar *>(name.utf16()), libraryDateTime(stamp),
                       reinterpret_cast<const QvWideChar *>(user.utf16()), m.xbViewMode ? 1 : 0, m.xbIsRelease ? 1 : 0);
    // The form may have started the fingerprint interface; its library goes.
    FreeFingerPrintDll();
    if (!m.xbViewMode) {
        // The booking in view (a released one has no current row to update).
        Sentencing().UpdateWeekenderStatus(m.xsHMNO);
        // Read again so that what the form or the weekender update stored comes into view.
        if (row.isActive() && !row.isEditing()) row.refresh();
    }
    return true;
}

// True means committed. A lost right or a refusal by SaveInmateRecord returns false without a
// commit, and an exception is shown here and does not reach the caller.
bool TInmateRecord::SaveBooking(const QString &Note2)
{
    TdtmHoldmark &m = m_module;
    plat::Dataset &row = Booking();
    // What the officer entered, to put back should the transaction not commit.
    const TEnteredValues entered = EnteredValues(row);
    // The values are taken before this point because a post ends the edit; if the log row or the
    // commit then failed, the dataset would have no changes left to save again.
    try {
        plat::Transaction transaction(*m.dbJAIL);
        // The right may have been taken away since the window asked.
        if (!RightToChangeStands()) {
            transaction.rollback();
            plat::Prompt::current().warning(kRightGone);
            return false;
        }
        // The database's refusal is shown by the module; the row keeps the changes.
        if (!m.SaveInmateRecord()) return false;
        // Written inside the transaction, so the change and its log row are stored together or not
        // at all.
        m.WriteHoldmarkTransLogInTransaction(row.fieldByName(QStringLiteral("BOOKNO")).asString(),
                                             row.fieldByName(QStringLiteral("VORNID")).asString(), QString(), Note2,
                                             QStringLiteral("HOLDMARK"), etUpdate);
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        // Nothing was stored: the row takes the entered values again.
        PutBack(row, entered);
        plat::Prompt::current().warning(plat::Uncaught::toldText(e, QStringLiteral(" / procedure: TInmateRecord.SaveBooking")));
        return false;
    }
}

// Fields of another kind than Data are left out, so PutBack does not try to set them. A row not in
// edit gives an empty list, which PutBack takes as nothing to do.
TInmateRecord::TEnteredValues TInmateRecord::EnteredValues(const plat::Dataset &Row)
{
    TEnteredValues entered;
    if (Row.isEditing())
        for (int i = 0; i < Row.fieldCount(); ++i)
            if (Row.field(i).kind() == plat::FieldKind::Data) entered.append({Row.field(i).name(), Row.field(i).value()});
    return entered;
}

// Runs in the handler of SaveBooking, where the transaction object is already destroyed, and opens
// the edit again if the post had ended it. Its own errors are swallowed so that the warning about
// the first failure still comes; the row may then hold part of the values.
void TInmateRecord::PutBack(plat::Dataset &Row, const TEnteredValues &Entered)
{
    try {
        if (Entered.isEmpty()) return;
        if (!Row.isEditing()) Row.edit();
        for (const auto &[name, value] : Entered) Row.fieldByName(name).setValue(value);
    } catch (...) {
    }
}

// Asks the levels again through AccessLevel instead of using those kept in the module. A current
// booking passes with RUN at FA; a released one needs EDIT_RELEASED at FA as well, and view mode
// refuses both before a level is asked.
bool TInmateRecord::RightToChangeStands() const
{
    const TdtmHoldmark &m = m_module;
    const bool released = !IsCurrent() || m.xbIsRelease;
    return !m.xbViewMode && AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("RUN")) == kFull &&
           (!released || AccessLevel(QStringLiteral("HOLDMARK"), QStringLiteral("EDIT_RELEASED")) == kFull);
}

// Unlike SaveBooking this writes no log row and reports by exception: EHoldmarkError when the
// right is gone, thrown before the post. A row not in edit returns at once, without the right
// being asked.
void TInmateRecord::PostBooking()
{
    plat::Dataset &row = Booking();
    if (!row.isEditing()) return;
    plat::Transaction transaction(*m_module.dbJAIL);
    if (!RightToChangeStands()) throw EHoldmarkError(kRightGone);
    row.post();
    transaction.commit();
}

// Value gives an empty text when no row is open, so a required jurisdiction then counts as missing
// too.
bool TInmateRecord::JurisdictionMissing() const
{
    return BookingIniProvider::GetJurisdictionIsRequired() && Value(QStringLiteral("JURISDICTION")).toString().trimmed().isEmpty();
}

bool TInmateRecord::StatusMissing() const
{
    return BookingIniProvider::GetInmateStatusIsRequired() && Value(QStringLiteral("INMATESTATUS")).toString().trimmed().isEmpty();
}

// The list is also empty when Security says that the required fields are not checked, so empty
// does not prove that both values are filled.
QStringList TInmateRecord::MissingRequiredValues() const
{
    QStringList missing;
    if (!Security().RequiredFieldsChecked()) return missing;
    if (JurisdictionMissing()) missing << QStringLiteral("Inmate Jurisdiction is required.");
    if (StatusMissing()) missing << QStringLiteral("Inmate Status is required.");
    return missing;
}

// Both endings take the cases guard off, even when a step fails. For a current booking the two
// rows in the loop are the same table, and the second pass finds the edit cancelled already.
void TInmateRecord::CloseRecord()
{
    TdtmHoldmark &m = m_module;
    HoldmarkProgressWindow progress(m.HoldmarkProgress);
    try {
        progress.Show(QStringLiteral("Please wait. Interrupting this process may cause errors."), 10, 1);
        // Unsaved changes of the booking in view are dropped (saving is a
        // command of its own); a released booking's are dropped as well, so
        // they never ride along with the next save of another booking.
        for (plat::Dataset *row : {&Booking(), static_cast<plat::Dataset *>(m.tblHoldmark)})
            if (row->isEditing()) row->cancel();
        progress.StepIt();
        if (!m.xbViewMode && !m.xsHMNO.isEmpty()) Sentencing().UpdateWeekenderStatus(m.xsHMNO);
        progress.StepIt();
        m.xcBONJUDAMOUNTTOTAL = m.xcBONLEOAMOUNTTOTAL = m.xcBONDAMOUNTSTOTAL = plat::Money();
        progress.StepIt();
        if (!m.xbIsRelease && !m.xbViewMode && m.qryHoldmark_MainGrid->isActive()) RefreshDataSet(*m.qryHoldmark_MainGrid);
    } catch (const std::exception &e) {
        progress.Close();
        RestoreCasesBeforeEdit();
        // Errors that isPlainError accepts go on unchanged; others are wrapped with the procedure
        // name. The cleanup stands above because both ways leave the method.
        if (plat::Uncaught::isPlainError(e)) throw;
        throw EHoldmarkError(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.FormClose"));
    }
    progress.Close();
    RestoreCasesBeforeEdit();
}

// The test table is opened to learn whether there is a test to offer, and it is closed on both
// endings, even if it was open before the call.
void TInmateRecord::SuicideTest()
{
    TdtmHoldmark &m = m_module;
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    plat::Dataset &tests = *dtmJAILCFG->tblCFGSUICTEST;
    try {
        if (!tests.isActive()) tests.open();
        tests.first();
        if (tests.isEmpty()) {
            plat::Prompt::current().warning(QStringLiteral("No questionaries have been setup. Please contact your Supervisor."));
        } else {
            const TBookingNeighbours &n = BookingNeighbours();
            // The link itself is part of the condition: without ViewSuicideTestOptions the button
            // would have nothing to start.
            const bool offerNew = m.xsHMAccessLevel == u"FA" && !m.xbIsRelease && IsCurrent() && !m.xbViewMode && n.ViewSuicideTestOptions;
            QStringList buttons{QStringLiteral("Cancel")};
            if (offerNew) buttons << QStringLiteral("New Suicide Test");
            buttons << QStringLiteral("View Previous Test Results");
            const int answer = plat::Prompt::current().choose(plat::MessageKind::Confirmation, QStringLiteral("Suicide Test Options"),
                                                              QStringLiteral("View Previous Results or start a New Test from a template?"),
                                                              buttons, 1);
            // Answers follow the button order from 1, which is Cancel and does nothing. With a new
            // test on offer, 2 starts it and 3 shows earlier results; without it the list is one
            // shorter and 2 shows them.
            if (offerNew && answer == 2) n.ViewSuicideTestOptions(true);
            else if (answer > 1 && n.ViewSuicidalQuestions) n.ViewSuicidalQuestions(0, false);
        }
    } catch (const std::exception &e) {
        if (tests.isActive()) tests.close();
        if (plat::Uncaught::isPlainError(e)) throw;
        throw plat::DbError(hmsupport::messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.actSuicideTestExecute"));
    }
    if (tests.isActive()) tests.close();
}
