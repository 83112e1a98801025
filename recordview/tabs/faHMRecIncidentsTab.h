#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QPushButton;
class THMIncidentList;

// The Incidents tab: every incident in which the inmate is the primary, an
// involved or a linked person, in any of his bookings; approved reports
// struck out, as the legend says.
class TfaHMRecIncidentsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecIncidentsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    // "Prin&t Selected": the incident reports of the selected rows, the
    // current row when none is selected; an empty list is told.
    void fraRecViewButtons1bbAddRecordClick();

    THMIncidentList *IncidentList = nullptr;
    TfraHMGenericGrid *fraHMGenericGrid11 = nullptr;
    QPushButton *bbPrintSelected = nullptr;

protected:
    void Build() override;
};
