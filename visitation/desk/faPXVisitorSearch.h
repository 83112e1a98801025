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
class TfraPXVisitorSearch : public TfraRMSSearch {
    Q_OBJECT
public:
    explicit TfraPXVisitorSearch(QWidget *AOwner = nullptr);

    // --- filters
    TStringFilter *LNameFilter, *FNameFilter, *MNameFilter, *AliasLNameFilter, *AliasFNameFilter, *AliasMNameFilter,
        *NicknameFilter, *VisitorNoFilter, *MniNoFilter, *SSNFilter, *OCAFilter, *DLNoFilter, *SexFilter, *RaceFilter,
        *CanVisitFilter;
    TSubQueryFilter *AliasSubQueryFilter, *NicknameSubQueryFilter;
    TDateRangeFilter *DOBFilter, *EntryDateFilter, *BanDateFilter;
    TBooleanFilter *VisitingFilter, *WarrantFilter, *PermBanFilter;

    // --- controls
    QLineEdit *edtLastName, *edtFirstName, *edtMiddleName, *edtNickname, *edtVisitorNo, *edtMNINo, *edtSSN, *edtSSNHidden,
        *edtOCANo, *edtDLNo;
    QCheckBox *ckSoundex, *ckIncludeAKAs, *ckDisableFormatting, *ckCurrentlyVisiting, *ckWarrants, *ckPermanentBan;
    QComboBox *wdlcSex, *wdlcRace, *wdlcVisitation;
    plat::DateTimeEdit *dtpDOBFrom, *dtpDOBTo, *dtpEntryFromDate, *dtpEntryToDate, *dtpBanExpireFromDate, *dtpBanExpireToDate;

protected:
    void CreateFilters(TFilterList &AFilterList) override;

private:
    void BuildPages();
};
