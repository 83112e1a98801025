#pragma once

#include "recordview/tabs/faHMRecTab.h"

class THMIncidentList;

// The Incidents tab: every incident in which the inmate is the primary, an
// involved or a linked person, in any of his bookings; approved reports
// struck out, as the legend says.
class TfaHMRecIncidentsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecIncidentsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    THMIncidentList *IncidentList;
    TfraHMGenericGrid *fraHMGenericGrid11;
};
