#pragma once

#include "recordview/tabs/faHMRecTab.h"

class TQvGridSorter;

// The Move / Transportation tab: the booking's movements, scheduled and done.
class TfaHMRecTransportationTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecTransportationTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid1;
    TQvGridSorter *MoveGridSorter;
};
