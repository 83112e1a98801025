#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/commands/PXScheduledVisits.h"

#include <QPushButton>
#include <memory>

class QAction;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The scheduled visits of one visitor-list row, newest first, with Add, Edit
// and Delete as the rights allow; one the rights leave off says which right
// enables it.
class TfrmScheduledVisits : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmScheduledVisits(TScheduledVisits &visits, const TScheduledVisitRights &rights, QWidget *parent = nullptr);
    ~TfrmScheduledVisits() override;

    plat::DataGrid *dgrScheduledVisits;
    QPushButton *bbAdd, *bbEdit, *bbDelete, *bbClose;
    QAction *actAdd, *actEdit, *actDelete;

protected:
    void done(int result) override;

private:
    TScheduledVisits &m_visits;
    plat::ActionList *m_actions;
};

// Shows the window for the visitor-list row. Without ViewOnly the booking
// user's rights SCHED_VISIT and SCHED_VISIT_DEL (JAIL/HOLDMARK) decide what it offers.
void ShowScheduledVisits(const QString &VisitUniqueKey, bool ViewOnly);
