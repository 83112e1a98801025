#pragma once

#include <QWidget>

class QFrame;
class QLabel;

// A small borderless "Working..." box over its owner while long work runs on
// the user-interface thread: blue, with a two-pixel shadow at the right and
// the bottom, and the hourglass while it shows. It cannot be resized.
class TfrmWorkingMessageForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWorkingMessageForm(QWidget *Owner);

    QFrame *pnlShadow, *pnlMessage;
    QLabel *lbl1;

protected:
    void showEvent(QShowEvent *event) override;
};
