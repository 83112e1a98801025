#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QLabel;
class TQvGridSorter;

// The Medical Screening tab: the booking's screenings, or
// "No Access To View Medical Screening" to a user without the right.
class TfaHMRecMedicalTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecMedicalTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid2 = nullptr;
    QLabel *lblNoMedicalAccess = nullptr;
    TQvGridSorter *MedicalScreeningGridSorter = nullptr;

protected:
    void Build() override;
};
