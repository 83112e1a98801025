#pragma once

#include "legal/incidents/InstChargeRules.h"

#include <QWidget>

class QPushButton;
class TdtmHMIncident;
namespace plat {
class DataGrid;
}

// The "Institutional Charges" page of the incident report window: the
// incident's jail-rule charges, added, viewed and edited in their record
// dialog and deleted from the list. The grid and its buttons are one group,
// off until the window's Edit and again after approval.
class TfraIncCharges : public QWidget {
    Q_OBJECT
public:
    explicit TfraIncCharges(TdtmHMIncident &Module, QWidget *parent = nullptr);

    // "ON" or "OFF": the grid and its three buttons together.
    void SwitchInstChargeControls(const QString &State);
    bool ControlsOn() const { return FOn; }
    TInstChargeRules &Rules() { return FRules; }

    void pbAddInstChargeClick();
    void pbEditInstChargesClick();
    void pbDeleteInstChargesClick();

    plat::DataGrid *dgrInstitutionalCharges;
    QPushButton *pbAddInstCharge, *pbDeleteInstCharges, *pbEditInstCharges;

private:
    // The record dialog over the current charge; true for OK.
    bool RunDialog(const QString &Caption);
    void Guard(const std::function<void()> &Command, const char *Routine);

    TdtmHMIncident &FModule;
    TInstChargeRules FRules;
    bool FOn = false;
};
