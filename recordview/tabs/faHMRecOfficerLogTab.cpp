/*
 * Lists the officer-log entries tied to a booking, opens one of them for viewing, and gives the
 * date and time columns a sort order of their own. Build wires the grid, the disabled write
 * buttons, the view command and the sorter; Activate re-reads the rows for the current booking. A
 * title click runs through two steps: the header handler stores the column in FClickedColumn, then
 * the sorter calls OfficerLogGridBeforeSort, which uses it to rewrite the sort definitions. That
 * order must hold, or the hook would judge the click by the previous column.
 */
#include "recordview/tabs/faHMRecOfficerLogTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utThemeSupport.h"
#include "recordview/OfficerLogSort.h"
#include "recordview/officerlog/fmOfficerLogView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

TfaHMRecOfficerLogTab::TfaHMRecOfficerLogTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsOfficerLogRelatedToInmate", parent) {}

void TfaHMRecOfficerLogTab::Build()
{
    const QString classification = QStringLiteral("Log Classification"), when = QStringLiteral("Date/Time"),
                  officer = QStringLiteral("Officer"), dorm = QStringLiteral("Dorm");
    fraHMGenericGrid7 = GenericGrid("fraHMGenericGrid7",
                                    {TextColumn("JAILOGNO", QStringLiteral("Log No.")), TextColumn("logcode", QStringLiteral("Code"), classification),
                                     TextColumn("codedesc", QStringLiteral("Description"), classification, 25),
                                     TextColumn("date", QStringLiteral("Date"), when), TextColumn("time", QStringLiteral("Time"), when),
                                     TextColumn("perno", QStringLiteral("Per No."), officer),
                                     TextColumn("officer", QStringLiteral("Name"), officer, 20),
                                     TextColumn("doormscode", QStringLiteral("Code"), dorm),
                                     TextColumn("doormsdesc", QStringLiteral("Description"), dorm, 20),
                                     TextColumn("facility", QStringLiteral("Facility"), QStringLiteral("Facility"), 20)});
    fraHMGenericGrid7->wwDBGrid1->setDataSource(Module().dtsJL_HM_XRef);
    // Entries are only viewed here: Add and Delete never become enabled. The
    // entry's own window is the officer log's; without it View stays disabled.
    bbAddOfficerLog = new QPushButton(QStringLiteral("&Add Record"));
    bbAddOfficerLog->setObjectName(QStringLiteral("bbAddOfficerLog"));
    bbDeleteOfficerLog = new QPushButton(QStringLiteral("&Delete Record"));
    bbDeleteOfficerLog->setObjectName(QStringLiteral("bbDeleteOfficerLog"));
    // The buttons are created without a parent; adding them to this widget's layout gives them
    // one, and the whole row is handed to ChildRecordPage as a single extra widget.
    auto *writes = new QWidget;
    auto *row = new QHBoxLayout(writes);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {bbAddOfficerLog, bbDeleteOfficerLog}) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Officer log entries are written in the officer log; here they are only viewed."));
        row->addWidget(b);
    }
    // This host starts empty instead of from DetailHost, and the view command is the one handler
    // it is given.
    TChildRecordHost host;
    host.ViewOfficerLog = [this](const QString &JailLogNo) { ViewOfficerLog(JailLogNo); };
    SetChildRecordHost(std::move(host));
    (new QVBoxLayout(this))->addWidget(ChildRecordPage(TChildList::OfficerLog, fraHMGenericGrid7, fraHMGenericGrid7->wwDBGrid1, writes));
    // The title clicked, known before the sorter handles the click.
    plat::DataGrid *grid = fraHMGenericGrid7->wwDBGrid1;
    // Qt runs slots in the order they were connected, so this connection must stay above the
    // creation of the sorter. A section without a column spec stores an empty name.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int section) {
        const plat::GridColumn *spec = grid->gridModel() ? grid->gridModel()->columnSpec(section) : nullptr;
        FClickedColumn = spec ? spec->field : QString();
    });
    OfficerLogGridSorter = new TQvGridSorter(this, grid);
    OfficerLogGridSorter->BeforeSort = [this](TQvGridSorter &Sorter) { OfficerLogGridBeforeSort(Sorter); };
    // The date and the classification sort by their whole group; the newest
    // entry first to begin with.
    OfficerLogGridSorter->AltSortDefs = {QStringLiteral("date=DATE DESC, TIME DESC"), QStringLiteral("time=DATE DESC, TIME DESC"),
                                         QStringLiteral("logcode=LOGCODE, CODEDESC"), QStringLiteral("codedesc=LOGCODE, CODEDESC"),
                                         QStringLiteral("JAILOGNO=JAILOGNO")};
    // True starts the list descending, with the highest JAILOGNO on top.
    OfficerLogGridSorter->SetSortOrder(QStringLiteral("JAILOGNO"), true);
}

void TfaHMRecOfficerLogTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryJL_HM_XRef}, QStringLiteral("BOOKNO"), m.xsHMNO);
    UpdateChildCommands();
}

// Looks the entry up by its number in the module's shared query, then shows it in a modal window.
// The window is given the module, not the entry, so the query has to stay open until exec returns.
void TfaHMRecOfficerLogTab::ViewOfficerLog(const QString &JailLogNo)
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryOfficerLog}, QStringLiteral("JailLogNo"), JailLogNo);
    // Closes the query on each way out of the method, the early return and an exception included.
    // The view is declared later and so is destroyed first, before its query closes.
    struct Closer {
        plat::Dataset *q;
        ~Closer() { q->close(); }
    } closer{m.qryOfficerLog};
    // A number that finds no entry ends here without a window.
    if (m.qryOfficerLog->isEmpty()) return;
    TfrmOfficerLogView view(m, DialogOwner());
    view.exec();
}

void TfaHMRecOfficerLogTab::OfficerLogGridBeforeSort(TQvGridSorter &Sorter)
{
    // An empty result means that this click needs no special order, and the definitions stay as
    // they are.
    const QString order = OfficerLogDateTimeOrder(Sorter.SortFieldName(), Sorter.SortExpression(), FClickedColumn);
    if (order.isEmpty()) return;
    // The sorter turns every direction over for a descending sort of the
    // same title: the definition is written so that the order comes out.
    const bool descending = FClickedColumn.compare(Sorter.SortFieldName(), Qt::CaseInsensitive) == 0 && !Sorter.SortDescending();
    // Clicking "date" while the list is sorted by JAILOGNO finds different names, so the order is
    // stored as it is. A second click on "date" finds the same name sorted ascending, so the
    // sorter is about to turn to descending; the order is stored reversed, and the sorter's own
    // reversal restores it.
    const QString definition = descending ? ToggleOrderByDirections(order) : order;
    for (QString &line : Sorter.AltSortDefs) {
        // Each definition is matched by the part before its first equals sign, whatever its case.
        // DATE and TIME both receive the new order, and the other columns' lines are left alone.
        const QString column = line.section(u'=', 0, 0).trimmed().toUpper();
        if (column == u"DATE" || column == u"TIME") line = column.toLower() + u'=' + definition;
    }
}
