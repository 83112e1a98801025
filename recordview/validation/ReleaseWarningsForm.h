#pragma once

#include "recordview/validation/BaseValidationForm.h"

// The warnings the officer may override before a release: "Release Inmate"
// goes on, "Cancel Release" (or the window's close box) stops.
class TfrmReleaseValidationWarnings : public TfrmBaseValidation {
    Q_OBJECT
public:
    explicit TfrmReleaseValidationWarnings(QWidget *parent = nullptr);

    QPushButton *btnCancel;

protected:
    void ShowFailureCount() override;
    void SetValidationCaption() override;
};

// Shows the failed warnings of the list (validated) for the inmate, modally;
// true when the officer chose "Release Inmate".
bool ShowReleaseValidationWarnings(const QString &InmateName, TValidationList &List);
