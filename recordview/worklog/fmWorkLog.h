#pragma once

#include "foundation/utThemeSupport.h"

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class TWorkLogCommands;
class TdtmWorkLog;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The work log of the booking in view: the days credited to the inmate with
// their trusty status; days are added one at a time or as a range and deleted
// one or all at a time under the EditWorkRecords right.
class TfrmWorkLog : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmWorkLog(QWidget *parent = nullptr);
    ~TfrmWorkLog() override;

    std::unique_ptr<TdtmWorkLog> dtmWorkLog;
    std::unique_ptr<TWorkLogCommands> FCommands;
    plat::DataGrid *dbgrdInmateWorkLogs;
    QAction *actInsertDate, *actInsertDateRange, *actDeleteSelectedDate, *actDeleteAll;
    QPushButton *bbInsert, *bbInsertRange, *bbDelete, *bbDeleteAll, *bbClose;

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int r) override;

private:
    // Runs a handler; a failure is shown as a warning naming it.
    void Run(const char *Handler, const std::function<void()> &Work);
    void UpdateCaption();

    plat::ActionList *FActions;
};

// Shows the work log window of the booking in view modally; a failure is
// shown as a warning.
void ShowWorkLog();
