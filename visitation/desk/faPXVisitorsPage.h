#pragma once

#include "visitation/desk/faPXListPage.h"

#include <optional>

class TQvMSQuery;

// The visitor status (STATUS 1, 0 and 2) as its words, for the visitor grids.
std::optional<QVariant> VisitorStatusLook(const QVariant &status, int role);

// A page of the facility's visitors: all visitor-list rows, or the banned
// visitors. Coming in front it becomes the visitor list of the desk (tblVisit).
class TfaPXVisitorsPage : public TfaPXListPage {
    Q_OBJECT
public:
    enum TList { AllVisitors, BannedVisitors };
    TfaPXVisitorsPage(TList list, QWidget *parent = nullptr);

    void Shown(TdtmVisit &visit) override;

private:
    TList m_list;
};
