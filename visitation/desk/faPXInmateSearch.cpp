/*
 * Builds the inmate search: six pages of controls and, for each page, a group of filters that turn
 * the controls into conditions on the booking table, called HM in the lists' SQL. The name,
 * demographics and cell location parts come from the shared search bases; the ID number, booking
 * and status parts are made here. BuildPages must run before CreateFilters, since the filters are
 * given pointers to the controls. User changes then reach the filters through the signals
 * connected at the end of BuildPages and through the Bind and Pair helpers.
 */
#include "visitation/desk/faPXInmateSearch.h"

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

// The values follow the order in which BuildPages makes the pages, so "Demographics (&3)" is 2.
// They serve as filter group numbers, and tsName also as a page index, so a new page needs its
// value at the matching place.
enum { tsName, tsIDNumbers, tsDemographics, tsLocation, tsBooking, tsStatus };

} // namespace

TfraPXInmateSearch::TfraPXInmateSearch(QWidget *AOwner) : TfraRMSSearch(AOwner)
{
    setObjectName(QStringLiteral("fraPXInmateSearch"));
    BuildPages();
    // This has to come before CreateFilters, which passes DataSet() on to the filter list. Without
    // dtmVisit the frame is still built, but no dataset is set here.
    if (dtmVisit) SetDataSet(dtmVisit->tblHoldmark);
    CreateFilters(*FilterList());
    pcSearch->setCurrentIndex(tsName);
    FilterList()->SetGroupsEnabled({tsName}, true);
    FilterList()->UpdateAllControls();
    // Done after UpdateAllControls, so the box starts unticked whatever that call put in it.
    ckIncludeAKAs->setChecked(false);
}

void TfraPXInmateSearch::BuildPages()
{
    BuildNamePage(*this);

    TPage ids(*this, QStringLiteral("ID Numbers (&2)"), "tsIDNumbers", 4);
    edtHoldmarkNo = UpperEdit(this, "edtHoldmarkNo");
    edtMNINo = UpperEdit(this, "edtMNINo");
    // Eleven characters hold the nine digits and two dashes of a masked number: 3 + 1 + 2 + 1 + 4.
    edtSSN = UpperEdit(this, "edtSSN", 11);
    edtSSNHidden = UpperEdit(this, "edtSSNHidden");
    edtOCANo = UpperEdit(this, "edtOCANo");
    edtICENo = UpperEdit(this, "edtICENo");
    ckDisableFormatting = CheckBox(this, "ckDisableFormatting", QStringLiteral("Disable Formatting"));
    ids.add(QStringLiteral("Booking No"), edtHoldmarkNo);
    ids.add(QStringLiteral("MNI No"), edtMNINo);
    ids.add(QStringLiteral("SSN"), edtSSN);
    ids.add(QString(), ckDisableFormatting);
    ids.add(QStringLiteral("OCA/Agency ID"), edtOCANo);
    ids.add(QStringLiteral("ICE No"), edtICENo);
    ids.add(QString(), edtSSNHidden);
    // Both edits must exist by now. The user types in edtSSN, while SSNFilter reads edtSSNHidden,
    // so without this link a typed number would never reach the filter.
    BindSSNEdits(edtSSN, edtSSNHidden);
    BindReportNumberEdit(*this, edtHoldmarkNo, QStringLiteral("HMN"), ckDisableFormatting);
    BindReportNumberEdit(*this, edtMNINo, QStringLiteral("MNI"), ckDisableFormatting);

    BuildDemographicsPage(*this);

    TPage location(*this, QStringLiteral("Location (&4)"), "tsLocation", 4);
    // Creates edtCellNo, the dorm and pod combos and DormPod, which the connections and
    // UpdateFACIChange below use; it must stay ahead of them.
    AddCellLocation(*this, location);

    TPage booking(*this, QStringLiteral("Booking (&5)"), "tsBooking", 2);
    dtpBookFromDate = Picker(this, "dtpBookFromDate", false);
    dtpBookToDate = Picker(this, "dtpBookToDate", false);
    dtpBookFromTime = Picker(this, "dtpBookFromTime", true);
    dtpBookToTime = Picker(this, "dtpBookToTime", true);
    booking.add(QStringLiteral("Booking Date"), dtpBookFromDate);
    booking.add(QStringLiteral("to"), dtpBookToDate);
    booking.add(QStringLiteral("Booking Time"), dtpBookFromTime);
    booking.add(QStringLiteral("to"), dtpBookToTime);

    TPage status(*this, QStringLiteral("Status (&6)"), "tsStatus", 3);
    ckVisitationAllowed = CheckBox(this, "ckVisitationAllowed", QStringLiteral("Visitation Allowed"));
    ckVisitationDisallowed = CheckBox(this, "ckVisitationDisallowed", QStringLiteral("Visitation Disallowed"));
    ckSuicidal = CheckBox(this, "ckSuicidal", QStringLiteral("Suicidal"));
    ckEscapeRisk = CheckBox(this, "ckEscapeRisk", QStringLiteral("Escape Risk"));
    ckWeekender = CheckBox(this, "ckWeekender", QStringLiteral("Weekender"));
    ckNonWeekender = CheckBox(this, "ckNonWeekender", QStringLiteral("Not a Weekender"));
    // The order of this list is the order on the page: with three columns, the first row takes the
    // two visitation boxes and Suicidal, the second Escape Risk and the two weekender boxes.
    for (QCheckBox *b : {ckVisitationAllowed, ckVisitationDisallowed, ckSuicidal, ckEscapeRisk, ckWeekender, ckNonWeekender})
        status.add(QString(), b);
    // Each pair asks for opposite values of one column, so both ticked at once would contradict
    // each other.
    PairBoxes(*this, ckVisitationAllowed, ckVisitationDisallowed);
    PairBoxes(*this, ckWeekender, ckNonWeekender);

    // The paired boxes are left out because PairBoxes already passes their clicks on. The soundex
    // box is connected here because BuildNamePage leaves that to the frame.
    for (QCheckBox *b : {ckSoundex, ckSuicidal, ckEscapeRisk})
        connect(b, &QCheckBox::clicked, this, [this] { plat::ActionList::guard([this] { CheckBoxClick(); }); });
    for (QLineEdit *e : {edtOCANo, edtICENo, edtCellNo})
        connect(e, &QLineEdit::editingFinished, this, [this] { EditExit(); });
    // Qt emits activated for a choice by the user and not for a change made in code, so filling
    // the combos below does not trigger the filters.
    for (QComboBox *c : {wdlcSex, wdlcRace, wdlcDorm, wdlcPod})
        connect(c, &QComboBox::activated, this, [this] { LookupComboCloseup(); });
    // BookTimeFilter does not exist yet at this point. The lambda reads the member when the key is
    // released, by which time CreateFilters has set it.
    OnClearKeyReleased(dtpBookFromTime, [this] { BookTimeFilter->ResetFromValue(); });
    OnClearKeyReleased(dtpBookToTime, [this] { BookTimeFilter->ResetToValue(); });
    UpdateFACIChange();
    FillSexCombo(wdlcSex);
    FillRaceCombo(wdlcRace);
}

