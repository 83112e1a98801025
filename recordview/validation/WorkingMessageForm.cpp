/*
 * Builds a fixed 220 by 64 tool window from two nested frames: a grey one that fills it and a blue
 * one on top that carries the text. The constructor makes the widgets and their colours, and
 * showEvent sizes the frames each time the box is shown.
 */
#include "recordview/validation/WorkingMessageForm.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TfrmWorkingMessageForm::TfrmWorkingMessageForm(QWidget *Owner)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWorkingMessageForm"));
    // Keeps the box from taking the activation away from the window the user is in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::WaitCursor);
    setFixedSize(220, 64);
    pnlShadow = new QFrame(this);
    pnlShadow->setObjectName(QStringLiteral("pnlShadow"));
    pnlShadow->setGeometry(rect());
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // grey would not appear.
    pnlShadow->setAutoFillBackground(true);
    QPalette grey = pnlShadow->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    pnlShadow->setPalette(grey);
    pnlMessage = new QFrame(pnlShadow);
    pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    pnlMessage->setFrameShape(QFrame::Panel);
    pnlMessage->setFrameShadow(QFrame::Sunken);
    pnlMessage->setAutoFillBackground(true);
    QPalette blue = pnlMessage->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    blue.setColor(QPalette::WindowText, Qt::white);
    pnlMessage->setPalette(blue);
    lbl1 = new QLabel(QStringLiteral("Working..."), pnlMessage);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setAlignment(Qt::AlignCenter);
    QFont f = lbl1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lbl1->setFont(f);
    auto *layout = new QVBoxLayout(pnlMessage);
    layout->addWidget(lbl1);
}

void TfrmWorkingMessageForm::showEvent(QShowEvent *event)
{
    // The message panel leaves two pixels of the shadow at the right and the bottom.
    pnlShadow->setGeometry(rect());
    // In a window of 220 by 64 the blue panel becomes 218 by 62.
    pnlMessage->setGeometry(0, 0, pnlShadow->width() - 2, pnlShadow->height() - 2);
    QWidget::showEvent(event);
}
