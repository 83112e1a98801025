#pragma once

#include "recordview/tabs/faHMRecTab.h"

// The Events tab: the booking's jail events.
class TfaHMRecEventsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecEventsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid4 = nullptr;

protected:
    void Build() override;
};
