#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QAction;
class QLabel;
class QMenu;
namespace plat {
class ActionList;
}

// The Cases tab: the booking's cases with their state, bonds and the bond
// options the site names, and the booking's bond totals under the list; the
// list's menu opens, closes and dismisses a case, turns its bond or fine
// satisfaction over and marks its first appearance.
class TfaHMRecCasesTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecCasesTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    // The sealed column stays only where the site seals cases.
    void SetShowSealed(bool Show);
    // The three totals under the list.
    void ShowTotals();

    TfraHMGenericGrid *fraCasesGenericGrid;
    QLabel *lblLEOBondTotal, *lblJudgeBondTotal, *lblBondTotal;
    QMenu *pmCaseState;
    QAction *actOpenCase, *actCloseCase, *actCancelCase, *actBondSatisfied, *actFineSatisfied, *actFirstAppearance;

private:
    QList<plat::GridColumn> Columns() const;
    void Run(int iWhatToDo);
    plat::ActionList *FActions;
    bool FShowSealed = true;
};
