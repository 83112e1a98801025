/*
 * Builds a search bar with three tabs and ties its edits, boxes and combos to filters over a list
 * of visits. Construction has two stages: the base constructor makes the controls, then the
 * descendant's constructor calls Initialize, which sets the dataset, creates the filters and fills
 * the location combos. The descendant also supplies the column names, so the name and cell filters
 * are not bound to one query. After that, a change in a control runs a handler such as EditExit or
 * CheckBoxClick.
 */
#include "visitation/desk/faPXVisitingSearch.h"

#include "foundation/QvFilterControls.h"
#include "foundation/QvMSAccess.h"
#include "platform/ui/ActionList.h"
#include "visitation/dmVisit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace pxsearch;

namespace {

// Each value serves both as tab index and as filter group number, so the order here must match the
// order in which the constructor creates its pages.
enum { vsInmateName, vsVisitorName, vsLocation };

} // namespace

// Creates controls only. A virtual call made from this constructor would not reach a descendant's
// override, so everything that depends on UpdateFACIChange or on the dataset waits for Initialize.
TfraPXVisitListSearch::TfraPXVisitListSearch(const char *name, TFields fields, bool withBooth, QWidget *AOwner)
    : TfraRMSSearch(AOwner), m_fields(std::move(fields))
{
    setObjectName(QLatin1String(name));
    TPage inmate(*this, QStringLiteral("Inmate Name (&1)"), "tsInmateName", 4);
    edtInmateLastName = UpperEdit(this, "edtInmateLastName");
    edtInmateFirstName = UpperEdit(this, "edtInmateFirstName");
    edtInmateMiddleName = UpperEdit(this, "edtInmateMiddleName");
    ckInmateSoundex = CheckBox(this, "ckInmateSoundex", QStringLiteral("Soundex"));
    inmate.add(QStringLiteral("Last Name"), edtInmateLastName);
    inmate.add(QStringLiteral("First Name"), edtInmateFirstName);
    inmate.add(QStringLiteral("Middle Name"), edtInmateMiddleName);
    inmate.add(QString(), ckInmateSoundex);

    TPage visitor(*this, QStringLiteral("Visitor Name (&2)"), "tsVisitorName", 4);
    edtVisitorLastName = UpperEdit(this, "edtVisitorLastName");
    edtVisitorFirstName = UpperEdit(this, "edtVisitorFirstName");
    edtVisitorMiddleName = UpperEdit(this, "edtVisitorMiddleName");
    ckVisitorSoundex = CheckBox(this, "ckVisitorSoundex", QStringLiteral("Soundex"));
    visitor.add(QStringLiteral("Last Name"), edtVisitorLastName);
    visitor.add(QStringLiteral("First Name"), edtVisitorFirstName);
    visitor.add(QStringLiteral("Middle Name"), edtVisitorMiddleName);
    visitor.add(QString(), ckVisitorSoundex);

    TPage location(*this, QStringLiteral("Location (&3)"), "tsLocation", 4);
    AddCellLocation(*this, location);
    // Both controls are made together or both stay null. CreateFilters tests wdlcBooth alone
    // before it uses the two of them.
    if (withBooth) {
        wdlcBooth = Combo(this, "wdlcBooth");
        edtPassID = UpperEdit(this, "edtPassID");
        location.add(QStringLiteral("Booth"), wdlcBooth);
        location.add(QStringLiteral("Pass ID"), edtPassID);
    }

    // clicked and activated come from the user's action, not from setChecked() or
    // setCurrentIndex(), so code that sets these controls does not run the handlers.
    for (QCheckBox *b : {ckInmateSoundex, ckVisitorSoundex})
        connect(b, &QCheckBox::clicked, this, [this] { plat::ActionList::guard([this] { CheckBoxClick(); }); });
    // The cell, dorm and pod controls exist only after AddCellLocation. The booth and pass
    // controls may be null, so they are left out of these loops and TfraPXVisitingSearch connects
    // them itself.
    for (QLineEdit *e : {edtInmateLastName, edtInmateFirstName, edtInmateMiddleName, edtVisitorLastName, edtVisitorFirstName,
                         edtVisitorMiddleName, edtCellNo})
        connect(e, &QLineEdit::editingFinished, this, [this] { EditExit(); });
    for (QComboBox *c : {wdlcDorm, wdlcPod})
        connect(c, &QComboBox::activated, this, [this] { LookupComboCloseup(); });
}

