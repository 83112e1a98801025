#pragma once

#include "foundation/utThemeSupport.h"
#include "legal/charges/ArrestReportRules.h"

#include <QList>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class TdtmHoldmark;
class TdtmJailArrest;
class TQvGridSorter;
namespace plat {
class DataGrid;
}

// The arrest reports and warrants that name the inmate's person, with the
// charges and victims of the one chosen: the chosen charges and every victim
// are imported into the case in hand. Its rules are TArrestReportRules'.
class TfrmHMArrestReports : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmHMArrestReports(TdtmHoldmark &Holdmark, TdtmJailArrest &Arrest, QWidget *parent = nullptr);
    ~TfrmHMArrestReports() override;

    TArrestReportRules &Rules() { return FRules; }

    plat::DataGrid *dgrdArrestReports, *dgrdArrestCharges, *dgrVictimsToImport;
    QCheckBox *chkShowImported;
    QPushButton *BitBtnImportArrestCharges, *bbSelectAllCharges, *bbClose;
    TQvGridSorter *FReportsSorter;

    // The commands' work.
    void BitBtnImportArrestChargesClick();
    void bbSelectAllChargesClick();
    void chkShowImportedClick(bool checked);
    // The charges chosen in the charges list, as bookmarks in the order chosen.
    QList<qint64> ChosenCharges() const;

public slots:
    void done(int r) override;

private:
    std::optional<QVariant> ReportCell(int row, const QString &field, int role) const;
    std::optional<QVariant> VictimCell(int row, const QString &field, int role) const;

    TdtmHoldmark &FHoldmark;
    TdtmJailArrest &FArrest;
    TArrestReportRules FRules;
    bool FClosed = false;
};

// Shows the window over the arrest module's lists for the booking module's
// case in hand; answers its result, 3 after a failure it showed.
int ViewArrestReportsList(TdtmHoldmark &Holdmark);
