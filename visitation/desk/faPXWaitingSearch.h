#pragma once

#include "visitation/desk/faPXVisitingSearch.h"

// The search bar of the waiting-list page (qryWaitingList).
class TfraPXWaitingSearch : public TfraPXVisitListSearch {
    Q_OBJECT
public:
    explicit TfraPXWaitingSearch(QWidget *AOwner = nullptr);
};
