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

enum { tsName, tsIDNumbers, tsDemographics, tsStatus };

} // namespace

TfraPXVisitorSearch::TfraPXVisitorSearch(QWidget *AOwner) : TfraRMSSearch(AOwner)
{
    setObjectName(QStringLiteral("fraPXVisitorSearch"));
    BuildPages();
    if (dtmVisit) SetDataSet(dtmVisit->qryAllVisitors);
    FilterList()->ResultsLimit = 1000;
    CreateFilters(*FilterList());
    if (DataSet()) FilterList()->OpenEmptyDataSet();
    pcSearch->setCurrentIndex(tsName);
    FilterList()->SetGroupsEnabled({tsName}, true);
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
    BindSSNEdits(edtSSN, edtSSNHidden);
    BindReportNumberEdit(*this, edtMNINo, QStringLiteral("MNI"), ckDisableFormatting);

    BuildDemographicsPage(*this);

    TPage status(*this, QStringLiteral("Status (&4)"), "tsStatus", 4);
    ckCurrentlyVisiting = CheckBox(this, "ckCurrentlyVisiting", QStringLiteral("Currently Visiting"));
    ckWarrants = CheckBox(this, "ckWarrants", QStringLiteral("Warrants"));
    ckPermanentBan = CheckBox(this, "ckPermanentBan", QStringLiteral("Permanently Banned"));
    wdlcVisitation = Combo(this, "wdlcVisitation");
    // The visitor-list STATUS values (tblCanVisit).
    wdlcVisitation->addItem(QString(), QString());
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

    for (QCheckBox *b : {ckSoundex, ckCurrentlyVisiting, ckPermanentBan, ckWarrants})
        connect(b, &QCheckBox::clicked, this, [this] { plat::ActionList::guard([this] { CheckBoxClick(); }); });
    for (QLineEdit *e : {edtVisitorNo, edtOCANo, edtDLNo})
        connect(e, &QLineEdit::editingFinished, this, [this] { EditExit(); });
    for (QComboBox *c : {wdlcSex, wdlcRace, wdlcVisitation})
        connect(c, &QComboBox::activated, this, [this] { LookupComboCloseup(); });
    OnClearKeyReleased(dtpEntryFromDate, [this] { dtpEntryFromDate->clearValue(); });
    FillSexCombo(wdlcSex);
    FillRaceCombo(wdlcRace);
}

void TfraPXVisitorSearch::CreateFilters(TFilterList &list)
{
    list.SetDataSet(DataSet());
    CreateNameFilters(list, QStringLiteral("V"), QStringLiteral("VVORNID"), tsName);

    VisitorNoFilter = Text(list, QStringLiteral("V.VisitNo"), QStringLiteral("Visitor Number"), tsIDNumbers, edtVisitorNo);
    // A number column: the value goes to the server as a number or not at all.
    VisitorNoFilter->ExactMatch = true;
    VisitorNoFilter->UseQuotes = false;
    MniNoFilter = Text(list, QStringLiteral("V.VVORNID"), QStringLiteral("MNI Number"), tsIDNumbers, edtMNINo);
    SSNFilter = Text(list, QStringLiteral("V.SSN"), QStringLiteral("Social Security Number"), tsIDNumbers, edtSSNHidden);
    OCAFilter = Text(list, QStringLiteral("V.OCA_ID"), QStringLiteral("OCA/Agency ID"), tsIDNumbers, edtOCANo);
    DLNoFilter = Text(list, QStringLiteral("V.DRIVERLICENSENO"), QStringLiteral("Drivers License Number"), tsIDNumbers, edtDLNo);

    CreateDemographicsFilters(list, QStringLiteral("V"), tsDemographics);

    VisitingFilter = Flag(list, QStringLiteral("V.ACTIVE"), QStringLiteral("Currently Visiting"), tsStatus, ckCurrentlyVisiting, true);
    WarrantFilter = Flag(list, QStringLiteral("M.WARACT"), QStringLiteral("Warrants"), tsStatus, ckWarrants, true);
    PermBanFilter = Flag(list, QStringLiteral("V.PERMANENTBAN"), QStringLiteral("Permanently Banned"), tsStatus, ckPermanentBan, true);
    // The STATUS value is a number, checked as one before it is bound (a restored search is not trusted).
    CanVisitFilter = Lookup(list, QStringLiteral("V.STATUS"), QStringLiteral("Visitation"), tsStatus, wdlcVisitation, false);
    CanVisitFilter->UseQuotes = false;
    EntryDateFilter = Dates(list, QStringLiteral("V.Date"), QStringLiteral("Entry Date"), tsStatus, dtpEntryFromDate, dtpEntryToDate);
    BanDateFilter = Dates(list, QStringLiteral("V.Expired"), QStringLiteral("Ban Expiration Date"), tsStatus, dtpBanExpireFromDate,
                          dtpBanExpireToDate);
    EntryDateFilter->FieldHoldsTime = true;
    BanDateFilter->FieldHoldsTime = true;
}
