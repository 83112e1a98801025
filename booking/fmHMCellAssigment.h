#pragma once

#include "booking/utHMCellAssignment.h"
#include "foundation/utThemeSupport.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The cell assignment window: the dorms of the facility in use, the cells of
// the chosen dorm and the beds of the chosen cell with their states, and the
// command that assigns the booking in hand to the chosen cell and bed, or
// reserves the bed for it. The rules are THMCellAssignment's.
class TfrmHMCellAssigment : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHMCellAssigment(THMCellAssignment::CellViewMode Mode, QWidget *parent = nullptr);
    ~TfrmHMCellAssigment() override;

    THMCellAssignment &Rules() const { return *FRules; }

    QGroupBox *gbDorms, *gbCells, *gbBeds, *gbLegend;
    plat::DataGrid *dgrCfgDorms, *dgrCfgCell, *dgrCfgBed;
    QPushButton *bbAssignCell, *bbFilter, *bbSort, *bbClose;
    QAction *actAssignCell;
    // The sort menu of the (hidden) sort button: it orders the jail
    // configuration's cell table, not the grids.
    QMenu *pmSort;

    // The Assign (or Reserve) button and a double click on the cell or bed grid.
    void bbAssignCellClick();
    // A filter menu item by its caption.
    void CellFilter(const QString &sFilter);
    // A sort menu item by its caption; the item is checked once it applies.
    void CellsSort(const QString &sSortBy);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DormChanged();
    void CellChanged();
    void BedChanged();

    THMCellAssignment *FRules;
    plat::ActionList *FActions;
    bool FOpening = false;
};

// Shows the window modally for the booking in hand; True when the booking
// was assigned (or the bed reserved).
bool ShowCellAssignmentForm(bool Reserve);
bool ShowCellReservation();
bool ShowCellAssignment();
