/*
 * Carries out the view, add, delete and change commands on the child lists of an inmate record,
 * driven by one static table. A table row ties a list to an enabled rule and to a sequence of
 * steps; Enabled decides whether it may run, Why tells what stands in the way, and Run checks
 * again and performs the steps in order until one returns false. The rules see just a
 * TChildRecordState, a snapshot of flags, rights and the list's current row. The steps work on the
 * module's shared datasets and database and through the host's callbacks; a command whose window
 * the host lacks is disabled.
 */
#include "recordview/ChildRecordActions.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/DisabledReason.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"
#include "recordview/KeepFromList.h"
#include "recordview/RecordListLooks.h"

#include <QScopeGuard>

const QString TChildRecordActions::NoRecordsToView = QStringLiteral("There are no records available to view.");

namespace {

using S = TChildRecordState;
using Step = TChildStep;

bool full(const QString &level) { return S::Full(level); }

// --- the enabled rules
bool always(const S &) { return true; }
// No HasRow test is needed here: State leaves CaseViewable false for an empty list.
bool viewCase(const S &s) { return s.CaseViewable; }
// Cases: not view only, the case right and the booking level, and for a
// released booking EDIT_RELEASED too.
bool changeCases(const S &s, const QString &right)
{
    return !s.ViewMode && full(right) && full(s.Module) && (!s.Released || full(s.EditReleased));
}
bool deleteCase(const S &s) { return changeCases(s, s.DeleteCases); }
// Shared by adding and deleting, so an empty list does not disable the deletion; DeleteEvent deals
// with that case itself.
bool changeEvents(const S &s) { return full(s.Incidents) && full(s.Module) && s.Editable(); }
bool changeMoves(const S &s) { return full(s.Transportation) && full(s.Module) && s.Editable(); }
bool viewScreening(const S &s) { return full(s.ViewScreening) && s.Editable() && s.HasRow; }
bool addScreening(const S &s) { return full(s.AddScreening) && full(s.Module) && s.Editable(); }
bool deleteScreening(const S &s) { return full(s.DeleteScreening) && full(s.Module) && s.Editable() && s.HasRow; }
bool viewProperty(const S &s) { return full(s.ViewProperty) && s.HasRow; }
bool addProperty(const S &s) { return full(s.AddProperty) && full(s.Module) && s.Editable(); }
bool deleteProperty(const S &s) { return full(s.DeleteProperty) && full(s.Module) && s.Editable() && s.HasRow; }
// The rule gets no HasRow. An empty victims list is caught later, by victimToView.
bool viewVictim(const S &s) { return recordlooks::VictimViewEnabled(s.ViewVictim, s.ViewJuvenile, s.CurrentIsJuvenile); }
bool changeReturned(const S &s) { return full(s.AddProperty) && s.Editable() && s.HasRow; }
// The keep-from list: viewed exactly while it has an entry; added to and
// deleted from with the right and the booking level, never while the record
// is shown for viewing only (a released booking's list stays open to change).
bool keepFromRows(const S &s) { return s.HasRow; }
bool addKeepFrom(const S &s) { return full(s.AddKeepFrom) && full(s.Module) && !s.ViewMode && (!s.Released || full(s.EditReleased)); }
bool deleteKeepFrom(const S &s) { return full(s.DeleteKeepFrom) && full(s.Module) && !s.ViewMode && s.HasRow; }
bool viewVisitor(const S &s) { return s.HasRow; }
// A booking under a visit restriction gets no new visitors.
bool addVisitor(const S &s) { return full(s.AddVisitors) && full(s.Module) && s.Editable() && s.AllowVisit; }
// Visiting is the ACTIVE flag of the current row and costs nothing to read. Past visits need a
// look in the visit log, so they are checked when the command runs and not in this rule.
bool deleteVisitor(const S &s) { return full(s.DeleteVisitors) && full(s.Module) && s.Editable() && s.HasRow && !s.Visiting; }

// Trimmed so that a column holding just blanks counts as empty; DeleteEvent tells a copy from an
// original event by such a test.
QString text(const plat::Dataset &row, const char *field) { return row.fieldByName(QLatin1String(field)).asString().trimmed(); }

// A null pointer, a closed query and an empty one all mean "no row". The order matters: the
// pointer is tested before it is used, so a host without an incident list can be passed straight
// in.
bool hasRow(const plat::Dataset *list) { return list && list->isActive() && !list->isEmpty(); }

// --- the operations
bool addEvent(TChildRecordActions &a) { return a.Module().AddEventRec(); }
// The module's answer is the step's result: on false Run stops, and a screening that was not added
// gets neither a log row nor a detail window.
bool addScreeningRow(TChildRecordActions &a) { return a.Module().AddMedScreeningRec(); }
bool addPropertyRow(TChildRecordActions &a) { return a.Module().AddPropertyRec(); }
bool deleteMove(TChildRecordActions &a) { return a.Module().DeleteTransportationRec(); }
bool deleteScreeningRow(TChildRecordActions &a) { return a.Module().DeleteMedScreeningRec(); }
bool deletePropertyRow(TChildRecordActions &a) { return a.Module().DeletePropertyRec(); }

bool deleteCaseRow(TChildRecordActions &a)
{
    // The three bond totals are reset before the deletion is tried, so they stay reset even when
    // DeleteCaseRecord returns false.
    TdtmHoldmark &m = a.Module();
    // The totals are worked out again when the list is shown next.
    m.xcBONJUDAMOUNTTOTAL = m.xcBONLEOAMOUNTTOTAL = m.xcBONDAMOUNTSTOTAL = plat::Money();
    const QString caseNo = hasRow(m.qryCases) ? m.qryCases->fieldByName(QStringLiteral("CASENO")).asString() : QString();
    return m.DeleteCaseRecord(m.xsHMNO, caseNo);
}

bool deleteEvent(TChildRecordActions &a)
{
    a.DeleteEvent();
    // True also when DeleteEvent refused or the officer said No. No step follows this one in the
    // table, so nothing runs on the strength of that answer.
    return true;
}

bool changeReturnedStatus(TChildRecordActions &a)
{
    a.ChangeReturnedStatus();
    return true;
}

bool deleteIssued(TChildRecordActions &a)
{
    a.DeleteIssuedProperty();
    return true;
}

bool viewIncident(TChildRecordActions &a)
{
    a.ViewIncident();
    return true;
}

bool addVisitorRow(TChildRecordActions &a)
{
    a.AddVisitor();
    return true;
}

// A visitor who visited stays, for the visit log's sake.
const QString kVisitorHasVisited = QStringLiteral("This visitor has visited in the past and can't be deleted due to historical logs.");

// Asked before the question and again inside the deletion's transaction.
bool visitorHasNoVisits(TdtmHoldmark &m, const QString &VisitorNo)
{
    if (!m.InmateVisitorsHadVisitationLogs(m.xsHMNO, VisitorNo)) return true;
    // The officer is told here, so both callers need just stop on false.
    plat::Prompt::current().information(kVisitorHasVisited);
    return false;
}

bool visitorWithoutVisits(TChildRecordActions &a)
{
    // The current row is read without a test because the rule deleteVisitor demands HasRow, and
    // Run asks the rule right before the steps.
    return visitorHasNoVisits(a.Module(), a.Module().qryVisit->fieldByName(QStringLiteral("VVORNID")).asString());
}

bool deleteVisitorRow(TChildRecordActions &a) { return a.DeleteVisitor(); }

// The issued-property item shown: saved, its row is posted and read again;
// otherwise its changes are dropped.
bool editIssued(TChildRecordActions &a)
{
    plat::Dataset &issued = *a.Module().qryHMIssuedProp;
    bool saved = false;
    try {
        saved = a.Host().EditIssuedProperty();
    } catch (...) {
        // An exception out of the window must not leave the shared dataset in edit mode, so the
        // change is dropped before the exception goes on.
        hmsupport::cancelQuietly(&issued);
        throw;
    }
    if (!saved) {
        // The window may close without having begun an edit, hence the test. Closing without
        // saving still counts as a finished command, so the step returns true.
        if (issued.isEditing()) issued.cancel();
        return true;
    }
    // The window may have posted the row itself; a post is made here just when the edit is still
    // open. The refresh then shows the row as the database holds it.
    if (issued.isEditing()) issued.post();
    RefreshDataSet(issued);
    return true;
}

bool addIssued(TChildRecordActions &a)
{
    a.Host().AddIssuedProperty();
    return true;
}

// An empty list of deleted keep-from entries is told. An entry is viewed
// whether or not it names a booking: one written for a person the index
// knew before he was booked has none.
bool keepFromToView(TChildRecordActions &a)
{
    // This step stands before the log step in the table, so an empty list leaves no "View Keep
    // From Record" row in the log.
    if (hasRow(a.Module().qryDeletedKeepFrom)) return true;
    plat::Prompt::current().information(TChildRecordActions::NoRecordsToView);
    return false;
}

// An empty keep-from list is told; every entry of it is viewed, with or without a booking.
bool keepFromEntryToView(TChildRecordActions &a)
{
    if (hasRow(a.Module().qryKpFrom)) return true;
    plat::Prompt::current().information(TChildRecordActions::NoRecordsToView);
    return false;
}

// The entry in the keep-from window, to change only with the booking level "FA".
bool viewKeepFromEntry(TChildRecordActions &a)
{
    const TdtmHoldmark &m = a.Module();
    // The window gets the entry's key and not the dataset; the refresh step after it brings a
    // change made there into the list.
    a.Host().ViewKeepFrom(m.qryKpFrom->fieldByName(QStringLiteral("UNIQUEKEY")).asString(), !full(m.xsHMAccessLevel));
    return true;
}

bool addKeepFromPerson(TChildRecordActions &a)
{
    // This step and keepFromAdded work on separate short-lived TKeepFromList objects, with the log
    // step between them. Nothing stored in the first object reaches the second.
    TKeepFromList(a.Record()).AddKeepFrom();
    return true;
}

bool keepFromAdded(TChildRecordActions &a)
{
    TKeepFromList(a.Record()).KeepFromAdded();
    return true;
}

// The table gives this command no question, log or refresh step, so the result of DeleteKeepFrom
// is also the result of Run.
bool deleteKeepFromEntry(TChildRecordActions &a) { return TKeepFromList(a.Record(), a.Host().ShowBusy).DeleteKeepFrom(); }

bool viewKeepFrom(TChildRecordActions &a)
{
    a.Host().ViewDeletedKeepFrom(a.Module().qryDeletedKeepFrom->fieldByName(QStringLiteral("UniqueKey")).asString());
    return true;
}

// The officer-log entry of the current row; an empty list is told. The log
// row follows either way.
bool viewOfficerLog(TChildRecordActions &a)
{
    const plat::Dataset *list = a.Module().qryJL_HM_XRef;
    if (hasRow(list)) a.Host().ViewOfficerLog(list->fieldByName(QStringLiteral("JAILOGNO")).asString());
    else plat::Prompt::current().information(TChildRecordActions::NoRecordsToView);
    // For an empty list Key3Of returns an empty string, so the log row that follows carries no
    // officer-log number.
    return true;
}

// An empty victims list is told.
bool victimToView(TChildRecordActions &a)
{
    // The enabled rule does not look at HasRow, so this is where an empty list stops the command,
    // before the detail window is opened.
    if (hasRow(a.Module().qryVictims)) return true;
    plat::Prompt::current().information(TChildRecordActions::NoRecordsToView);
    return false;
}

// These predicates fill NeedsHost in the table. A callback the host did not set makes Enabled
// return false, so the step can later call it without a test.
bool needsIssuedWindow(const TChildRecordHost &h) { return static_cast<bool>(h.EditIssuedProperty); }
bool needsAddIssuedWindow(const TChildRecordHost &h) { return static_cast<bool>(h.AddIssuedProperty); }
bool needsKeepFromWindow(const TChildRecordHost &h) { return static_cast<bool>(h.ViewDeletedKeepFrom); }
bool needsKeepFromEntryWindow(const TChildRecordHost &h) { return static_cast<bool>(h.ViewKeepFrom); }
bool needsOfficerLogWindow(const TChildRecordHost &h) { return static_cast<bool>(h.ViewOfficerLog); }
// Here the host supplies the dataset itself, which ListOf also returns for the incidents; without
// it there is nothing to view.
bool needsIncidentList(const TChildRecordHost &h) { return h.IncidentList != nullptr; }

// DeleteEvent puts this question itself, and just for an original event. The deletion of a copy
// touches one inmate's rows and goes ahead without it, which is why the table row has no Ask step.
const char *const kDeletePrimaryEvent =
    "Deleting the original inmate event will result in all inmates events \r\nbeing deleted.  Do you want to continue? ";

} // namespace