// The order matters: CreateFilters passes DataSet() on to the filter list, so the dataset comes
// first, and enabling groups and updating controls need the filters to exist. A null dataset is
// skipped, and the filters are created all the same.
void TfraPXVisitListSearch::Initialize(plat::Dataset *dataset)
{
    if (dataset) SetDataSet(dataset);
    CreateFilters(*FilterList());
    pcSearch->setCurrentIndex(vsInmateName);
    // Starts with only the group of the tab in front.
    FilterList()->SetGroupsEnabled({vsInmateName}, true);
    FilterList()->UpdateAllControls();
    // Called from the body of the descendant's constructor, this already reaches the override in
    // TfraPXVisitingSearch and so loads the booths as well as the dorms.
    UpdateFACIChange();
}

void TfraPXVisitListSearch::UpdateFACIChange() { DormPod->UpdateFACIChange(dtmVisit ? dtmVisit->xsFACICODE : QString()); }

void TfraPXVisitListSearch::CreateFilters(TFilterList &list)
{
    list.SetDataSet(DataSet());
    const TFields &f = m_fields;
    // The three inmate names share one soundex box, so ticking it concerns all three; the
    // visitor's names have their own.
    InmateLNameFilter = Text(list, f.inmateLast, QStringLiteral("Inmate Last Name"), vsInmateName, edtInmateLastName, ckInmateSoundex);
    InmateFNameFilter = Text(list, f.inmateFirst, QStringLiteral("Inmate First Name"), vsInmateName, edtInmateFirstName, ckInmateSoundex);
    InmateMNameFilter = Text(list, f.inmateMiddle, QStringLiteral("Inmate Middle Name"), vsInmateName, edtInmateMiddleName, ckInmateSoundex);
    VisitorLNameFilter = Text(list, f.visitorLast, QStringLiteral("Visitor Last Name"), vsVisitorName, edtVisitorLastName, ckVisitorSoundex);
    VisitorFNameFilter = Text(list, f.visitorFirst, QStringLiteral("Visitor First Name"), vsVisitorName, edtVisitorFirstName, ckVisitorSoundex);
    VisitorMNameFilter = Text(list, f.visitorMiddle, QStringLiteral("Visitor Middle Name"), vsVisitorName, edtVisitorMiddleName,
                              ckVisitorSoundex);
    CreateCellLocationFilters(list, f.cellNo, vsLocation);
    // These two columns are written out with the alias V and do not come from m_fields, so
    // withBooth fits only a query that names its visits V.
    if (wdlcBooth) {
        BoothFilter = Lookup(list, QStringLiteral("V.Booth"), QStringLiteral("Booth"), vsLocation, wdlcBooth, false);
        PassIDFilter = Text(list, QStringLiteral("V.PassId"), QStringLiteral("Pass ID"), vsLocation, edtPassID);
    }
}

// The aliases HM and V must be those used inside qryCurrentlyVisiting, as the filters refer to its
// columns by them.
TfraPXVisitingSearch::TfraPXVisitingSearch(QWidget *AOwner)
    : TfraPXVisitListSearch("fraPXVisitingSearch",
                            {QStringLiteral("HM.LName"), QStringLiteral("HM.FName"), QStringLiteral("HM.MName"), QStringLiteral("V.VLName"),
                             QStringLiteral("V.VFName"), QStringLiteral("V.VMName"), QStringLiteral("HM.CellNo")},
                            true, AOwner)
{
    connect(wdlcBooth, &QComboBox::activated, this, [this] { LookupComboCloseup(); });
    connect(edtPassID, &QLineEdit::editingFinished, this, [this] { EditExit(); });
    Initialize(dtmVisit ? dtmVisit->qryCurrentlyVisiting : nullptr);
}

void TfraPXVisitingSearch::UpdateFACIChange()
{
    TfraPXVisitListSearch::UpdateFACIChange();
    // The booth name is selected twice, as the text shown and as the value, because BoothFilter
    // compares with the name in V.Booth and not with a key. Booths are found by the facility's
    // unique key, while the dorms in the base method go by its code.
    FillCombo(wdlcBooth, QStringLiteral("SELECT BoothName AS BoothShown, BoothName AS BoothValue FROM CfgBooths WHERE CfgFaciFKey = :CfgFaciUniqueKey ORDER BY 1"),
              {{QStringLiteral("CfgFaciUniqueKey"), dtmVisit ? dtmVisit->xsFACIUKey : QString()}});
}
