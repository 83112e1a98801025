#pragma once

#include "recordview/tabs/faHMRecTab.h"

// The All Victims tab: the victims named in the booking's cases.
class TfaHMRecVictimsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecVictimsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid8 = nullptr;

protected:
    void Build() override;
};