// Without dtmVisit the dorm list is asked for with an empty facility code.
void TfraPXInmateSearch::UpdateFACIChange() { DormPod->UpdateFACIChange(dtmVisit ? dtmVisit->xsFACICODE : QString()); }

void TfraPXInmateSearch::CreateFilters(TFilterList &list)
{
    list.SetDataSet(DataSet());
    // Both inmate lists call the booking HM; CFGCELL joined to it shares column names, so every field is qualified.
    CreateNameFilters(list, QStringLiteral("HM"), QStringLiteral("VORNID"), tsName);

    BookNoFilter = Text(list, QStringLiteral("HM.BookNo"), QStringLiteral("Booking Number"), tsIDNumbers, edtHoldmarkNo);
    MniNoFilter = Text(list, QStringLiteral("/*HOLDMARK*/HM.VORNID"), QStringLiteral("MNI Number"), tsIDNumbers, edtMNINo);
    SSNFilter = Text(list, QStringLiteral("HM.SSN"), QStringLiteral("Social Security Number"), tsIDNumbers, edtSSNHidden);
    OCAFilter = Text(list, QStringLiteral("HM.OCA_ID"), QStringLiteral("OCA/Agency ID"), tsIDNumbers, edtOCANo);
    ICENoFilter = Text(list, QStringLiteral("HM.INSNUMBER"), QStringLiteral("ICE Number"), tsIDNumbers, edtICENo);

    CreateDemographicsFilters(list, QStringLiteral("HM"), tsDemographics);

    CreateCellLocationFilters(list, QStringLiteral("HM.CellNo"), tsLocation);

    // Date and time are separate columns with separate ranges, so 08:00 to 10:00 is tested against
    // the time of day alone and does not extend the date range into one continuous span.
    BookDateFilter = Dates(list, QStringLiteral("HM.BookDate"), QStringLiteral("Booking Date"), tsBooking, dtpBookFromDate, dtpBookToDate);
    BookTimeFilter = Times(list, QStringLiteral("HM.BookTime"), QStringLiteral("Booking Time"), tsBooking, dtpBookFromTime, dtpBookToTime);

    // This filter and the next use the same column. The SQL comment in front makes their field
    // texts differ, while the database reads past it; the weekender pair does the same.
    VisitAllowedFilter = Flag(list, QStringLiteral("/*True*/HM.ALLOWVISIT"), QStringLiteral("Visitation Allowed"), tsStatus,
                              ckVisitationAllowed, true);
    VisitDisallowedFilter = Flag(list, QStringLiteral("/*False*/HM.ALLOWVISIT"), QStringLiteral("Visitation Disallowed"), tsStatus,
                                 ckVisitationDisallowed, false);
    // An unticked box sets no condition, so leaving Suicidal empty finds inmates with and without
    // the flag. The same holds for Escape Risk, which has no opposite box either.
    SuicideFilter = Flag(list, QStringLiteral("HM.SUICIDEW"), QStringLiteral("Suicidal"), tsStatus, ckSuicidal, true);
    EscapeFilter = Flag(list, QStringLiteral("HM.ESCAPERISK"), QStringLiteral("Escape Risk"), tsStatus, ckEscapeRisk, true);
    WeekenderFilter = Flag(list, QStringLiteral("/*True*/HM.WEEKENER"), QStringLiteral("Weekender"), tsStatus, ckWeekender, true);
    NonWeekenderFilter = Flag(list, QStringLiteral("/*False*/HM.WEEKENER"), QStringLiteral("Nonweekender"), tsStatus, ckNonWeekender, false);
}
