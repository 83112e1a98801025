/*
 * Builds the visitor search bar with its four tabs and ties the controls to filters over
 * qryAllVisitors. The constructor works in a fixed order: controls, dataset, row limit, filters,
 * an empty opening of the list, and last the name tab with its filter group enabled. The filters
 * are given pointers to the controls, so BuildPages has to run before CreateFilters. Shared
 * helpers make the name and demographics parts; the number and status parts are made here.
 */
#include "visitation/desk/faPXVisitorSearch.h"

#include "foundation/QvFilterControls.h"
#include "foundation/QvMSAccess.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DateTimeEdit.h"
#include "visitation/dmVisit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace pxsearch;

namespace {

// Used both as tab index and as filter group number. BuildPages must therefore create the pages in
// this order: name, numbers, demographics, status.
enum { rsName, rsIDNumbers, rsDemographics, rsStatus };

} // namespace

TfraPXVisitorSearch::TfraPXVisitorSearch(QWidget *AOwner) : TfraRMSSearch(AOwner)
{
    setObjectName(QStringLiteral("fraPXVisitorSearch"));
    BuildPages();
    if (dtmVisit) SetDataSet(dtmVisit->qryAllVisitors);
    // Set before anything opens the list, so that the limit already holds for the first search.
    FilterList()->ResultsLimit = 1000;
    CreateFilters(*FilterList());
    // Comes after CreateFilters, which gives the filter list its dataset. Without a data module
    // there is nothing to open, and the bar is still built.
    if (DataSet()) FilterList()->OpenEmptyDataSet();
    pcSearch->setCurrentIndex(rsName);
    FilterList()->SetGroupsEnabled({rsName}, true);
    FilterList()->UpdateAllControls();
    ckIncludeAKAs->setChecked(false);
}

void TfraPXVisitorSearch::BuildPages()
{
    BuildNamePage(*this);

    TPage ids(*this, QStringLiteral("ID Numbers (&2)"), "tsIDNumbers", 4);
    edtVisitorNo = UpperEdit(this, "edtVisitorNo");
    edtMNINo = UpperEdit(this, "edtMNINo");
    edtSSN = UpperEdit(this, "edtSSN", 11);
    edtSSNHidden = UpperEdit(this, "edtSSNHidden");
    edtOCANo = UpperEdit(this, "edtOCANo");
    edtDLNo = UpperEdit(this, "edtDLNo");
    ckDisableFormatting = CheckBox(this, "ckDisableFormatting", QStringLiteral("Disable Formatting"));
    ids.add(QStringLiteral("Visitor No"), edtVisitorNo);
    ids.add(QStringLiteral("MNI No"), edtMNINo);
    ids.add(QStringLiteral("SSN"), edtSSN);
    ids.add(QString(), ckDisableFormatting);
    ids.add(QStringLiteral("OCA/Agency ID"), edtOCANo);
    ids.add(QStringLiteral("Drivers License"), edtDLNo);
    ids.add(QString(), edtSSNHidden);
    // SSNFilter reads edtSSNHidden and not the field the officer types in, so this binding is the
    // link between the typed number and the filter.
    BindSSNEdits(edtSSN, edtSSNHidden);
    // The checkbox is handed over so that the officer can switch off the formatting of the MNI
    // number.
    BindReportNumberEdit(*this, edtMNINo, QStringLiteral("MNI"), ckDisableFormatting);

    BuildDemographicsPage(*this);

    TPage status(*this, QStringLiteral("Status (&4)"), "tsStatus", 4);
    ckCurrentlyVisiting = CheckBox(this, "ckCurrentlyVisiting", QStringLiteral("Currently Visiting"));
    ckWarrants = CheckBox(this, "ckWarrants", QStringLiteral("Warrants"));
    ckPermanentBan = CheckBox(this, "ckPermanentBan", QStringLiteral("Permanently Banned"));
    wdlcVisitation = Combo(this, "wdlcVisitation");
    // The visitor-list STATUS values (tblCanVisit).
    wdlcVisitation->addItem(QString(), QString());
    // The second argument is the stored value, the first the text shown. VisitorStatusLook turns
    // the same numbers back into words for the grid, for example 2 into Banned, so a new status
    // has to be added in both places.
    wdlcVisitation->addItem(QStringLiteral("Disallowed"), QStringLiteral("0"));
    wdlcVisitation->addItem(QStringLiteral("Allowed"), QStringLiteral("1"));
    wdlcVisitation->addItem(QStringLiteral("Banned"), QStringLiteral("2"));
    dtpEntryFromDate = Picker(this, "dtpEntryFromDate", false);
    dtpEntryToDate = Picker(this, "dtpEntryToDate", false);
    dtpBanExpireFromDate = Picker(this, "dtpBanExpireFromDate", false);
    dtpBanExpireToDate = Picker(this, "dtpBanExpireToDate", false);
    status.add(QString(), ckCurrentlyVisiting);
    status.add(QString(), ckWarrants);
    status.add(QString(), ckPermanentBan);
    status.add(QStringLiteral("Visitation"), wdlcVisitation);
    status.add(QStringLiteral("Entry Date"), dtpEntryFromDate);
    status.add(QStringLiteral("to"), dtpEntryToDate);
    status.add(QStringLiteral("Ban Expires"), dtpBanExpireFromDate);
    status.add(QStringLiteral("to"), dtpBanExpireToDate);

    // ckDisableFormatting is left out on purpose of this loop's handler: it steers how a number is
    // typed, and no filter is built on it.
    for (QCheckBox *b : {ckSoundex, ckCurrentlyVisiting, ckPermanentBan, ckWarrants})
        connect(b, &QCheckBox::clicked, this, [this] { plat::ActionList::guard([this] { CheckBoxClick(); }); });
    // Only the plain number fields are connected here; edtSSN and edtMNINo were bound above by
    // their own helpers.
    for (QLineEdit *e : {edtVisitorNo, edtOCANo, edtDLNo})
        connect(e, &QLineEdit::editingFinished, this, [this] { EditExit(); });
    for (QComboBox *c : {wdlcSex, wdlcRace, wdlcVisitation})
        connect(c, &QComboBox::activated, this, [this] { LookupComboCloseup(); });
    OnClearKeyReleased(dtpEntryFromDate, [this] { dtpEntryFromDate->clearValue(); });
    FillSexCombo(wdlcSex);
    FillRaceCombo(wdlcRace);
}