// The order of the steps in a row is part of its meaning. The log step takes its key from the
// list's current row, so deletions with a log step write it before the row goes, while added
// events and screenings are logged after the add, from the list as the add left it. Moving a step
// changes which key is logged, or whether a log row is written when a later step returns false.
const QList<TChildRecordAction> &TChildRecordActions::Table()
{
    using L = TChildList;
    using C = TChildCommand;
    // Built once, at the first call, and constant from then on. Find and RowsOf hand out pointers
    // into it, which stay valid because the list is static and not changed.
    static const QList<TChildRecordAction> table{
        // --- cases (adding is the Cases tab's own, with its first-appearance movement)
        {"actViewCases", L::Cases, C::View, "View Record", viewCase, nullptr,
         {Step::LogRow(etView, "HMCASE", "View Case Record", "CASENO"), Step::Detail(false)}, {}},
        {"actDeleteCases", L::Cases, C::Delete, "&Delete Record", deleteCase, nullptr,
         {Step::LogRow(etDelete, "HMCASE", "Delete Case Record", "CASENO"), Step::Call(deleteCaseRow)}, {}},

        // --- events
        {"actViewEvent", L::Events, C::View, "View Record", always, nullptr,
         {Step::Detail(false), Step::LogRow(etView, "HMEVENT", "View Event Record", "EVENTNO")}, {}},
        {"actAddEvent", L::Events, C::Add, "&Add Record", changeEvents, "Add new EVENT record?",
         {Step::Call(addEvent), Step::LogRow(etAdd, "HMEVENT", "Add Event Record", "EVENTNO"), Step::Detail(true)}, {}},
        {"actDeleteEvent", L::Events, C::Delete, "&Delete Record", changeEvents, kDeletePrimaryEvent,
         {Step::LogRow(etDelete, "HMEVENT", "Delete Event Record", "EVENTNO"), Step::Call(deleteEvent)}, {}},

        // --- movements (the transportation frame makes a new movement itself)
        {"actViewMove", L::Movements, C::View, "View Record", always, nullptr,
         {Step::Detail(false), Step::LogRow(etView, "HMMOVE", "View Move Record", "MOVENO")}, {}},
        {"actAddMove", L::Movements, C::Add, "&Add Record", changeMoves, nullptr,
         {Step::LogRow(etAdd, "HMMOVE", "Add Move Record", "MOVENO"), Step::Detail(true)}, {}},
        {"actDeleteMove", L::Movements, C::Delete, "&Delete Record", changeMoves,
         "Are you sure you want to delete the selected Movement \r\nRecord?",
         {Step::LogRow(etDelete, "HMMOVE", "Delete Move Record", "MOVENO"), Step::Call(deleteMove)}, {}},

        // --- medical screenings
        {"actViewMedicalScreening", L::MedicalScreenings, C::View, "View Record", viewScreening, nullptr,
         {Step::LogRow(etView, "HMMEDI", "View Medical Screening Record", "MEDICALNO"), Step::Detail(false)}, {}},
        {"actAddMedicalScreening", L::MedicalScreenings, C::Add, "&Add Record", addScreening, "Add new MEDICAL record?",
         {Step::Call(addScreeningRow), Step::LogRow(etAdd, "HMMEDI", "Add Medical Screening Record", "MEDICALNO"), Step::Detail(true)}, {}},
        {"actDeleteMedicalScreening", L::MedicalScreenings, C::Delete, "&Delete Record", deleteScreening,
         "Are you sure you want to delete selected Medical Screening \r\nRecord ?",
         {Step::LogRow(etDelete, "HMMEDI", "Delete Medical Screening Record", "MEDICALNO"), Step::Call(deleteScreeningRow)}, {}},

        // --- inmate property
        {"actViewProperty", L::Property, C::View, "View Record", viewProperty, nullptr,
         {Step::RefreshList(), Step::Detail(false), Step::LogRow(etView, "HMIPROP", "View Property Record", "PROPERTYNO")}, {}},
        {"actAddProperty", L::Property, C::Add, "&Add Record", addProperty, "Add new PROPERTY record?",
         {Step::LogRow(etAdd, "HMIPROP", "Add Property Record", "PROPERTYNO"), Step::Call(addPropertyRow), Step::Detail(true)}, {}},
        {"actDeleteProperty", L::Property, C::Delete, "&Delete Record", deleteProperty,
         "Are you sure you want to delete the selected Property \r\nRecord?",
         {Step::LogRow(etDelete, "HMIPROP", "Delete Property Record", "PROPERTYNO"), Step::Call(deletePropertyRow)}, {}},

        // --- issued property
        {"actViewIssuedProperty", L::IssuedProperty, C::View, "&View Record", viewProperty, nullptr,
         {Step::RefreshList(), Step::LogRow(etView, "HMISSUEDPROP", "View Issued Property Record"), Step::Show(editIssued)},
         needsIssuedWindow},
        {"actAddIssuedProperty", L::IssuedProperty, C::Add, "&Add Record", addProperty, nullptr,
         {Step::LogRow(etAdd, "HMISSUEDPROP", "Add Issued Property Record"), Step::Show(addIssued), Step::RefreshList()},
         needsAddIssuedWindow},
        {"actDeleteIssuedProperty", L::IssuedProperty, C::Delete, "&Delete Record", deleteProperty,
         "Are you sure you want to delete the issued property record?",
         {Step::LogRow(etDelete, "HMISSUEDPROP", "Delete Issued Property Record"), Step::Ask(), Step::Call(deleteIssued)}, {}},
        {"actChangeReturnedStatus", L::IssuedProperty, C::Other, "Change Returned Status", changeReturned, nullptr,
         {Step::Call(changeReturnedStatus)}, {}},

        // --- the keep-from list (a deletion takes the mirror entry along, in one transaction)
        {"actViewKeepFromRec", L::KeepFrom, C::View, "&View Record", keepFromRows, nullptr,
         {Step::Call(keepFromEntryToView), Step::LogRow(etView, "HMKPFROM", "View Keep From Record", "KPF_BOOKNO"),
          Step::Show(viewKeepFromEntry), Step::RefreshList()},
         needsKeepFromEntryWindow},
        {"actAddKeepFrom", L::KeepFrom, C::Add, "Add Record", addKeepFrom, nullptr,
         {Step::Call(addKeepFromPerson), Step::LogRow(etAdd, "HMKPFROM", "Add Keep From Record", "KPF_BOOKNO"), Step::Call(keepFromAdded)},
         {}},
        {"actDeleteKeepFrom", L::KeepFrom, C::Delete, "Delete Record", deleteKeepFrom, nullptr, {Step::Call(deleteKeepFromEntry)}, {}},
        // --- visitors (the detail window logs the view; a delete asks first, and its log row commits with it)
        {"actViewVisitor", L::Visitors, C::View, "View Record", viewVisitor, nullptr, {Step::Detail(false)}, {}},
        {"actAddVisitor", L::Visitors, C::Add, "&Add Record", addVisitor, nullptr,
         {Step::LogRow(etAdd, "HMVISIT", "Add Visitor Record", "VVORNID"), Step::Call(addVisitorRow)}, {}},
        {"actDeleteVisitor", L::Visitors, C::Delete, "&Delete Record", deleteVisitor, "Are You Sure?",
         {Step::Call(visitorWithoutVisits), Step::Ask(), Step::Call(deleteVisitorRow)}, {}},

        // --- incidents, deleted keep-from entries and the related officer log: viewed only
        {"actViewIncident", L::Incidents, C::View, "View Record", always, nullptr, {Step::Call(viewIncident)}, needsIncidentList},
        {"actViewDeletedKeepFrom", L::DeletedKeepFrom, C::View, "View Record", always, nullptr,
         {Step::Call(keepFromToView), Step::LogRow(etView, "HMKPFROM", "View Keep From Record", "KPF_BOOKNO"), Step::Show(viewKeepFrom),
          Step::RefreshList()},
         needsKeepFromWindow},
        {"actViewOfficerLog", L::OfficerLog, C::View, "View Record", always, nullptr,
         {Step::Show(viewOfficerLog), Step::LogRow(etView, "JL_HM_XREF", "View Related Officer Log Record", "JAILOGNO")},
         needsOfficerLogWindow},
        {"acViewVictimRec", L::Victims, C::View, "View Record", viewVictim, nullptr, {Step::Call(victimToView), Step::Detail(false)}, {}},
    };
    return table;
}

