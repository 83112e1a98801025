#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include <memory>

class QAction;
class QButtonGroup;
class QPushButton;
class QRadioButton;
class TSpecialRequirements;
namespace plat {
class ActionList;
}

// The Special Requirements tab: the booking's special requirements in force
// today ("Active") or not ("Inactive"), with the commands that add, edit and
// delete them.
class TfaHMRecSpecialRequirementsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecSpecialRequirementsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    ~TfaHMRecSpecialRequirementsTab() override;
    void Activate() override;
    void UpdateEditing() override;

    // The list read again under the radio group's choice.
    void RefreshSpecialRequirements();

    std::unique_ptr<TSpecialRequirements> FRequirements;
    TfraHMGenericGrid *fraHMGenericGrid9 = nullptr;
    // "Active" (0, in force today) or "Inactive" (1).
    QButtonGroup *rgActiveSpecialRequirements = nullptr;
    QRadioButton *rbActive = nullptr, *rbInactive = nullptr;
    QAction *actAddSpecialRequirements = nullptr, *actEditSpecialRequirement = nullptr, *actDeleteSpecialRequirements = nullptr;
    QPushButton *bbEditRecord = nullptr, *bbAddRecord = nullptr, *bbDeleteRecord = nullptr;

private:
    plat::ActionList *FActions = nullptr;

protected:
    void Build() override;
};
