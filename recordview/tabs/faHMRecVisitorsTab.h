#pragma once

#include "recordview/RecordReread.h"
#include "recordview/tabs/faHMRecTab.h"

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TRecordVisitorCommands;
namespace plat {
class ActionList;
}

// The Visitors tab: the inmate's visitor list with its view, add and delete
// commands (rows of TChildRecordActions' table) and the "Allow" / "Disallow"
// menu, "Schedule Visits", and a warning while the inmate may not have visits.
class TfaHMRecVisitorsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecVisitorsTab(TInmateRecord &Record, TRecordVisitorCommands &Commands, QWidget *parent = nullptr);
    void Activate() override;
    void UpdateEditing() override;

    TfraHMGenericGrid *fraHMGenericGrid6 = nullptr;
    QLabel *lblNotAllowedToVisit = nullptr;
    QAction *actAllowVisitor = nullptr, *actDisallowVisitor = nullptr, *actScheduleVisits = nullptr;
    QPushButton *bbScheduleVisits = nullptr;
    QMenu *PpmHMRecVisitor = nullptr;

private:
    void ShowWarning();

    TRecordVisitorCommands &FCommands;
    plat::ActionList *FActions = nullptr;
    // The visitor list's last reading: the visitors, their warrants, victims,
    // waiting list, scheduled visits and the visit log.
    TRecordReread FVisitorsRead{{QStringLiteral("HMVISIT"), QStringLiteral("MNI"), QStringLiteral("HMVICTIM"),
                                 QStringLiteral("HMVisitWaiting"), QStringLiteral("HMVisitScheduled"), QStringLiteral("HMVSTLOG")}};

protected:
    void Build() override;
};
