/*
 * Lists the inmate's incident reports and prints the ones selected. Build creates the incident
 * list and hangs the grid, the command host and the print button on it, and Activate opens the
 * list for the inmate. Printing reads that same list: the grid's selection becomes row numbers,
 * the signature captions are loaded into the incident module, and both go to the print routine.
 */
#include "recordview/tabs/faHMRecIncidentsTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmJAILCFG.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/dmIncidentReport.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "recordview/IncidentList.h"

#include <QFont>
#include <QPalette>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfaHMRecIncidentsTab::TfaHMRecIncidentsTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tsIncidents", parent) {}

void TfaHMRecIncidentsTab::Build()
{
    // On the jail configuration's connection, as the incident screens read it.
    plat::Connection *jail = dtmJAILCFG ? static_cast<plat::Connection *>(dtmJAILCFG->dbJail) : Module().dbJAIL;
    // The connection falls back to the booking module's dbJAIL when the jail configuration module
    // does not exist. The list has to be made before the grid and the host, which both take their
    // dataset from it.
    IncidentList = new THMIncidentList(jail, this);
    // Group captions for the columns. Date, Time, Last, First and Middle occur more than once, so
    // only the group tells, for example, the report's date from the incident's or the
    // completion's.
    const QString report = QStringLiteral("Report"), incident = QStringLiteral("Incident"), primary = QStringLiteral("Primary Person"),
                  officer = QStringLiteral("Reporting Officer"), completed = QStringLiteral("Completed");
    fraHMGenericGrid11 = GenericGrid("fraHMGenericGrid11",
                                     {TextColumn("REPTONDATE", QStringLiteral("Date"), report),
                                      TimeColumn("REPORTONTIME", QStringLiteral("Time"), report),
                                      TextColumn("INCDATE", QStringLiteral("Date"), incident), TimeColumn("INCTIME", QStringLiteral("Time"), incident),
                                      TextColumn("INMATELNAME", QStringLiteral("Last"), primary),
                                      TextColumn("INMATEFNAME", QStringLiteral("First"), primary),
                                      TextColumn("INMATEMNAME", QStringLiteral("Middle"), primary),
                                      TextColumn("PRIMARYTYPE", QStringLiteral("Type"), primary),
                                      TextColumn("REPTOFFLNAME", QStringLiteral("Last"), officer),
                                      TextColumn("REPTOFFFNAME", QStringLiteral("First"), officer),
                                      TextColumn("REPTOFFMNAME", QStringLiteral("Middle"), officer),
                                      TextColumn("SHORTDESC", QStringLiteral("Short Description"), {}, 30),
                                      TextColumn("RPTCOMPDATE", QStringLiteral("Date"), completed),
                                      TimeColumn("RPTCOMPTIME", QStringLiteral("Time"), completed),
                                      TextColumn("BOOKNO", QStringLiteral("Book No")), TextColumn("INCIDENTNO", QStringLiteral("Incident No"))});
    plat::DataGrid *grid = fraHMGenericGrid11->wwDBGrid1;
    grid->setDataSource(IncidentList->dtsMainGridIncidents);
    // Several reports are printed at once.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // An approved report is silver and struck out, the others green; the
    // selected cells' text is aqua.
    grid->setCellLook(RecordListLook(recordlooks::TRecordList::Incidents, grid));
    // A copy of the palette is changed and set back, so the grid keeps its other colours.
    QPalette selected = grid->palette();
    selected.setColor(QPalette::HighlightedText, recordlooks::clIncidentSelectedText);
    grid->setPalette(selected);
    auto *unapproved = new QLabel(QStringLiteral("Unapproved"), this);
    unapproved->setObjectName(QStringLiteral("lblUnapproved"));
    unapproved->setStyleSheet(QStringLiteral("color: green;"));
    auto *approved = new QLabel(QStringLiteral("Approved"), this);
    approved->setStyleSheet(QStringLiteral("color: silver;"));
    approved->setObjectName(QStringLiteral("lblApproved"));
    QFont struck = approved->font();
    struck.setStrikeOut(true);
    approved->setFont(struck);
    auto *legend = new QHBoxLayout;
    legend->addWidget(unapproved);
    legend->addWidget(approved);
    legend->addStretch(1);
    // The Events tab takes DetailHost(); here the host is filled by hand with the incident query
    // alone. It is moved away on the last line and must not be used after that.
    TChildRecordHost host;
    host.IncidentList = IncidentList->qryMainGridIncidents;
    SetChildRecordHost(std::move(host));
    auto *layout = new QVBoxLayout(this);
    bbPrintSelected = new QPushButton(QStringLiteral("Prin&t Selected"));
    bbPrintSelected->setObjectName(QStringLiteral("bbPrintSelected"));
    connect(bbPrintSelected, &QPushButton::clicked, this, [this] {
        plat::ActionList::guard([this] { fraRecViewButtons1bbAddRecordClick(); },
                                QStringLiteral("TfrmHMInmRecView.fraRecViewButtons1bbAddRecordClick"));
    });
    // The stretch of 1 gives the page all the spare height, so the legend below it stays one line
    // high.
    layout->addWidget(ChildRecordPage(TChildList::Incidents, fraHMGenericGrid11, grid, bbPrintSelected), 1);
    layout->addLayout(legend);
}