// Columns are named by the aliases of the visitor query: V for the visitor's own data and M for
// the warrant mark. Any other list the bar is pointed at, such as the banned visitors, must use
// the same aliases or the conditions will not fit it.
void TfraPXVisitorSearch::CreateFilters(TFilterList &list)
{
    list.SetDataSet(DataSet());
    CreateNameFilters(list, QStringLiteral("V"), QStringLiteral("VVORNID"), rsName);

    VisitorNoFilter = Text(list, QStringLiteral("V.VisitNo"), QStringLiteral("Visitor Number"), rsIDNumbers, edtVisitorNo);
    // A number column: the value goes to the server as a number or not at all.
    VisitorNoFilter->ExactMatch = true;
    VisitorNoFilter->UseQuotes = false;
    MniNoFilter = Text(list, QStringLiteral("V.VVORNID"), QStringLiteral("MNI Number"), rsIDNumbers, edtMNINo);
    // Takes the hidden edit, which BindSSNEdits keeps tied to the visible one.
    SSNFilter = Text(list, QStringLiteral("V.SSN"), QStringLiteral("Social Security Number"), rsIDNumbers, edtSSNHidden);
    OCAFilter = Text(list, QStringLiteral("V.OCA_ID"), QStringLiteral("OCA/Agency ID"), rsIDNumbers, edtOCANo);
    DLNoFilter = Text(list, QStringLiteral("V.DRIVERLICENSENO"), QStringLiteral("Drivers License Number"), rsIDNumbers, edtDLNo);

    CreateDemographicsFilters(list, QStringLiteral("V"), rsDemographics);

    VisitingFilter = Flag(list, QStringLiteral("V.ACTIVE"), QStringLiteral("Currently Visiting"), rsStatus, ckCurrentlyVisiting, true);
    WarrantFilter = Flag(list, QStringLiteral("M.WARACT"), QStringLiteral("Warrants"), rsStatus, ckWarrants, true);
    PermBanFilter = Flag(list, QStringLiteral("V.PERMANENTBAN"), QStringLiteral("Permanently Banned"), rsStatus, ckPermanentBan, true);
    // The STATUS value is a number, checked as one before it is bound (a restored search is not trusted).
    CanVisitFilter = Lookup(list, QStringLiteral("V.STATUS"), QStringLiteral("Visitation"), rsStatus, wdlcVisitation, false);
    CanVisitFilter->UseQuotes = false;
    EntryDateFilter = Dates(list, QStringLiteral("V.Date"), QStringLiteral("Entry Date"), rsStatus, dtpEntryFromDate, dtpEntryToDate);
    BanDateFilter = Dates(list, QStringLiteral("V.Expired"), QStringLiteral("Ban Expiration Date"), rsStatus, dtpBanExpireFromDate,
                          dtpBanExpireToDate);
    // Both columns hold a time as well as a date. Compared with midnight of the To date, an entry
    // made at 14:30 on that last day would lie beyond the range, so the range filter has to know
    // about the time part.
    EntryDateFilter->FieldHoldsTime = true;
    BanDateFilter->FieldHoldsTime = true;
}