// The name must match exactly, upper and lower case included; an unknown name gives nullptr, which
// the caller has to test before using the row.
const TChildRecordAction *TChildRecordActions::Find(const QString &Name)
{
    for (const TChildRecordAction &row : Table())
        if (Name == QLatin1String(row.Name)) return &row;
    return nullptr;
}

QList<const TChildRecordAction *> TChildRecordActions::RowsOf(TChildList List)
{
    // The rows keep the table's order, so moving an entry in the table also moves it for the
    // callers of this method. The pointers refer to the static table and are not the caller's to
    // delete.
    QList<const TChildRecordAction *> rows;
    for (const TChildRecordAction &row : Table())
        if (row.List == List) rows << &row;
    return rows;
}

// Translates a list into the tab constant the host's detail callbacks expect. The lists that fall
// to -1, such as issued property and incidents, have no Detail step in the table, so -1 does not
// reach the host. A new row with a Detail step needs its list named here.
int TChildRecordActions::DetailKind(TChildList List)
{
    switch (List) {
    case TChildList::Property: return tabProperty;
    case TChildList::MedicalScreenings: return tabMedicalScreening;
    case TChildList::Visitors: return tabVisitors;
    case TChildList::Cases: return tabCases;
    case TChildList::Events: return tabEvents;
    case TChildList::Movements: return tabTransportation;
    case TChildList::Victims: return tabAllVictims;
    default: return -1;
    }
}

