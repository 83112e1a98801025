#pragma once

#include "visitation/desk/faPXListPage.h"

// The visits going on at the facility, with the remaining visit time of their inmates.
class TfaPXCurrentlyVisitingPage : public TfaPXListPage {
    Q_OBJECT
public:
    explicit TfaPXCurrentlyVisitingPage(QWidget *parent = nullptr);
    // The visitors in a booth of the visiting inmate, and the visits read again.
    void Shown(TdtmVisit &visit) override;
};
