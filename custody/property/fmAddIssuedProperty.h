#pragma once

#include "custody/property/IssuedProperty.h"
#include "foundation/utThemeSupport.h"

#include <QList>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

// "Select Property to Issue": a row per configured issuable item (a tick,
// a quantity and the item's sizes) and "&Issue Property", which issues the
// ticked rows to the booking in hand at one time (TIssuedProperty::Issue).
// A failed issue shows the error, writes nothing and keeps the window open.
// The configuration tables are open while the window is.
class TfrmAddIssuedProperty : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmAddIssuedProperty(QWidget *parent = nullptr);
    ~TfrmAddIssuedProperty() override;

    QScrollArea *sbIssueProp;
    QPushButton *btnIssueProperty, *btnCancel, *btnSelectAll, *btnClearSelected;
    // The configured items, one per row, in the item table's order.
    QList<TIssuePropertyItem> xIssuePropertyItemRecs;
    // Row i's controls.
    std::vector<QCheckBox *> ckIssueProp;
    std::vector<QLabel *> lblSpinEdit, lblLookUpCombo;
    std::vector<QSpinBox *> seQuantity;
    std::vector<QComboBox *> dcbSize;

    // The ticked rows as they are issued.
    QList<TIssuedPropertyRow> TickedRows() const;
    void btnIssuePropertyClick();
    void btnSelectAllClick();
    void btnClearSelectedClick();

private:
    void AddRow(int Index, const TIssuePropertyItem &Item, QWidget *Box);
    void CloseTables();
};
