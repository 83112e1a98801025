#pragma once

#include "foundation/utThemeSupport.h"
#include "recordview/specials/SpecialRequirements.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
namespace plat {
class DateTimeEdit;
}

// "Special Requirement": the requirement, its start and end dates and a
// comment. "&Save" is enabled by a change; an end before the start moves up
// to the start when a date is left; an active requirement is checked before
// it is saved.
class TfrmSpecialRequirement : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmSpecialRequirement(const TSpecialRequirements &Requirements, QWidget *parent = nullptr);

    void SetValues(const TSpecialRequirementValues &Values);
    TSpecialRequirementValues Values() const;
    // The values as the officer leaves the dialog: changed from those set,
    // and what keeps them from being saved.
    TLeaveFacts LeaveFacts() const;
    void dtpDateExit();

    // The row is edited as an active requirement; the row's own key.
    bool FActiveRequirement = false;
    QString FRowKey;

    QComboBox *dcbSpecialRequirement;
    plat::DateTimeEdit *dtpFromDate, *dtpToDate;
    QPlainTextEdit *dbmmComments;
    QPushButton *bbSave, *bbCancel;

public slots:
    void done(int r) override;

private:
    const TSpecialRequirements &FRequirements;
    TSpecialRequirementValues FShownValues;
};

// Shows the dialog over the values; answers the values saved, or nullopt.
std::optional<TSpecialRequirementValues> EditSpecialRequirement(const TSpecialRequirements &Requirements,
                                                                const TSpecialRequirementValues &Current, const QString &RowKey,
                                                                bool AllowChangeRequirement, bool ActiveRequirement);
