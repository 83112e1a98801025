/*
 * Shows a small window with a bar and a line of text while other code does the work. Showing and
 * closing each step the bar once; the steps between are the caller's.
 */
#include "foundation/fmJail_Progress.h"

#include <QVBoxLayout>

TfrmJail_Progress::TfrmJail_Progress(QWidget *parent)
    : TQelThemeForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    SetPosition(TFormPosition::MainFormCenter);
    // It shows how work goes and never takes the focus or owns a window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Loading Inmate Record..."));

    prgJAIL = new plat::ProgressBar(this);
    prgJAIL->setObjectName("prgJAIL");
    prgJAIL->setRange(0, 100);
    prgJAIL->setValue(50);
    prgJAIL->setStep(50);
    // No percentage on the bar; lblProcess says in words what is going on.
    prgJAIL->setTextVisible(false);

    lblProcess = new QLabel(tr("Starting...."), this);
    lblProcess->setObjectName("lblProcess");
    lblProcess->setAlignment(Qt::AlignCenter);
    lblProcess->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prgJAIL);
    layout->addWidget(lblProcess);
    setMinimumWidth(420);
}

void TfrmJail_Progress::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    prgJAIL->stepIt();
    // Set on this window only, so other windows keep their own cursor.
    setCursor(Qt::WaitCursor);
}

// Runs on close() but not on hide(), so a caller that only hides the window leaves the caption and
// the busy cursor as they were.
void TfrmJail_Progress::closeEvent(QCloseEvent *event)
{
    setWindowTitle(tr("Finishing"));
    prgJAIL->stepIt();
    unsetCursor();
    TQelThemeForm::closeEvent(event);
}