TChildRecordActions::TChildRecordActions(TInmateRecord &Record, TChildRecordHost Host) : m_record(Record), m_host(std::move(Host)) {}

TdtmHoldmark &TChildRecordActions::Module() const { return m_record.Module(); }

plat::Dataset *TChildRecordActions::ListOf(TChildList List) const
{
    TdtmHoldmark &m = Module();
    // No default branch, so a compiler can warn when a new list is not handled. The result can be
    // null, since the incident list belongs to the host; callers test it, mostly through hasRow.
    switch (List) {
    case TChildList::Cases: return m.qryCases;
    case TChildList::Events: return m.qryEvent;
    case TChildList::Movements: return m.qryHMMove;
    case TChildList::MedicalScreenings: return m.qryMedical;
    case TChildList::Property: return m.qryProperty;
    case TChildList::IssuedProperty: return m.qryHMIssuedProp;
    case TChildList::Visitors: return m.qryVisit;
    case TChildList::Incidents: return m_host.IncidentList;
    case TChildList::KeepFrom: return m.qryKpFrom;
    case TChildList::DeletedKeepFrom: return m.qryDeletedKeepFrom;
    case TChildList::OfficerLog: return m.qryJL_HM_XRef;
    case TChildList::Victims: return m.qryVictims;
    }
    return nullptr;
}

