#pragma once

class QWidget;

// A record frame hosted by the booking's detail window (a property record, a
// case): the window tells it when it is shown, asks it before it closes,
// hands it the window to sit on and tells it when the window has gone.
class IDetailFrameControl {
public:
    // The results a detail window closes with (the dialog's own numbering).
    enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };

    virtual ~IDetailFrameControl() = default;

    // The window is shown, for adding a new record or for the current one.
    virtual void OnContainerShow(bool inAddMode) = 0;
    // The window is asked to close with that result; false keeps it open (the
    // frame tells the user why).
    virtual bool OnContainerCloseQuery(int ContainerModalResult) = 0;
    // Once before showing: the frame places itself on the window.
    virtual void OnContainerSetup(QWidget *aParentForm) = 0;
    // Once after the window's modal loop has ended.
    virtual void OnContainerAfterHide() = 0;
};
