#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DatasetModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

// A combo box that tells when its drop-down list closes.
class TBoothLookupCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;

signals:
    void closeUp();
};

// The booth choice of check-in: a drop-down over the booths offered (name,
// capacity, passes, several inmates), opening by itself. OK is enabled exactly
// while the drop-down shows a booth; the booth list follows the drop-down.
class TfrmSelectBooth : public TQelThemeForm {
    Q_OBJECT
public:
    // Over `booths` (open, as qryAvailableBooths gives them); without one, over
    // the data module's qryAvailableBooths.
    explicit TfrmSelectBooth(QWidget *parent = nullptr, plat::Dataset *booths = nullptr);

    QLabel *Label1;
    TBoothLookupCombo *dblcBooth;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // The booth the drop-down shows; empty when it shows none.
    QString BoothName() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dblcBoothCloseUp();
    void dblcBoothChanged(int index);

    QPointer<plat::Dataset> m_booths;
    plat::DatasetModel *m_model = nullptr;
};

// Shows the booth choice over the data module's qryAvailableBooths. True on OK
// with the chosen booth's name (the list is left on its row); the name is
// cleared first.
bool SelectBooth(QString &BoothName);

// The booth choice over an open booth list. True on OK with the chosen booth's
// name (the list is left on its row); the name is cleared first.
bool ShowSelectBooth(plat::Dataset &booths, QString &BoothName);

// Puts the booth, scheduled-visit and time windows behind check-in and
// check-out (ProgramCheckInDialogs of the data module).
void InstallCheckInDialogs();
