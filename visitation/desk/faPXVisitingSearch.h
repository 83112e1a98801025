#pragma once

#include "foundation/faRMSSearch.h"
#include "visitation/desk/PXSearchControls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// What the currently-visiting and waiting-list searches share: the inmate's
// and the visitor's names, each with a soundex box, and the inmate's cell,
// dorm and pod. The visiting search adds the booth and the pass.
class TfraPXVisitListSearch : public TfraRMSSearch, public pxsearch::TCellLocationSearch {
    Q_OBJECT
public:
    // The columns of the list searched.
    struct TFields {
        QString inmateLast, inmateFirst, inmateMiddle, visitorLast, visitorFirst, visitorMiddle, cellNo;
    };
    TfraPXVisitListSearch(const char *name, TFields fields, bool withBooth, QWidget *AOwner);

    // The dorm list (and the booths) follow the desk's facility.
    virtual void UpdateFACIChange();

    // --- filters
    TStringFilter *InmateLNameFilter, *InmateFNameFilter, *InmateMNameFilter, *VisitorLNameFilter, *VisitorFNameFilter,
        *VisitorMNameFilter, *BoothFilter = nullptr, *PassIDFilter = nullptr;

    // --- controls
    QLineEdit *edtInmateLastName, *edtInmateFirstName, *edtInmateMiddleName, *edtVisitorLastName, *edtVisitorFirstName,
        *edtVisitorMiddleName, *edtPassID = nullptr;
    QCheckBox *ckInmateSoundex, *ckVisitorSoundex;
    QComboBox *wdlcBooth = nullptr;

protected:
    void CreateFilters(TFilterList &AFilterList) override;
    // Called by the descendant's constructor once its dataset is given.
    void Initialize(plat::Dataset *dataset);

private:
    TFields m_fields;
};

// The search bar of the currently-visiting page (qryCurrentlyVisiting).
class TfraPXVisitingSearch : public TfraPXVisitListSearch {
    Q_OBJECT
public:
    explicit TfraPXVisitingSearch(QWidget *AOwner = nullptr);
    void UpdateFACIChange() override;
};
