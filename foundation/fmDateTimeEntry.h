#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DateTimeEdit.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

// The dialog asking for a range of dates and times. On OK the range is left
// as text for the caller: the dates written "mm/dd/yyyy", the times as shown.
class TfrmDateTimeEntry : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmDateTimeEntry(QWidget *parent = nullptr);

    // Only the dates are asked: the time row is hidden and may stay empty.
    void SetDatesOnly(bool on);
    bool DatesOnly() const { return m_datesOnly; }

    QLabel *lblFrom;
    QLabel *lblTo;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    plat::DateTimeEdit *edtFromDate;
    plat::DateTimeEdit *edtToDate;
    plat::DateTimeEdit *edtFromTime;
    plat::DateTimeEdit *edtToTime;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    QString xsDateStart;
    QString xsDateEnd;
    QString xsTimeStart;
    QString xsTimeEnd;
    // Kept for callers that carry a dorm range or a print destination along.
    QString xsDormStart;
    QString xsDormEnd;
    QString xsDestToPrint;

public slots:
    // Both dates are needed, and unless only dates are asked, a time too;
    // otherwise the warning is shown and the dialog stays open.
    void btnOKClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_datesOnly = false;
};

// The dialog in use, for the reports that read its range; set by whoever
// creates it, empty once it is freed.
inline QPointer<TfrmDateTimeEntry> frmDateTimeEntry;
