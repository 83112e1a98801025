/*
 * Puts the message box over the owner, disables the owner and holds a busy cursor until Hide
 * undoes all three. The held cursor doubles as the mark that a Show is in force, so repeated calls
 * of Show or Hide do no harm to the owner's saved state.
 */
#include "recordview/validation/BusyDisplay.h"

#include "platform/seam/BusyCursor.h"
#include "recordview/validation/WorkingMessageForm.h"

#include <QCoreApplication>
#include <QWidget>

TBusyDisplay::TBusyDisplay(QWidget *AOwner) : FOwner(AOwner), FWorkingMessageForm(new TfrmWorkingMessageForm(AOwner)) {}

TBusyDisplay::~TBusyDisplay()
{
    Hide();
    // The owner, as Qt parent, may have deleted the box already; the guarded pointer is then null
    // and the delete does nothing.
    delete FWorkingMessageForm.data();
}

bool TBusyDisplay::Showing() const { return FWorkingMessageForm && FWorkingMessageForm->isVisible(); }

void TBusyDisplay::Show()
{
    if (!FWorkingMessageForm) return;
    FWorkingMessageForm->hide();
    if (FOwner) {
        // A second Show would find the owner disabled by the first, and Hide would then leave it
        // disabled.
        if (!FCursor) FOwnerWasEnabled = FOwner->isEnabled();
        FOwner->setEnabled(false);
        const QRect over = FOwner->frameGeometry();
        FWorkingMessageForm->move(over.center() - QPoint(FWorkingMessageForm->width() / 2, FWorkingMessageForm->height() / 2));
    }
    if (!FCursor) FCursor = std::make_unique<plat::BusyCursor>();
    FWorkingMessageForm->show();
    FWorkingMessageForm->raise();
    QCoreApplication::processEvents();
}

void TBusyDisplay::Hide()
{
    if (FWorkingMessageForm) FWorkingMessageForm->hide();
    if (FCursor) {
        if (FOwner) FOwner->setEnabled(FOwnerWasEnabled);
        FCursor.reset();
    }
}
