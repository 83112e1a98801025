#pragma once

#include "foundation/utThemeSupport.h"

#include <QPointer>
#include <functional>
#include <memory>

class IDetailFrameControl;
class QVBoxLayout;

// The frames of the legal records that the detail window hosts (cases,
// events, movements, the victims' quick view). The legal subsystem fills the
// table from its installer; an empty entry shows nothing for its kind.
struct TDetailLegalFrames {
    // Kind 5: a case frame of the current qryCases row, made without an owner;
    // it places itself on the window (OnContainerSetup).
    std::function<std::unique_ptr<IDetailFrameControl>()> CreateCaseFrame;
    // Kind 7: the event frame of the current qryEvent row, owned by Owner, its
    // tickets button captioned TicketsCaption and its rights set.
    std::function<QWidget *(QWidget *Owner, const QString &TicketsCaption)> CreateEventFrame;
    // Kind 8: the movement frame, owned by Owner, its rights set: in add mode
    // on a new movement of the booking (its number and key come back), else
    // on the movement of that key. Null when the add was refused or the
    // movement could not be read; nothing is then left behind.
    std::function<QWidget *(QWidget *Owner, bool InAddMode, QString &MoveNo, QString &UniqueKey)> CreateTransportationFrame;
    // Kind 12: the victims of the current qryVictims row, in a window of their own.
    std::function<void()> ViewVictimQuickRecord;
};

// The program's one table.
TDetailLegalFrames &DetailLegalFrames();

// The modal window that shows one child record of the booking in view in its
// record frame. A frame that implements IDetailFrameControl is told when the
// window shows, asked before it closes and told after it has gone.
class TfrmDetails : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmDetails(int Kind, bool InAddMode, QWidget *parent = nullptr);
    ~TfrmDetails() override;

    // The frame's widget placed on the window.
    void Place(QWidget *Frame);
    // Tells the frame the window has gone.
    void NotifyFrameAfterHide();

    bool FInAddMode = false;
    IDetailFrameControl *FCreatedFrame = nullptr;
    // The case frame, which has no owner: it lives as long as the window.
    std::unique_ptr<IDetailFrameControl> FOwnedFrame;
    int LoadedFrame = 0;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *FLayout;
    bool FShown = false;
};

// The detail window of the current row of the list the record window's tab
// of that kind shows, for viewing or adding; returns its modal result, 0 when
// no window was shown (an empty list, the visitor and victims kinds, any
// other kind), 2 when adding a movement was refused or an error was shown.
int ViewDetails(int Kind, bool InAddMode);
// Whether ViewDetails has a frame (or, for a visitor, a window) for the kind.
bool DetailFrameInstalled(int Kind);

// The detail window while ViewDetails runs, else none.
extern QPointer<TfrmDetails> frmDetails;
