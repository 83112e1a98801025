#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/DateTimeEdit.h"

#include <QLabel>
#include <QSpacerItem>
#include <QPushButton>

// The dialog asking for a range of dates; both start at today. The
// instructions wrap within the form's width and push the dates down.
class TfrmDateRangeEntry : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmDateRangeEntry(QWidget *parent = nullptr);

    QLabel *lbInstructions;
    QLabel *lbStartingDate;
    QLabel *lbEndingDate;
    plat::DateTimeEdit *StartingDateControl;
    plat::DateTimeEdit *EndingDateControl;
    QPushButton *bbOK;
    QPushButton *bbCancel;

    void setVisible(bool visible) override;

private:
    QSpacerItem *m_titleRoom = nullptr;
};
