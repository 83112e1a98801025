#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QAction;
class QMenu;
class TQvGridSorter;

// The Move / Transportation tab: the booking's movements, scheduled and done.
class TfaHMRecTransportationTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecTransportationTab(TInmateRecord &Record, QWidget *parent = nullptr);
    // The module's movement list leaves without the tab's filter.
    ~TfaHMRecTransportationTab() override;
    void Activate() override;

    // The list's filter menu: the cell moves only, or every move of the
    // booking (also of a released one).
    void ShowCellMovements1Click();
    void ShowAll1Click();

    TfraHMGenericGrid *fraHMGenericGrid1 = nullptr;
    TQvGridSorter *MoveGridSorter = nullptr;
    QMenu *pmMoveFilter = nullptr;
    QAction *ShowCellMovements1 = nullptr, *ShowAll1 = nullptr;

protected:
    void Build() override;
};
