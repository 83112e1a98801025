#pragma once

#include "recordview/validation/BaseValidationForm.h"

// The rules that keep an inmate from being released: it only informs.
class TfrmReleaseValidationErrors : public TfrmBaseValidation {
    Q_OBJECT
public:
    explicit TfrmReleaseValidationErrors(QWidget *parent = nullptr);

protected:
    void ShowFailureCount() override;
    void SetValidationCaption() override;
};

// Shows the failed rules of the list (validated) for the inmate, modally.
void ShowReleaseValidationErrors(const QString &InmateName, TValidationList &List);
