#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DateTimeEdit.h"

#include <QLabel>
#include <QPushButton>

// The dialog asking for one moment (date and time), or in time-only mode for a
// time of day.
class TfrmTimeStampEntry : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmTimeStampEntry(QWidget *parent = nullptr);

    // Shows and edits only the time of the value; the Cancel button is hidden
    // (Escape and the close box still cancel).
    void SetTimeOnly();

    QLabel *lbInstructions;
    QLabel *lbDateAndTime;
    plat::DateTimeEdit *DateTimeControl;
    QPushButton *bbOK;
    QPushButton *bbCancel;

    bool FAllowFutureTimes = false;

public slots:
    // Refuses a moment after now unless future times are allowed; else closes with OK.
    void bbOKClick();
};
