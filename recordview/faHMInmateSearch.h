#pragma once

#include "foundation/faRMSSearch.h"

class QCheckBox;
class QLineEdit;
class TStringFilter;

// The search bar of the booking main window over the booking list
// (qryHoldmark_MainGrid, current or released bookings): names with soundex,
// and the booking, person, social security, agency and immigration numbers.
class TfraHMInmateSearch : public TfraRMSSearch {
    Q_OBJECT
public:
    explicit TfraHMInmateSearch(QWidget *AOwner = nullptr);

    // The pages, as the search texts number them.
    enum { tsName = 0, tsIDNumbers = 1 };

    TStringFilter *LNameFilter, *FNameFilter, *MNameFilter, *BookNoFilter, *MniNoFilter, *SSNFilter, *OCAFilter, *ICENoFilter;
    QLineEdit *edtLastName, *edtFirstName, *edtMiddleName, *edtHoldmarkNo, *edtMNINo, *edtSSN, *edtSSNHidden, *edtOCANo, *edtICENo;
    QCheckBox *ckSoundex;

protected:
    void CreateFilters(TFilterList &AFilterList) override;
};
