/*
 * Asks the officer to confirm a ban and lists the inmates the person is assigned to.
 * ConfirmVisitorBan builds the dialog, has SetVisitorName word the lines above and below the grid,
 * attaches the caller's dataset and waits for the answer. Nothing is banned here; the answer is
 * only returned as a bool.
 */
#include "visitation/dialogs/InmateBanLisConfirmationForm.h"

#include "foundation/utThemeSupport.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmBanConfirm::TfrmBanConfirm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBanConfirm"));
    setWindowTitle(QStringLiteral("Confirm Visitor Ban"));
    resize(587, 341);
    auto *layout = new QVBoxLayout(this);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    dbgInmates = new plat::DataGrid(QStringLiteral("dbgInmates"),
                                    {{QStringLiteral("FullName"), QStringLiteral("Inmate"), {}, plat::GridColumn::Text, 28},
                                     {QStringLiteral("INM_BOOKNO"), QStringLiteral("Booking Number"), {}, plat::GridColumn::Text, 28},
                                     {QStringLiteral("CELLASSIGN"), QStringLiteral("Cell"), {}, plat::GridColumn::Text, 24}},
                                    this);
    // Shown only: nothing in it can be edited or chosen.
    dbgInmates->setEnabled(false);
    lblBottomMessage = new QLabel(this);
    lblBottomMessage->setObjectName(QStringLiteral("lblBottomMessage"));
    lblBottomMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(lblMessage);
    // The grid alone stretches, so enlarging the window shows more rows.
    layout->addWidget(dbgInmates, 1);
    layout->addWidget(lblBottomMessage);
    layout->addLayout(buttons);
}

void TfrmBanConfirm::SetVisitorName(const QString &Value)
{
    // FVisitorName starts empty, so a first call with an empty name returns here and leaves both
    // labels without text.
    if (Value == FVisitorName) return;
    FVisitorName = Value;
    lblMessage->setText(QStringLiteral("%1 is assigned as a visitor to these inmates:").arg(Value));
    lblBottomMessage->setText(QStringLiteral("Continue banning %1?").arg(Value));
}

bool ConfirmVisitorBan(const QString &VisitorName, plat::Dataset &Inmates)
{
    TfrmBanConfirm dialog(DialogOwner());
    dialog.SetVisitorName(VisitorName);
    // The grid works on the caller's dataset, which must stay alive until the dialog, a local
    // here, is gone. Which rows appear is up to the caller, as no filter is set.
    dialog.dbgInmates->setDataSet(&Inmates);
    return dialog.exec() == QDialog::Accepted;
}
