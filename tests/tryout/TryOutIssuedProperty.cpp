/*
 * A dialog that lists the property issued to the booking in hand and opens windows to add or view
 * a record. The constructor reopens the shared qryHMIssuedProp for the booking and sets the grid
 * on it, and both actions work on that same query. Each action writes its log row before its
 * window opens; afterwards the add action reads the query again, while the view action posts or
 * cancels an edit left pending.
 */
#include "tests/tryout/TryOutIssuedProperty.h"

#include "booking/dmHoldmark.h"
#include "custody/property/fmAddIssuedProperty.h"
#include "custody/property/fmIssuedProperty.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The log row the record window writes before an issued-property window.
void logIssuedProperty(const QString &Note, TqvTransEventType Event)
{
    TdtmHoldmark &m = *dtmHoldmark;
    // The booking is taken from the shared module at the moment of the call, and both actions log
    // under the same section; only the note and the event type tell them apart.
    m.WriteHoldmarkTransLog(m.xsHMNO, m.xsHMMNINO, QString(), Note, QStringLiteral("HMISSUEDPROP"), Event);
}

} // namespace

TTryOutIssuedProperty::TTryOutIssuedProperty(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Issued Property"));
    TdtmHoldmark &m = *dtmHoldmark;
    // Opened for this booking before the grid is attached, so the grid does not start on rows read
    // for another one.
    ReopenWithParam(*m.qryHMIssuedProp, QStringLiteral("BOOKNO"), m.xsHMNO);
    dbgIssuedProperty = new plat::DataGrid(QStringLiteral("dbgIssuedProperty"),
                                           {{QStringLiteral("IssuedOn"), QStringLiteral("Issued On")},
                                            {QStringLiteral("Returned"), QStringLiteral("Returned?"), {}, plat::GridColumn::Check},
                                            {QStringLiteral("Item"), QStringLiteral("Item")},
                                            {QStringLiteral("Size"), QStringLiteral("Size")},
                                            {QStringLiteral("Quantity"), QStringLiteral("Quantity")},
                                            {QStringLiteral("IssuedByName"), QStringLiteral("Issued By")},
                                            {QStringLiteral("ReceivedOn"), QStringLiteral("Returned On")},
                                            {QStringLiteral("ReceivedByName"), QStringLiteral("Received Return")}},
                                           this);
    dbgIssuedProperty->setDataSet(m.qryHMIssuedProp);
    btnAdd = new QPushButton(QStringLiteral("&Add Record"), this);
    btnView = new QPushButton(QStringLiteral("&View Record"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnView);
    buttons->addWidget(btnAdd);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgIssuedProperty, 1);
    layout->addLayout(buttons);
    // The action runs inside plat::Uncaught::run because Qt does not support exceptions that leave
    // a slot and pass through its event loop.
    connect(btnAdd, &QPushButton::clicked, this, [this] { plat::Uncaught::run([this] { actAddIssuedPropertyExecute(); }); });
    connect(btnView, &QPushButton::clicked, this, [this] { plat::Uncaught::run([this] { actViewIssuedPropertyExecute(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 360);
}

void TTryOutIssuedProperty::actAddIssuedPropertyExecute()
{
    // Written before the window opens, so the log has a row even if the user then adds nothing.
    logIssuedProperty(QStringLiteral("Add Issued Property Record"), etAdd);
    {
        // The inner block destroys the window before the query is read again, so nothing of it is
        // left while the rows change.
        TfrmAddIssuedProperty window(this);
        window.exec();
    }
    // Done whatever the window's result, so the grid shows a new record without the dialog being
    // reopened.
    dtmHoldmark->qryHMIssuedProp->refresh();
}

void TTryOutIssuedProperty::actViewIssuedPropertyExecute()
{
    TQvMSQuery &issued = *dtmHoldmark->qryHMIssuedProp;
    // Read again first, so the test below sees the rows as they are now: if the last one has gone,
    // nothing is logged and no window opens.
    issued.refresh();
    if (issued.isEmpty()) return;
    logIssuedProperty(QStringLiteral("View Issued Property Record"), etView);
    TfrmIssuedProperty window(this);
    // Accepted with an edit pending posts it and reads the rows again. Accepted without one
    // matches neither branch and leaves the query as it is. Any other result with an edit pending
    // cancels it, so the shared query does not stay in edit after the window is gone.
    if (window.exec() == QDialog::Accepted && issued.isEditing()) {
        issued.post();
        issued.refresh();
    } else if (issued.isEditing()) {
        issued.cancel();
    }
}