// Takes a fresh snapshot at each call, so a rule judges the row that is current now and not the
// one that was current when a button was last painted.
TChildRecordState TChildRecordActions::State(TChildList List) const
{
    const TdtmHoldmark &m = Module();
    TChildRecordState s;
    s.ViewMode = m.xbViewMode;
    s.Released = m.xbIsRelease;
    const plat::Dataset *list = ListOf(List);
    // Must come before the tests below, which use the list pointer just when HasRow is true. For
    // example, a case with SEAL set and an officer without the sealed right gives CaseViewable
    // false and the view is disabled; with SEAL not set the right is not even asked.
    s.HasRow = hasRow(list);
    // A sealed case is shown only to an officer with VIEW_SEALED.
    s.CaseViewable = List == TChildList::Cases && s.HasRow &&
                     (!list->fieldByName(QStringLiteral("SEAL")).asBoolean() || JailPermissionsReader::HasViewSealedFullAccess());
    // ALLOWVISIT belongs to the booking and is read from the record, even when the list is empty;
    // ACTIVE belongs to the visitor in the current row.
    if (List == TChildList::Visitors) {
        s.AllowVisit = m_record.Flag(QStringLiteral("ALLOWVISIT"));
        s.Visiting = s.HasRow && list->fieldByName(QStringLiteral("ACTIVE")).asBoolean();
    }
    s.Module = m.xsHMAccessLevel;
    s.Incidents = m.xsHMINSIDAccessLevel;
    s.Transportation = m.xsHMTRANSAccessLevel;
    s.AddEditCases = m.xsAdd_EditCasesAccess;
    s.DeleteCases = m.xsDeleteCasesAccess;
    s.EditReleased = m.xsEditReleasedInmate;
    s.AddProperty = m.xsAddProperty;
    s.DeleteProperty = m.xsDeleteProperty;
    s.ViewProperty = m.xsViewProperty;
    s.ReleaseProperty = m.xsReleaseProperty;
    s.AddScreening = m.xsAddMedicalScreening;
    s.DeleteScreening = m.xsDeleteMedicalScreening;
    s.ViewScreening = m.xsViewMedicalScreening;
    s.AddVisitors = m.xsAddVisitorsAccess;
    s.DeleteVisitors = m.xsDeleteVisitorsAccess;
    s.AddKeepFrom = m.xsAddKeepFromAccess;
    s.DeleteKeepFrom = m.xsDeleteKeepFromAccess;
    s.ViewVictim = m.xsViewVictimAccessLevel;
    s.ViewJuvenile = m.xsHMViewJuvenileInfoAccessLevel;
    if (List == TChildList::Victims && s.HasRow) {
        // The rule swallows what it cannot read: no juvenile flag, no juvenile.
        const plat::Field *juvenile = list->findField(QStringLiteral("IsJuvenile"));
        s.CurrentIsJuvenile = juvenile && juvenile->asBoolean();
    }
    return s;
}