void TfaHMRecIncidentsTab::Activate()
{
    // Opened by xsHMMNINO and not by the booking number xsHMNO that the Events tab uses. The rows
    // may therefore belong to different bookings, which is why the grid has a Book No column.
    IncidentList->Open(Module().xsHMMNINO);
    UpdateChildCommands();
}

// Prints, whatever its name says. The list is checked first, then a selection is made sure of, and
// only then are the captions loaded and the reports printed.
void TfaHMRecIncidentsTab::fraRecViewButtons1bbAddRecordClick()
{
    const plat::Dataset &list = *IncidentList->qryMainGridIncidents;
    // The list is inactive until it has been opened, so both cases end in the same message before
    // the grid is touched.
    if (!list.isActive() || list.isEmpty()) {
        plat::Prompt::current().information(TChildRecordActions::NoRecordsToView);
        return;
    }
    plat::DataGrid *grid = fraHMGenericGrid11->wwDBGrid1;
    QItemSelectionModel *selection = grid->selectionModel();
    // With nothing selected, the current record is selected in the grid too, so the user sees what
    // is printed. Record numbers start at 1 and grid rows at 0: record 3 selects row 2. A record
    // number of 0 or less means no current record and selects nothing.
    if (selection && !selection->hasSelection() && list.recNo() > 0)
        grid->selectRow(list.recNo() - 1);
    // Zero-based row numbers, in the order the selection model gives them; they are not sorted
    // here. Without a selection model the list stays empty.
    QList<int> rows;
    if (selection)
        for (const QModelIndex &index : selection->selectedRows()) rows << index.row();
    // The captions the incident window shows, read from the site's file:
    // without that window having been open they would all be empty.
    TdtmHMIncident &incidents = *dtmHMIncident();
    // The rules object lives for this line only; what it sets up stays in the incident module. The
    // labels must be read after it, as the call below does.
    TIncidentReportRules(incidents).SetupSignatureLabels();
    // The signature labels are passed by position, so their order here must follow the parameter
    // list.
    PrintSelectedIncidentReports(list, rows, Module().xsHMUserName, incidents.xsReportingOfficerSignatureLabel,
                                 incidents.xsSupervisorSignatureLabel, incidents.xsSecuritySergeantSignatureLabel,
                                 incidents.xsShiftCommanderSignatureLabel, incidents.xsLieutenantSignatureLabel,
                                 incidents.xsDivisionCommanderSignatureLabel, incidents.xsDepartmentDirectorSignatureLabel,
                                 incidents.xsBureauSupervisorSignatureLabel);
}
