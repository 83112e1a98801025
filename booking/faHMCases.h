#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QAction;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The cases of the booking in hand (dtmHoldmark's qryCases): their state and
// bonds, the commands that open, close and dismiss a case, turn its bond and
// fine satisfaction over and mark its first appearance, and the booking's
// three bond totals under the grid, as the database sums them.
class TfaHMCases : public QWidget {
    Q_OBJECT
public:
    explicit TfaHMCases(QWidget *parent = nullptr);

    plat::DataGrid *grdCases;
    QLabel *lblJudgeBondTotal, *lblLEOBondTotal, *lblBondTotal;
    QAction *actOpenCase, *actCloseCase, *actDismissCase, *actBondSatisfied, *actFineSatisfied, *actFirstAppearance;
    QPushButton *btnOpenCase, *btnCloseCase, *btnDismissCase, *btnBondSatisfied, *btnFineSatisfied, *btnFirstAppearance;

    // qryCases opened on the booking in hand, with its totals.
    void OpenCases();
    void ShowTotals();

private:
    void Run(int iWhatToDo);
    plat::ActionList *FActions;
};
