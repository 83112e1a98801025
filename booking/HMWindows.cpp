/*
 * Shows the progress of long booking work in a real window, behind the interface that the booking
 * module calls. The window lives in the global frmJail_Progress: Show creates it on demand, Close
 * clears and deletes it, and SetText and StepIt do nothing while it is null. After each change
 * pending events are processed, so the window can repaint although the work holds the thread.
 */
#include "booking/HMWindows.h"

#include "booking/dmHoldmark.h"
#include "foundation/fmJail_Progress.h"

#include <QCoreApplication>

namespace {

// The shared progress window (frmJail_Progress) over whatever window is active.
class TJailProgressWindow final : public IHoldmarkProgress {
public:
    void Show(const QString &Caption, const QString &Text, int Maximum, int Position, int Step) override
    {
        if (!frmJail_Progress) frmJail_Progress = new TfrmJail_Progress(DialogOwner());
        TfrmJail_Progress *progress = frmJail_Progress;
        progress->setWindowTitle(Caption);
        progress->lblProcess->setText(Text);
        progress->prgJAIL->setRange(0, Maximum);
        progress->prgJAIL->setValue(Position);
        progress->prgJAIL->setStep(Step);
        // Shown, the window steps its bar once.
        if (progress->isVisible())
            progress->prgJAIL->stepIt();
        else
            progress->show();
        // Clicks and keys are held back, so they cannot start other work in the middle of this
        // one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void SetText(const QString &Text) override
    {
        if (!frmJail_Progress) return;
        frmJail_Progress->lblProcess->setText(Text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void StepIt() override
    {
        if (!frmJail_Progress) return;
        frmJail_Progress->prgJAIL->stepIt();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void Close() override
    {
        TfrmJail_Progress *progress = frmJail_Progress;
        // Cleared before close() and delete, so code reached from either finds no window rather
        // than a dying one.
        frmJail_Progress = nullptr;
        if (!progress) return;
        progress->close();
        delete progress;
    }
    bool Showing() const override { return frmJail_Progress && frmJail_Progress->isVisible(); }
};

} // namespace

void InstallHoldmarkWindows(TdtmHoldmark &Holdmark)
{
    // Static, because the module is handed just the address and uses it after this call returns.
    static TJailProgressWindow progress;
    Holdmark.HoldmarkProgress = &progress;
}
