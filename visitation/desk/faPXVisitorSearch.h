#pragma once

#include "foundation/faRMSSearch.h"
#include "visitation/desk/PXSearchControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
namespace plat {
class DateTimeEdit;
}

// The search bar of the all-visitors page, and of the banned-visitors page
// when the desk points it at that list. At most 1000 rows; empty until the
// first search.
class TfraPXVisitorSearch : public TfraRMSSearch, public pxsearch::TPersonNameSearch {
    Q_OBJECT
public:
    explicit TfraPXVisitorSearch(QWidget *AOwner = nullptr);

    // --- filters
    TStringFilter *VisitorNoFilter, *MniNoFilter, *SSNFilter, *OCAFilter, *DLNoFilter, *CanVisitFilter;
    TDateRangeFilter *EntryDateFilter, *BanDateFilter;
    TBooleanFilter *VisitingFilter, *WarrantFilter, *PermBanFilter;

    // --- controls
    QLineEdit *edtVisitorNo, *edtMNINo, *edtSSN, *edtSSNHidden, *edtOCANo, *edtDLNo;
    QCheckBox *ckDisableFormatting, *ckCurrentlyVisiting, *ckWarrants, *ckPermanentBan;
    QComboBox *wdlcVisitation;
    plat::DateTimeEdit *dtpEntryFromDate, *dtpEntryToDate, *dtpBanExpireFromDate, *dtpBanExpireToDate;

protected:
    void CreateFilters(TFilterList &AFilterList) override;

private:
    void BuildPages();
};
