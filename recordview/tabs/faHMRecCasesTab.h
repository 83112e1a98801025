#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include "recordview/RecordSecurity.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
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
    // A case was stored (by its window, a charge's bond brought into it) or
    // the list read again: the totals are shown anew once the event loop is
    // idle, once for all that changed meanwhile.
    void TotalsOutdated();

    // The current case may be seen: the user may see sealed cases, or it is not sealed.
    bool CaseIsViewable() const;
    // The current case as the state commands see it.
    TCaseRow CurrentCase() const;
    // A state command on the current case, when its rule allows it.
    void RunCaseCommand(TCaseCommand Command);
    // The "Exclude From LiveScan" box of the current case may be changed now.
    bool ExclusionEditable() const;
    // A click (or the space key) on a cell of the current case: on its
    // exclusion box, the box turns over when its rule allows it.
    void ExclusionBoxClicked(const QModelIndex &Index);

    TfraHMGenericGrid *fraCasesGenericGrid = nullptr;
    QLabel *lblLEOBondTotal = nullptr, *lblJudgeBondTotal = nullptr, *lblBondTotal = nullptr;
    QMenu *ppmCaseState = nullptr;
    QAction *actCloseCase = nullptr, *actOpenCase = nullptr, *actCancelCase = nullptr, *actBondSatisfied = nullptr,
        *actFineSatisfied = nullptr, *actFirstAppearance = nullptr;
    // "&Add Record": a new case in the case frame, with its first-appearance move.
    QAction *actAddCases = nullptr;
    QPushButton *bbAddCases = nullptr;

protected:
    void Build() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QList<plat::GridColumn> Columns() const;
    // The columns shown again where the site's names or the sealed column changed.
    void ShowColumns();
    static QStringList ShapeOf(const QList<plat::GridColumn> &Columns);
    bool IsExclusionColumn(int Column) const;
    bool RowViewable(int Row) const;
    // A sealed case the user may not see shows only its "Sealed?" cell, white on black.
    std::optional<QVariant> SealedLook(int Row, const QString &Field, int Role) const;
    plat::ActionList *FActions = nullptr;
    bool FShowSealed = true;
    // The columns shown, as ShapeOf tells them.
    QStringList FColumnsShown;
    // The user's right to see sealed cases, asked when the tab comes in front.
    bool FViewSealed = false;
    // The list's row in front when the last mouse press began.
    int FRowAtPress = -1;
    bool FTotalsDue = false, FTotalsQueued = false;
};
