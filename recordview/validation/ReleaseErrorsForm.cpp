/*
 * Shows the rules that block a release in a modal dialog and returns no answer, since there is
 * nothing to choose. The name and the list are handed over before exec, because the base lays the
 * failures out once, when first shown.
 */
#include "recordview/validation/ReleaseErrorsForm.h"

#include <QLabel>

TfrmReleaseValidationErrors::TfrmReleaseValidationErrors(QWidget *parent) : TfrmBaseValidation(parent)
{
    setObjectName(QStringLiteral("frmReleaseValidationErrors"));
    // Called here because a virtual call from the base constructor would not reach this override.
    SetValidationCaption();
}

void TfrmReleaseValidationErrors::SetValidationCaption() { setWindowTitle(QStringLiteral("Inmate Release Validation Errors")); }

void TfrmReleaseValidationErrors::ShowFailureCount()
{
    lblFailureCount->setText(FTotalFailures == 1 ? QStringLiteral("1 Error Releasing Inmate")
                                                 : QStringLiteral("%1 Errors Releasing Inmate").arg(FTotalFailures));
}

void ShowReleaseValidationErrors(const QString &InmateName, TValidationList &List)
{
    TfrmReleaseValidationErrors dialog;
    dialog.SetInmateName(InmateName);
    dialog.SetValidationList(&List);
    dialog.exec();
}
