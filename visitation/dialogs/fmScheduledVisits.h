#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/commands/PXScheduledVisits.h"

#include <QPushButton>
#include <memory>

namespace plat {
class DataGrid;
}

// The scheduled visits of one visitor-list row, newest first, with Add, Edit
// and Delete as the rights allow.
class TfrmScheduledVisits : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmScheduledVisits(TScheduledVisits &visits, const TScheduledVisitRights &rights, QWidget *parent = nullptr);
    ~TfrmScheduledVisits() override;

    plat::DataGrid *dgrScheduledVisits;
    QPushButton *bbAdd, *bbEdit, *bbDelete, *bbClose;

protected:
    void done(int result) override;

private:
    TScheduledVisits &m_visits;
};

// Shows the window for the visitor-list row. Without ViewOnly the booking
// user's rights SCHED_VISIT and SCHED_VISIT_DEL (JAIL/HOLDMARK) decide what it offers.
void ShowScheduledVisits(const QString &VisitUniqueKey, bool ViewOnly);
