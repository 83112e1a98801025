#pragma once

#include "foundation/utThemeSupport.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdtmCustodyAssessReport;
struct THousingNode;

// "Housing Unit Selection": the housing of the booking module's facility
// (xsFacilityID) as a tree of dorm, pod, floor, cell and bed, built once
// from the custody report module's housing query (THousingUnitTree). Any
// node may be chosen; its housing record is the result, in the booking
// module's xsHousingUnit. The caller sets xsHousingUnit to the assessment's
// unit first: the tree opens on that node, OK without a choice keeps it and
// Cancel leaves it as it was. A record longer than the assessment's 50
// characters is refused with a message and the dialog stays open. Choosing
// a unit assigns nothing: occupancy is neither read nor changed.
class TfrmHousingUnitSelection : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmHousingUnitSelection(QWidget *parent = nullptr);
    ~TfrmHousingUnitSelection() override;

    QTreeWidget *tvHousingUnit;
    QPushButton *btnOK, *btnCancel;

    // The housing record a tree item carries.
    static QString HousingRecordOf(const QTreeWidgetItem *Item);
    // OK: the chosen node's record to xsHousingUnit, unless it is refused.
    void btnOKClick();

private:
    void FormCreate();
    void AddNodes(QTreeWidgetItem *Parent, const THousingNode &Node);
    void SelectRecord(const QString &HousingRecord);

    std::unique_ptr<TdtmCustodyAssessReport> FReportModule;
};

// Shows the dialog modally over the window in front and frees it; answers
// whether it was left with OK.
bool ShowHousingUnitSelection();
