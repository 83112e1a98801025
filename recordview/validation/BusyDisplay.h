#pragma once

#include <QPointer>
#include <memory>

class QWidget;
class TfrmWorkingMessageForm;
namespace plat {
class BusyCursor;
}

// Shows the "Working..." box over a window while long work runs on the
// user-interface thread, and lets the window's queued messages run so that it
// is painted. The window takes no input meanwhile: the work is not entered a
// second time from it. Hidden again by Hide or when the display goes.
class TBusyDisplay {
public:
    explicit TBusyDisplay(QWidget *AOwner);
    ~TBusyDisplay();
    TBusyDisplay(const TBusyDisplay &) = delete;
    TBusyDisplay &operator=(const TBusyDisplay &) = delete;

    void Show();
    void Hide();
    bool Showing() const;
    TfrmWorkingMessageForm *WorkingMessageForm() const { return FWorkingMessageForm; }

private:
    QPointer<QWidget> FOwner;
    QPointer<TfrmWorkingMessageForm> FWorkingMessageForm;
    std::unique_ptr<plat::BusyCursor> FCursor;
    bool FOwnerWasEnabled = true;
};