bool TChildRecordActions::Enabled(const TChildRecordAction &Row) const
{
    // What the host can show is settled before the rule is asked, so no right enables a command
    // that would have no window to open.
    if (Row.NeedsHost && !Row.NeedsHost(m_host)) return false;
    for (const TChildStep &step : Row.Steps) {
        if (step.What != TChildStep::Details) continue;
        // ViewDetails is required for a row with a Detail step, while HasDetails is optional: a
        // host that leaves it unset is taken to show every kind. For a case row HasDetails is
        // asked with tabCases, and a false answer disables the command.
        if (!m_host.ViewDetails || (m_host.HasDetails && !m_host.HasDetails(DetailKind(Row.List)))) return false;
    }
    return Row.Enabled(State(Row.List));
}

QString TChildRecordActions::Why(const TChildRecordAction &Row) const
{
    if (Enabled(Row)) return {};
    if (Row.NeedsHost && !Row.NeedsHost(m_host)) return QStringLiteral("This program has no window for it.");
    // Each reason below joins a condition read from this snapshot, a change that lifts it and the
    // text to tell. That works because a rule depends on the state alone: it can be asked about a
    // changed state without touching the record or the module.
    const TChildRecordState now = State(Row.List);
    const auto allRights = [](TChildRecordState &s) {
        // A new access level in TChildRecordState has to be added to this list. One left out would
        // keep its old value when the rights are lifted, and a command held back by it would still
        // look disabled for another cause.
        for (QString *level : {&s.Module, &s.Incidents, &s.Transportation, &s.AddEditCases, &s.DeleteCases, &s.EditReleased, &s.AddProperty,
                               &s.DeleteProperty, &s.ViewProperty, &s.ReleaseProperty, &s.AddScreening, &s.DeleteScreening,
                               &s.ViewScreening, &s.AddVisitors, &s.DeleteVisitors, &s.AddKeepFrom, &s.DeleteKeepFrom, &s.ViewVictim,
                               &s.ViewJuvenile})
            *level = QStringLiteral("FA");
    };
    // In the order they are told.
    return FirstDisabledReason<TChildRecordState>(
        now, Row.Enabled,
        {
            {now.ViewMode, [](TChildRecordState &s) { s.ViewMode = false; }, "The booking is shown for viewing only."},
            {now.Released, [](TChildRecordState &s) { s.Released = false; }, "The booking is released."},
            {!now.HasRow, [](TChildRecordState &s) { s.HasRow = true; }, "The list has no record."},
            {!now.AllowVisit, [](TChildRecordState &s) { s.AllowVisit = true; }, "Visits are not allowed for this inmate (Classification tab, Specials)."},
            {now.Visiting, [](TChildRecordState &s) { s.Visiting = false; }, "The visitor is visiting now."},
            {!now.CaseViewable, [](TChildRecordState &s) { s.CaseViewable = true; }, "The case is sealed."},
            {true, allRights, "Your login does not have the right for it."},
        });
}

bool TChildRecordActions::Run(const TChildRecordAction &Row)
{
    // The state may have changed since the caller last asked, and the steps rely on what Enabled
    // checked, such as a current row or a callback that is set.
    if (!Enabled(Row)) return false;
    // The first false ends the command, and no transaction spans the steps: what earlier steps
    // wrote stays. When a visitor is to be deleted and the officer answers No, the check for
    // visits has run, the deletion does not, and Run returns false.
    for (const TChildStep &step : Row.Steps)
        if (!RunStep(Row, step)) return false;
    return true;
}

QString TChildRecordActions::Key3Of(TChildList List, const char *Column) const
{
    const plat::Dataset *list = ListOf(List);
    // A row without a key column, as for issued property, or a list without a current row logs an
    // empty key instead of failing; so does a column the query does not have.
    if (!Column || !hasRow(list)) return {};
    const plat::Field *field = list->findField(QLatin1String(Column));
    return field ? field->asString().trimmed() : QString();
}

