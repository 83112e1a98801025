#pragma once

#include "visitation/faPXListPage.h"

// The facility's waiting list in order of arrival; the officer ticks the rows
// to check in together.
class TfaPXWaitingListPage : public TfaPXListPage {
    Q_OBJECT
public:
    explicit TfaPXWaitingListPage(QWidget *parent = nullptr);
};
