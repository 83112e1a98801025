#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DateTimeEdit.h"

#include <QLabel>
#include <QPushButton>

// The dialog asking for one date; it starts at today.
class TfrmDateEntry : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmDateEntry(QWidget *parent = nullptr);

    QLabel *lbInstructions;
    QLabel *lbDate;
    plat::DateTimeEdit *DateControl;
    QPushButton *bbOK;
    QPushButton *bbCancel;
};