bool TChildRecordActions::RunStep(const TChildRecordAction &Row, const TChildStep &Step)
{
    TdtmHoldmark &m = Module();
    switch (Step.What) {
    case TChildStep::Log: {
        plat::BusyCursor busy;
        // The booking and person come from the record in view, the key from the list's current
        // row, the rest from the table. Deleting a case thus logs its CASENO with "Delete Case
        // Record", HMCASE and etDelete.
        m.WriteHoldmarkTransLog(m_record.Value(QStringLiteral("BOOKNO")).toString(), m_record.Value(QStringLiteral("VORNID")).toString(),
                                Key3Of(Row.List, Step.Key3), QLatin1String(Step.Note), QLatin1String(Step.Table), Step.Event);
        return true;
    }
    case TChildStep::Refresh:
        // A list that is missing or closed is left as it is; the step does not open a query that
        // was not shown yet.
        if (plat::Dataset *list = ListOf(Row.List); list && list->isActive()) RefreshDataSet(*list);
        return true;
    // A No returns false, which makes Run stop before the steps that follow.
    case TChildStep::Confirm: return plat::Prompt::current().confirm(QLatin1String(Row.Confirmation));
    case TChildStep::Operation:
    // Both kinds run the same way; the function's answer decides whether Run goes on.
    case TChildStep::Window: return Step.Run(*this);
    case TChildStep::Details: {
        if (Row.List != TChildList::Cases) {
            // Called without a test because Enabled already made sure that ViewDetails is set and,
            // where HasDetails exists, that it accepts this kind.
            m_host.ViewDetails(DetailKind(Row.List), Step.Add);
            return true;
        }
        // The case frame edits the case with the module's own handler; the
        // list's guard comes back however the frame ends.
        const bool guarded = m_record.CasesGuardInstalled();
        // Taken off and put back just when it was installed, so that a record without the guard
        // does not come out of the window with one.
        if (guarded) m_record.RestoreCasesBeforeEdit();
        const auto guardAgain = qScopeGuard([this, guarded] {
            if (guarded) m_record.InstallCasesGuard();
        });
        m_host.ViewDetails(DetailKind(Row.List), Step.Add);
        return true;
    }
    }
    return true;
}

// ---------------------------------------------------------------- operations

void TChildRecordActions::DeleteEvent()
{
    // There are two roads. An event with LINK_TO_HMEVNPER filled is a copy and is deleted for this
    // inmate alone; an empty link marks an original, which takes its copies, incidents and person
    // rows along after a Yes.
    TdtmHoldmark &m = Module();
    plat::Dataset &events = *m.qryEvent;
    // The list shows what the database holds afterwards, whatever happened.
    const auto readAgain = qScopeGuard([&events] {
        // This runs in a destructor, where an escaping exception would end the program, so a
        // failed refresh is swallowed. Being declared before the transactions, the guard runs
        // after they are closed and reads their outcome.
        try {
            if (events.isActive()) RefreshDataSet(events);
        } catch (...) {
        }
    });
    // Asked of dtmAccess at each call and not taken from the levels the module holds, so the later
    // calls can notice a right withdrawn in the meantime. Without dtmAccess there is no right.
    const auto deleteRight = [] {
        const QString login = dtmAccess ? dtmAccess->UserName().trimmed() : QString();
        return dtmAccess &&
               dtmAccess->GetAccessLevel(login, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("HMDELETEEVENTS")) == u"FA";
    };
    const auto refuse = [] { plat::Prompt::current().warning(QStringLiteral("You do not have access rights to delete events.")); };
    if (!deleteRight()) {
        refuse();
        return;
    }
    if (!hasRow(&events)) {
        // The module tells that there is nothing to delete.
        m.DeleteEventRec();
        return;
    }
    const QString link = text(events, "LINK_TO_HMEVNPER");
    if (!link.isEmpty()) {
        // A copy made for this inmate by another inmate's event: this
        // inmate's persons of that event go with the copy, or nothing does.
        const plat::ParamList ofInmate{{QStringLiteral("EventKey"), link}, {QStringLiteral("VORNID"), text(events, "VORNID")}};
        plat::Transaction transaction(*m.dbJAIL);
        // The right is asked again inside the deletion.
        if (!deleteRight()) {
            transaction.rollback();
            refuse();
            return;
        }
        // The event key alone is shared by all inmates of the event, so PERVORNID must limit the
        // deletion. With link E1 and person 7, the rows of E1 for person 7 go and those for person
        // 8 stay.
        m.dbJAIL->exec(QStringLiteral("DELETE FROM HMINCPER WHERE EVNT_UNIQUEKEY = :EventKey AND PERVORNID = :VORNID"), ofInmate);
        m.dbJAIL->exec(QStringLiteral("DELETE FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EventKey AND PERVORNID = :VORNID"), ofInmate);
        // Returning here skips the commit, so the person rows deleted above are not committed
        // without the copy.
        if (!m.DeleteEventRec()) return;
        transaction.commit();
        return;
    }
    // Asked before the transaction is opened, so no locks are held while the officer decides. The
    // right is then asked again, as the question may have stood for a while.
    if (!plat::Prompt::current().confirm(QLatin1String(kDeletePrimaryEvent))) return;
    // The event with its copies, its incidents and every person row, together.
    const plat::ParamList ofEvent{{QStringLiteral("EventKey"), events.fieldByName(QStringLiteral("UNIQUEKEY")).asString()}};
    plat::Transaction transaction(*m.dbJAIL);
    if (!deleteRight()) {
        transaction.rollback();
        refuse();
        return;
    }
    // The dependent rows go first and the event last, all under one key and one commit, so other
    // workstations do not see persons or incidents without their event.
    m.dbJAIL->exec(QStringLiteral("DELETE FROM HMINCPER WHERE EVNT_UNIQUEKEY = :EventKey OR UNIQUEKEY = :EventKey"), ofEvent);
    m.dbJAIL->exec(QStringLiteral("DELETE FROM HMINCIDE WHERE EVNT_UNIQUEKEY = :EventKey OR UNIQUEKEY = :EventKey"), ofEvent);
    m.dbJAIL->exec(QStringLiteral("DELETE FROM HMEVNPER WHERE EVNT_UNIQUEKEY = :EventKey"), ofEvent);
    // Copies carry the original's key in LINK_TO_HMEVNPER. For key E1 this one statement removes
    // the row whose UNIQUEKEY is E1 and the other inmates' rows that link to E1.
    m.dbJAIL->exec(QStringLiteral("DELETE FROM HMEVENT WHERE LINK_TO_HMEVNPER = :EventKey OR UNIQUEKEY = :EventKey"), ofEvent);
    transaction.commit();
}

