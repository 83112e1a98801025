#pragma once

#include "foundation/utThemeSupport.h"

class QComboBox;
class QPushButton;
class QSpinBox;
namespace plat {
class Dataset;
}

// "Issuable Property": the item, size and quantity of the current row of the
// booking module's issued property (qryHMIssuedProp). A change puts the row
// in edit; posting or cancelling it is the caller's, by the window's result.
// Another item empties the size and offers that item's sizes; Save without
// an item is refused. The configuration tables are open while the window is.
class TfrmIssuedProperty : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmIssuedProperty(QWidget *parent = nullptr);
    ~TfrmIssuedProperty() override;

    QComboBox *dcbIssueProp, *dcbIssuePropSize;
    QSpinBox *seQuantity;
    QPushButton *btnSave, *btnCancel;

    // The item chosen: the row takes its key and name, loses its size and the
    // size list shows the item's sizes. No item disables Save.
    void dcbIssuePropChange();
    void dcbIssuePropSizeChange();
    // Closing with Save: refused, with a message, while no item is chosen.
    bool FormCloseQuery();

private:
    plat::Dataset &Row() const;
    // Save is on once something changed and an item is chosen; off, it says which is missing.
    void OfferSave(bool Changed);
    void ShowSizes(const QString &ItemKey);
    void CloseTables();
};
