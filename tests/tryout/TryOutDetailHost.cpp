/*
 * Shows one property record in a modal dialog and sees it through from opening to clean-up.
 * ShowPropertyRecord makes sure there is a record, puts the frame on the host, brings the lists up
 * to date, and then takes the frame through setup, preparation and show before exec. While the
 * dialog is open, the host lets the frame decide about closing.
 */
#include "tests/tryout/TryOutDetailHost.h"

#include "booking/dmHoldmark.h"
#include "custody/property/faPropertyRec.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/seam/Prompt.h"

#include <QAction>
#include <QVBoxLayout>

TTryOutDetailHost::TTryOutDetailHost(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetailHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
}

void TTryOutDetailHost::done(int result)
{
    // Returning without QDialog::done keeps the dialog open. QDialog's accept ends here too, so
    // the frame is asked on that way out as well.
    if (Frame && !Frame->OnContainerCloseQuery(result)) return;
    QDialog::done(result);
}

void TTryOutDetailHost::reject()
{
    // Triggering the action does not close the dialog by itself; what happens next is up to the
    // frame.
    if (Frame) Frame->actCancel->trigger();
    else QDialog::reject();
}

void ShowPropertyRecord(bool inAddMode)
{
    TdtmHoldmark &m = *dtmHoldmark;
    // The new record is appended before the check for an empty dataset, so adding the first record
    // is not turned away.
    if (inAddMode && !m.AddPropertyRec()) return;
    plat::Dataset &record = *m.qryProperty;
    if (!record.isActive() || record.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no records available to view."));
        return;
    }
    TTryOutDetailHost host;
    host.setWindowTitle(QStringLiteral("Property Record # [") + record.fieldByName(QStringLiteral("PROPERTYNO")).asString() +
                        QStringLiteral("] / ") + QStringLiteral("Inmate: [") + m.xsInmateFullName + QStringLiteral("] Book No # [") +
                        m.xsHMNO + QStringLiteral(" ]"));
    // The host is its parent and lives until this function returns, so the frame can still be
    // called after exec.
    auto *frame = new TfraPropertyRec(m, &host);
    host.Frame = frame;
    QList<plat::Dataset *> lists{dtmJAILCFG->tblCFGPROPL, dtmJAILCFG->tblCFGPROPC, dtmJAILCFG->qryPropertyLocations};
    for (plat::Dataset *list : lists) {
        if (list->isActive()) list->refresh();
        else list->open();
    }
    frame->OnContainerSetup(&host);
    frame->InitializePropGUI();
    host.resize(1280, 700);
    frame->OnContainerShow(inAddMode);
    host.exec();
    // Reached however the dialog was closed; a record already posted is no longer in edit and is
    // left alone.
    if (record.isEditing()) record.cancel();
    for (plat::Dataset *list : lists) list->close();
    frame->OnContainerAfterHide();
}
