#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QPushButton;
class TQvGridSorter;

// The Related Officer Log tab: the officer-log entries that name the booking.
class TfaHMRecOfficerLogTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecOfficerLogTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid7;
    TQvGridSorter *OfficerLogGridSorter;
    QPushButton *bbAddOfficerLog, *bbDeleteOfficerLog;
};
