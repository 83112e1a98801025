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

    // What a window frame takes beside its caption: the window's icon and its
    // minimise, maximise and close buttons, with their padding.
    static constexpr int kFrameButtonsWidth = 120;

private:
    QSpacerItem *m_titleRoom = nullptr;
};