void TChildRecordActions::ChangeReturnedStatus()
{
    TdtmHoldmark &m = Module();
    plat::Dataset &issued = *m.qryHMIssuedProp;
    if (!hasRow(&issued)) {
        plat::Prompt::current().warning(QStringLiteral("No properties items are available."));
        return;
    }
    try {
        // The dataset is shared and may already be in edit mode, in which case the open edit is
        // carried on and posted with this change.
        if (!issued.isEditing()) issued.edit();
        plat::Field &returned = issued.fieldByName(QStringLiteral("Returned"));
        // Read before anything is written, since it decides both the branch and the final value.
        // From false, the item gets the present time and the login's person number and becomes
        // true; from true, both columns are cleared and it becomes false.
        const bool wasReturned = returned.asBoolean();
        if (wasReturned) {
            issued.fieldByName(QStringLiteral("ReceivedOn")).clear();
            issued.fieldByName(QStringLiteral("ReceivedByPerNo")).clear();
        } else {
            issued.fieldByName(QStringLiteral("ReceivedOn")).setDateTime(plat::Clock::current().now());
            issued.fieldByName(QStringLiteral("ReceivedByPerNo")).setString(GetLoginPERNO(m.xsHMUserName));
        }
        returned.setBoolean(!wasReturned);
        issued.post();
    } catch (...) {
        // A failed post would leave the dataset in edit mode with half a change; it is cancelled
        // and the error goes on to the caller.
        hmsupport::cancelQuietly(&issued);
        throw;
    }
    // Outside the try on purpose of order: the change is posted by now, so an error while reading
    // again has no edit left to cancel.
    RefreshDataSet(issued);
}

void TChildRecordActions::DeleteIssuedProperty()
{
    plat::Dataset &issued = *Module().qryHMIssuedProp;
    // Nothing is said for an empty list. The question was already put by the Ask step that stands
    // before this one in the table.
    if (!hasRow(&issued)) return;
    issued.remove();
    RefreshDataSet(issued);
}

void TChildRecordActions::ViewIncident()
{
    const plat::Dataset *list = m_host.IncidentList;
    // Covers a null list as well as an empty one, so the method can be called without going
    // through Enabled.
    if (!hasRow(list)) return;
    TdtmHoldmark &m = Module();
    dtmHMIncident()->ViewIncidentFromOutside(m.xsHMUserName, m.xsHMNO, m.xsHMMNINO, m.xsFacilityID, m.xsHMINSIDAccessLevel, QString(),
                                             list->fieldByName(QStringLiteral("INCIDENTNO")).asString().trimmed());
}

void TChildRecordActions::AddVisitor()
{
    TdtmHoldmark &m = Module();
    plat::BusyCursor busy;
    m.AddVisitorRec(QStringLiteral("HOLDMARK"), m.xsHMUserName, QStringLiteral("Jail Visitation List"), m.xsHMMNINO);
    // The module adds the visitor to the database, and the list is read again here to show him, as
    // the table has no refresh step for this command.
    RefreshQuery(*m.qryVisit, true);
}

bool TChildRecordActions::DeleteVisitor()
{
    TdtmHoldmark &m = Module();
    plat::Dataset &visitors = *m.qryVisit;
    if (!hasRow(&visitors)) return false;
    // Both values are read while the row still exists: the visitor number for the visit check and
    // the log, the row's key to look for it after the deletion.
    const QString visitorNo = visitors.fieldByName(QStringLiteral("VVORNID")).asString();
    const QString key = visitors.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    bool deleted = false;
    {
        plat::Transaction transaction(*m.dbJAIL);
        // A desk may have logged a visit of his since the question.
        if (!visitorHasNoVisits(m, visitorNo)) return false;
        // Written through the variant for an open transaction, so that the log row is committed
        // together with the deletion or not at all.
        m.WriteHoldmarkTransLogInTransaction(m_record.Value(QStringLiteral("BOOKNO")).toString(),
                                             m_record.Value(QStringLiteral("VORNID")).toString(), visitorNo,
                                             QStringLiteral("Delete Visitor Record"), QStringLiteral("HMVISIT"), etDelete);
        m.DeleteVisitorRec();
        // The database is asked whether the row is really gone. A count of 0 commits the deletion
        // and its log row; a count of 1 skips the commit, and neither is kept.
        deleted = m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toInt() == 0;
        if (deleted) transaction.commit();
    }
    // Stands after the block so that the transaction is closed before the list is read again; the
    // visitor who was not deleted then shows as the database has him.
    if (!deleted) RefreshQuery(visitors, true);
    return deleted;
}
