#pragma once

#include "reports/utQvReportList.h"
#include "reports/utReportOutput.h"

#include <QObject>
#include <memory>

class TPXReportCommands;
class TfrmPXMainMenu;
namespace plat {
class ActionList;
}

// The desk's reports that come from outside the desk's own layouts: the
// catalogue's reports appended to the Reports menu when the window is
// shown, and the selected inmate's visitor list printed by the visitors
// report library. Owned by the main window.
class TPXReportsMenu : public QObject {
    Q_OBJECT
public:
    TPXReportsMenu(TfrmPXMainMenu &AWindow, plat::ActionList &AActions);
    ~TPXReportsMenu() override;

    // Builds the catalogue's items under the Reports menu for the facility.
    void FormShow();

    // The catalogue's reports need a day range: asked here and handed to the
    // report being printed with the facility. A cancelled range cancels the
    // print silently.
    void ScheduledVisitorsBeforePrint(TQvReportInfo *Sender);
    void actInmateVisitorListExecute();
    void actInmateVisitorListUpdate();

    TQvReportList *QvHoldmarkVisitRpts = nullptr;
    // The commands that print the desk's own layouts.
    TPXReportCommands *Commands = nullptr;
    std::unique_ptr<TqvReportOutput> FVisitorsReport;

private:
    TfrmPXMainMenu &FWindow;
};
