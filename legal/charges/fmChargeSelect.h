#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DataGrid.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class TdtmHoldmark;

// The columns a list of a case's charges shows (number, public mark, statute,
// bond, code, description, domestic violence, hate crime, counts, status).
QList<plat::GridColumn> ChargeListColumns();

// "Select Charges to print": the charges of one booking and case
// (qrySelectedCharges) for a bond form; several rows are chosen with click and
// shift-click, the box of each row shows whether it is chosen. The caller
// shows the window modally and reads FChargeKeys, empty unless "Submit" was
// pressed with rows chosen.
class TfrmChargeSelect : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmChargeSelect(QWidget *AOwner, TdtmHoldmark &Holdmark, const QString &sBookNo, const QString &sCaseNo);
    ~TfrmChargeSelect() override;

    void btnSelectAllClick();
    void btnDeselectAllClick();
    void btnSubmitClick();
    void btnCancelClick();

    // The chosen charges' unique keys, in the list's order.
    QStringList FChargeKeys;

    QLabel *lblSelect;
    plat::DataGrid *dbgrdHMChargeRecords;
    QPushButton *btnSubmit, *btnCancel, *btnSelectAll, *btnDeselectAll;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool RowChosen(int row) const;

    TdtmHoldmark &FHoldmark;
};

// The charges chosen on the window for the booking's case; none when cancelled.
QStringList SelectCharges(TdtmHoldmark &Holdmark, const QString &sBookNo, const QString &sCaseNo, QWidget *AOwner = nullptr);
