#pragma once

#include "foundation/faRMSSearch.h"
#include "visitation/desk/PXSearchControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
namespace plat {
class DateTimeEdit;
}

// The search bar of the inmate page: current inmates (tblHoldmark), or the
// released ones while the page shows them. Names with soundex and, when
// asked, the names and street names the inmate has gone by; booking, person
// and other numbers; demographics; cell, dorm and pod; booking date and time;
// the inmate's flags.
class TfraPXInmateSearch : public TfraRMSSearch, public pxsearch::TPersonNameSearch, public pxsearch::TCellLocationSearch {
    Q_OBJECT
public:
    explicit TfraPXInmateSearch(QWidget *AOwner = nullptr);

    // The dorm list follows the desk's facility.
    void UpdateFACIChange();

    // --- filters
    TStringFilter *BookNoFilter, *MniNoFilter, *SSNFilter, *OCAFilter, *ICENoFilter;
    TDateRangeFilter *BookDateFilter;
    TTimeRangeFilter *BookTimeFilter;
    TBooleanFilter *VisitAllowedFilter, *VisitDisallowedFilter, *SuicideFilter, *EscapeFilter, *WeekenderFilter,
        *NonWeekenderFilter;

    // --- controls
    QLineEdit *edtHoldmarkNo, *edtMNINo, *edtSSN, *edtSSNHidden, *edtOCANo, *edtICENo;
    QCheckBox *ckDisableFormatting, *ckVisitationAllowed,
        *ckVisitationDisallowed, *ckSuicidal, *ckEscapeRisk, *ckWeekender, *ckNonWeekender;
    plat::DateTimeEdit *dtpBookFromDate, *dtpBookToDate, *dtpBookFromTime, *dtpBookToTime;

protected:
    void CreateFilters(TFilterList &AFilterList) override;

private:
    void BuildPages();
};
