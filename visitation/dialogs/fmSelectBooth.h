#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DatasetModel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

// The booth choice of check-in: a list of the booths offered with their seats
// (taken/total), passes and whether they take several inmates. A full booth is
// shown but cannot be chosen; the first booth with a seat is chosen to start
// with. OK is enabled exactly while a booth with a seat is chosen; Enter or a
// double click on one chooses it. The dialog is as large as its list.
class TfrmSelectBooth : public TQelThemeForm {
    Q_OBJECT
public:
    // Over `booths` (open, as qryAvailableBooths gives them); without one, over
    // the data module's qryAvailableBooths.
    explicit TfrmSelectBooth(QWidget *parent = nullptr, plat::Dataset *booths = nullptr);

    QLabel *Label1;
    // The booths offered.
    QTableView *dblcBooth;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // The booth chosen; empty when none (or a full one) is.
    QString BoothName() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dblcBoothChanged();
    // The list's row of the booth chosen, -1 for none.
    int ChosenRow() const;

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
