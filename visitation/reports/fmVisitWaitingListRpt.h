#pragma once

#include "foundation/utThemeSupport.h"
#include "visitation/reports/PXReportQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

class TQvMSQuery;
namespace plat {
class DateTimeEdit;
}

// The waiting-list report's choices: every waiting visitor or today's
// scheduled visits in a time window, every dorm or a range, grouped by dorm
// or not, ordered by inmate or visitor. OK prints when there are rows and
// keeps the dialog open when there are none.
class TfrmVisitWaitingListRpt : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmVisitWaitingListRpt(QWidget *parent = nullptr);
    ~TfrmVisitWaitingListRpt() override;

    QCheckBox *ckAllDateTimes, *ckGroupByDorm;
    plat::DateTimeEdit *dtpFromTime, *dtpToTime;
    QComboBox *edDormFrom, *edDormTo;
    QRadioButton *rbInmateName, *rbVisitorName;
    QPushButton *btnOK, *btnCancel;

    QString xsFaciCode, xsUserName, xsDormStart, xsDormEnd, xsTimeStart, xsTimeEnd;
    // The rows read by the last OK.
    TQvMSQuery *qryWaitingList = nullptr;

    // Fills both dorm lists with the dorms of the facility's current inmates.
    void PopulateDorms();
    void FormShow();
    // Leaving a time picker: the to-time never stays before the from-time.
    void dtpTimeExit();
    void ckAllDateTimesClick();
    // Checks the choices (each refusal is shown), reads the rows and prints
    // them; true when printed (the dialog closes).
    bool btnOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the dialog for the facility and the desk user.
void ShowWaitingListReport(const QString &FaciCode, const QString &UserName);
