/*
 * Lists a booking's movements in a grid over the module's qryHMMove, with a pop-up menu that
 * narrows them. Build makes the grid, its command page, the sorter and the menu; Activate then
 * reads the rows for the current booking number. The filter is set on the module's dataset and not
 * on the grid, so it would outlast the tab if the destructor did not take it off. The click
 * methods replace the filter text, switch filtering on and bring the ticks into line.
 */
#include "recordview/tabs/faHMRecTransportationTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"

#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QVBoxLayout>

TfaHMRecTransportationTab::TfaHMRecTransportationTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsTrasportation", parent) {}

void TfaHMRecTransportationTab::Build()
{
    const QString flags = QStringLiteral("Flags"), schedule = QStringLiteral("Schedule");
    fraHMGenericGrid1 = GenericGrid("fraHMGenericGrid1",
                                    {TextColumn("MOVENO", QStringLiteral("Move No")), FlagColumn("CANCELED", QStringLiteral("Cancelled"), flags),
                                     FlagColumn("COMPLETE", QStringLiteral("Completed"), flags),
                                     FlagColumn("FIRSTAPPEAR", QStringLiteral("First Appearance"), flags),
                                     TextColumn("SCHMOVDATE", QStringLiteral("Date"), schedule),
                                     TimeColumn("SCHMOVTIME", QStringLiteral("Time"), schedule),
                                     TextColumn("DEST", QStringLiteral("Destination"), {}, 30),
                                     TextColumn("CreatedByName", QStringLiteral("Created By"), {}, 20)});
    fraHMGenericGrid1->wwDBGrid1->setDataSource(Module().dtsHMMove);
    // Must come before ChildRecordPage, which would otherwise make its commands' object with an
    // empty host.
    SetChildRecordHost(DetailHost());
    (new QVBoxLayout(this))->addWidget(ChildRecordPage(TChildList::Movements, fraHMGenericGrid1, fraHMGenericGrid1->wwDBGrid1));
    // Both schedule columns map to the same sort list, so whichever is chosen the moves run by day
    // and then by time: 1 May 09:00, 1 May 14:00, 2 May 08:00. By time alone, 2 May 08:00 would
    // come first.
    MoveGridSorter = new TQvGridSorter(this, fraHMGenericGrid1->wwDBGrid1);
    // The schedule's columns sort by date and time; the first order is set
    // before the list has ever been read.
    MoveGridSorter->AltSortDefs = {QStringLiteral("SCHMOVDATE=SCHMOVDATE, SCHMOVTIME"), QStringLiteral("SCHMOVTIME=SCHMOVDATE, SCHMOVTIME"),
                                   QStringLiteral("MOVENO=MOVENO")};
    MoveGridSorter->SetSortOrder(QStringLiteral("MOVENO"), false);

    pmMoveFilter = new QMenu(this);
    pmMoveFilter->setObjectName(QStringLiteral("pmMoveFilter"));
    ShowCellMovements1 = pmMoveFilter->addAction(QStringLiteral("Show Cell Movements"));
    ShowCellMovements1->setObjectName(QStringLiteral("ShowCellMovements1"));
    ShowAll1 = pmMoveFilter->addAction(QStringLiteral("Show All"));
    ShowAll1->setObjectName(QStringLiteral("ShowAll1"));
    // One filter ticked at most: a cell-move filter that finds nothing is on unticked.
    auto *filters = new QActionGroup(this);
    // In this kind of group a click on the ticked item unticks it, which is why the handlers set
    // the tick themselves.
    filters->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *item : {ShowCellMovements1, ShowAll1}) {
        item->setCheckable(true);
        filters->addAction(item);
    }
    ShowAll1->setChecked(true);
    // The handler hangs on triggered, which setChecked does not emit, so ticks set in code do not
    // run the filters again.
    connect(ShowCellMovements1, &QAction::triggered, this, [this] {
        plat::ActionList::guard([this] { ShowCellMovements1Click(); }, QStringLiteral("TfrmHMInmRecView.ShowCellMovements1Click"));
    });
    connect(ShowAll1, &QAction::triggered, this,
            [this] { plat::ActionList::guard([this] { ShowAll1Click(); }, QStringLiteral("TfrmHMInmRecView.ShowAll1Click")); });
    fraHMGenericGrid1->wwDBGrid1->setPopupMenu(pmMoveFilter);
}

TfaHMRecTransportationTab::~TfaHMRecTransportationTab()
{
    // Goes through the global pointer, which can be tested, where Module() gives a reference that
    // cannot. It touches no widget, so it also works for a tab whose page was never made.
    if (!dtmHoldmark || !dtmHoldmark->qryHMMove) return;
    // Filtering goes off before the text is cleared, so the dataset is at no point asked to apply
    // an empty filter.
    dtmHoldmark->qryHMMove->setFiltered(false);
    dtmHoldmark->qryHMMove->setFilter(QString());
}

void TfaHMRecTransportationTab::ShowCellMovements1Click()
{
    // The item is ticked only over cell moves; without any the (empty)
    // filter stays on and the officer is told.
    plat::Dataset &moves = *Module().qryHMMove;
    // Replaces the text of the other filter and does not add to it, so the RELEASED condition no
    // longer applies here.
    moves.setFilter(QStringLiteral("MOVETYPE = 'C'"));
    moves.setFiltered(true);
    if (moves.isActive() && !moves.isEmpty()) {
        // Puts the tick back if the user chose the item while it was already ticked.
        ShowCellMovements1->setChecked(true);
        return;
    }
    // The click had ticked this item and so unticked Show All; after this neither is ticked. A
    // closed dataset ends here as well as an empty one.
    ShowCellMovements1->setChecked(false);
    plat::Prompt::current().information(QStringLiteral("There are no records to filter on."));
}

void TfaHMRecTransportationTab::ShowAll1Click()
{
    // The moves not marked released (a release marks every move of the booking).
    plat::Dataset &moves = *Module().qryHMMove;
    moves.setFilter(QStringLiteral("RELEASED = FALSE"));
    moves.setFiltered(true);
    ShowAll1->setChecked(true);
}

void TfaHMRecTransportationTab::Activate()
{
    // The booking's movements; the booking number is bound.
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryHMMove}, QStringLiteral("BOOKNO"), m.xsHMNO);
    // Comes after the reading, so the commands are judged by the new rows.
    UpdateChildCommands();
}
