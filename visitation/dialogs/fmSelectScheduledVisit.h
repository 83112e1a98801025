#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DatasetModel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

// The choice among several visits scheduled for today: the grid's current
// row, however the window closes, is the visit chosen.
class TfrmSelectScheduledVisit : public TQelThemeForm {
    Q_OBJECT
public:
    // Over `scheduled` (open); without one, over the data module's qryGeneric.
    explicit TfrmSelectScheduledVisit(QWidget *parent = nullptr, plat::Dataset *scheduled = nullptr);

    QLabel *Label1;
    QTableView *dgrScheduleDateTime;
    QPushButton *btnOK;

protected:
    void showEvent(QShowEvent *event) override;

private:
    plat::DatasetModel *m_model = nullptr;
};

// The window while it is shown; empty otherwise.
extern QPointer<TfrmSelectScheduledVisit> frmSelectScheduledVisit;

// The choice among several of today's scheduled visits: the row current when
// it returns is the one chosen.
void ShowSelectScheduledVisit(plat::Dataset &scheduled);
