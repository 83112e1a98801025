#pragma once

#include "visitation/desk/faPXListPage.h"

class QLabel;

// The facility's waiting list in order of arrival; the officer ticks the rows
// to check in or remove together. The footer counts the ticked rows.
class TfaPXWaitingListPage : public TfaPXListPage {
    Q_OBJECT
public:
    explicit TfaPXWaitingListPage(QWidget *parent = nullptr);

    // The number of ticked rows, under the tick column.
    QLabel *lblSelectedFooter;

    // Ticks every row of the list; unticks them all.
    void SelectAll();
    void ClearSelected();
    // Counts the ticked rows the list has now (after a re-read too).
    void ShowSelectedCount();
};
