#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/commands/PXScheduledVisits.h"

#include <QPushButton>

namespace plat {
class DateTimeEdit;
}

// The date and the time of one scheduled visit, in the workstation's short
// formats. Save closes it only when the value is taken (`tryClose`), which
// shows its own refusal.
class TfrmScheduledVisitsEdit : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmScheduledVisitsEdit(const QDateTime &shown, std::function<bool(const QDateTime &)> tryClose, QWidget *parent = nullptr);

    plat::DateTimeEdit *dtpScheduledDate, *dtpScheduledTime;
    QPushButton *btnSaveAndExit, *btnCancel;

    // The date and the time picked together; invalid when either is empty.
    QDateTime ScheduledDateTime() const;
    // Closing with Save.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<bool(const QDateTime &)> m_tryClose;
};

// The dialog as the scheduled-visit routines reach it.
TScheduledVisitDialogs ProgramScheduledVisitDialogs();
