/*
 * Fills one tab with a booking's medical screenings, and swaps the grid for a notice when the user
 * may not see them. Build makes the grid, the notice and the sorter; the notice starts hidden, and
 * the choice between it and the grid is left to Activate. Activate reads the rows for the booking
 * number held in the shared booking module, loads the tab's rights, sets which of the two shows,
 * and then updates the list's commands.
 */
#include "recordview/tabs/faHMRecMedicalTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"
#include "recordview/InmateRecord.h"

#include <QLabel>
#include <QVBoxLayout>

TfaHMRecMedicalTab::TfaHMRecMedicalTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsMedicalScreening", parent) {}

void TfaHMRecMedicalTab::Build()
{
    const QString report = QStringLiteral("Report Date/Time"), abuse = QStringLiteral("Abuse Of"), condition = QStringLiteral("Condition"),
                  contact = QStringLiteral("Emergency Contact");
    fraHMGenericGrid2 = GenericGrid("fraHMGenericGrid2",
                                    {TextColumn("MEDICALNO", QStringLiteral("Med. No.")), TextColumn("RPTDATE", QStringLiteral("Date"), report),
                                     TimeColumn("RPTTIME", QStringLiteral("Time"), report),
                                     FlagColumn("ALCOHOLABUSE", QStringLiteral("Alcohol"), abuse),
                                     FlagColumn("DRUGUSAGE", QStringLiteral("Drugs"), abuse),
                                     FlagColumn("PREGNANT", QStringLiteral("Pregnant"), condition),
                                     FlagColumn("CANCER", QStringLiteral("Cancer"), condition),
                                     FlagColumn("SEIZURES", QStringLiteral("Seizures"), condition),
                                     FlagColumn("HIGHBLOOD", QStringLiteral("High Blood Pressure"), condition),
                                     FlagColumn("USEMEDICINE", QStringLiteral("Medication"), condition),
                                     TextColumn("LNAME", QStringLiteral("Last Name"), contact),
                                     TextColumn("FNAME", QStringLiteral("First Name"), contact),
                                     TextColumn("ADDRESS", QStringLiteral("Address"), contact), TextColumn("CITY", QStringLiteral("City"), contact),
                                     TextColumn("STATE", QStringLiteral("State"), contact), TextColumn("ZIPCODE", QStringLiteral("Zip"), contact),
                                     TextColumn("PHONENO", QStringLiteral("Phone"), contact)});
    fraHMGenericGrid2->wwDBGrid1->setDataSource(Module().dtsMedical);
    lblNoMedicalAccess = new QLabel(QStringLiteral("No Access To View Medical Screening"), this);
    lblNoMedicalAccess->setObjectName(QStringLiteral("lblNoMedicalAccess"));
    lblNoMedicalAccess->setAlignment(Qt::AlignCenter);
    QFont big = lblNoMedicalAccess->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblNoMedicalAccess->setFont(big);
    lblNoMedicalAccess->hide();
    auto *layout = new QVBoxLayout(this);
    // The host supplies what the page's record commands call, and is set before ChildRecordPage
    // wraps the grid.
    SetChildRecordHost(DetailHost());
    layout->addWidget(ChildRecordPage(TChildList::MedicalScreenings, fraHMGenericGrid2, fraHMGenericGrid2->wwDBGrid1), 1);
    layout->addWidget(lblNoMedicalAccess, 1);

    MedicalScreeningGridSorter = new TQvGridSorter(this, fraHMGenericGrid2->wwDBGrid1);
    // Each entry reads "clicked column=sort order". A click on RPTTIME therefore sorts by RPTDATE
    // and then RPTTIME, so that times of different days do not mix.
    MedicalScreeningGridSorter->AltSortDefs = {QStringLiteral("RPTDATE=RPTDATE, RPTTIME"), QStringLiteral("RPTTIME=RPTDATE, RPTTIME"),
                                               QStringLiteral("MEDICALNO=MEDICALNO")};
    // The flag asks for a descending sort, so false starts the list with the lowest MEDICALNO.
    MedicalScreeningGridSorter->SetSortOrder(QStringLiteral("MEDICALNO"), false);
}

void TfaHMRecMedicalTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryMedical}, QStringLiteral("BookNo"), m.xsHMNO);
    FRecord.LoadTabRights(tabMedicalScreening);
    // The right is compared with the exact text "FA". An empty or different value hides the grid
    // and shows the notice. It is read after LoadTabRights, so a change made by that load counts
    // at once.
    const bool mayView = m.xsViewMedicalScreening == u"FA";
    fraHMGenericGrid2->setVisible(mayView);
    lblNoMedicalAccess->setVisible(!mayView);
    UpdateChildCommands();
}
