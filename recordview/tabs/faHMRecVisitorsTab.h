#pragma once

#include "recordview/tabs/faHMRecTab.h"

class QLabel;

// The Visitors tab: the inmate's visitor list, with a warning while the
// inmate may not have visits.
class TfaHMRecVisitorsTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecVisitorsTab(TInmateRecord &Record, QWidget *parent = nullptr);
    void Activate() override;

    TfraHMGenericGrid *fraHMGenericGrid6;
    QLabel *lblNotAllowedToVisit;
};
