#pragma once

#include "foundation/utThemeSupport.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TWatchLogReport;
namespace plat {
class DateTimeEdit;
}

// The choice of what the watch log report prints: a range of days and times
// (or all of them) and, in dorm mode, a range of dorms.
class TfrmWatchLogRpt : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmWatchLogRpt(QWidget *parent = nullptr);
    ~TfrmWatchLogRpt() override;

    // Dorm mode: the dorm panel shown and its lists filled; false when the
    // facility has no dorm with log entries ("There are no dorms to print.").
    bool SetShowDormSelection(bool Show);
    // "&Ok": checks the range, opens the rows and prints them; the dialog
    // stays while something is missing or nothing matches.
    void bbOkClick();
    void dtpDateExit();
    void dtpTimeExit();
    void cbAllDatesClick(bool Checked);

    std::unique_ptr<TWatchLogReport> FReport;
    QWidget *pnlDorm;
    QComboBox *cbDormStart, *cbDormEnd;
    plat::DateTimeEdit *dtpDateStart, *dtpDateEnd, *dtpTimeStart, *dtpTimeEnd;
    QCheckBox *cbAllDates;
    QPushButton *bbOk, *bbCancel;
    int FInitialFormHeight = 0;
};

// Shows the dialog for the facility's dorm or dorms, or for one watch (its
// key), and prints what is chosen. The dates start at today, the times at
// 00:00 and 23:59:59.999.
void ShowWatchLogReport(const QString &FaciCode, const QString &DormCode, const QString &WatchLogPKey, const QString &UserName,
                        bool ShowDormSelection);
