/*
 * Asks in a modal dialog whether a release goes on despite its warnings. The constructor renames
 * the base dialog's button to the consent and adds a cancelling one beside it; the caller gets the
 * choice from the dialog's result code.
 */
#include "recordview/validation/ReleaseWarningsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmReleaseValidationWarnings::TfrmReleaseValidationWarnings(QWidget *parent) : TfrmBaseValidation(parent)
{
    setObjectName(QStringLiteral("frmReleaseValidationWarnings"));
    SetFailureColour(QColor(0, 128, 128));
    btnOk->setText(QStringLiteral("Release Inmate"));
    btnCancel = new QPushButton(QStringLiteral("Cancel Release"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The static cast is unchecked: the base has to give pnlButtons a QHBoxLayout, and a change of
    // layout there must be followed here.
    static_cast<QHBoxLayout *>(pnlButtons->layout())->addWidget(btnCancel);
    SetValidationCaption();
}

void TfrmReleaseValidationWarnings::SetValidationCaption() { setWindowTitle(QStringLiteral("Release Validation Warnings")); }

void TfrmReleaseValidationWarnings::ShowFailureCount()
{
    lblFailureCount->setText(FTotalFailures == 1 ? QStringLiteral("1 Warning Releasing Inmate")
                                                 : QStringLiteral("%1 Warnings Releasing Inmate").arg(FTotalFailures));
}

bool ShowReleaseValidationWarnings(const QString &InmateName, TValidationList &List)
{
    TfrmReleaseValidationWarnings dialog;
    dialog.SetInmateName(InmateName);
    dialog.SetValidationList(&List);
    return dialog.exec() == QDialog::Accepted;
}
