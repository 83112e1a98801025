#pragma once

#include "recordview/watches/WatchCommands.h"

#include <QGroupBox>

class QAction;
class QPushButton;
class TInmateRecord;
namespace plat {
class ActionList;
class DataGrid;
} // namespace plat

// The Housing page's "Confinement Watch" group: the booking's watches, open
// ones first, with their state as a picture, and the watch commands.
class TfaHMWatches : public QGroupBox {
    Q_OBJECT
public:
    TfaHMWatches(TInmateRecord &Record, QWidget *parent = nullptr);
    ~TfaHMWatches() override;

    // The window's suspend and complete levels (SUSPEND_WATCH, COMPLETE_WATCH).
    void SetRights(const QString &SuspendWatch, const QString &CompleteWatch);
    // The commands' enabled state and the suspend caption, now.
    void UpdateCommands();
    TWatchRules Rules() const;

    TWatchCommands FCommands;
    plat::DataGrid *grdWatchLog;
    QAction *actAddWatch, *actEditWatch, *actSuspendWatch, *actWatchComplete, *actPrintWatch;
    QPushButton *bbAddWatch, *bbEditWatch, *bbSuspendWatch, *bbWatchComplete, *bbPrintWatch;

private:
    void actPrintWatchExecute();

    TInmateRecord &FRecord;
    plat::ActionList *FActions;
    QString FSuspendWatch = QStringLiteral("XX"), FCompleteWatch = QStringLiteral("XX");
};
