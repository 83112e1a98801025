#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QComboBox;

// The Special Requirements tab: the booking's special requirements, those in
// force today or all of them.
class TfaHMRecSpecialRequirementsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecSpecialRequirementsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid9;
    // "Active" (in force today) or "All".
    QComboBox *cbActiveSpecialRequirements;
};
