// The case frame's charges list and its commands: the look, the exclusion
// box, adding, viewing and deleting, importing from arrest reports.
#include "legal/cases/faCases.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "legal/cases/faCasesInternal.h"
#include "legal/charges/fmHMArrestReports.h"
#include "legal/charges/fmHMCharges.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QColor>

using casesframe::kFrame;

// Answers for the two colour roles only; an empty result means this method has no colour for the
// cell.
std::optional<QVariant> TfraCases::ChargeCell(int row, const QString &field, int role) const
{
    if (role != Qt::ForegroundRole && role != Qt::BackgroundRole) return std::nullopt;
    const plat::Dataset &charges = *FHoldmark.qryCharges;
    // Reads the flag from the row being painted, not from the current record, and takes a missing
    // column as false.
    auto flag = [&charges, row](const char *name) {
        const plat::Field *f = charges.findField(QLatin1String(name));
        return f && charges.valueAt(row, f->index()).toBool();
    };
    // Hate crimes and domestic violence red where they are so, public records
    // lime; the statute teal and the counts purple.
    if (role == Qt::BackgroundRole) {
        // Only the flag's own cell is coloured: a charge with HC set and DV clear gets a red HC
        // cell and a plain DV cell.
        if (field.compare(u"HC", Qt::CaseInsensitive) == 0 && flag("HC")) return QVariant(QColor(Qt::red));
        if (field.compare(u"DV", Qt::CaseInsensitive) == 0 && flag("DV")) return QVariant(QColor(Qt::red));
        if (field.compare(u"PublicRecord", Qt::CaseInsensitive) == 0 && flag("PublicRecord")) return QVariant(QColor(0x00, 0xFF, 0x00));
        return std::nullopt;
    }
    if (field.compare(u"FSN", Qt::CaseInsensitive) == 0) return QVariant(QColor(0x00, 0x80, 0x80));
    if (field.compare(u"COUNTS", Qt::CaseInsensitive) == 0) return QVariant(QColor(0x80, 0x00, 0x80));
    return std::nullopt;
}

void TfraCases::ChargeClicked(const QModelIndex &index)
{
    if (!index.isValid() || FHoldmark.xbViewMode || !FRules->CaseHasCharges()) return;
    // The grid column is translated through the visible fields, so the test holds when columns are
    // moved or hidden.
    if (dbgCharges->visibleFields().value(index.column()).compare(u"ExcludeFromLiveScan", Qt::CaseInsensitive) != 0) return;
    plat::ActionList::guard(
        [this] {
            // The index supplied only the column. The value comes from the current record of
            // qryCharges, which must already be on the clicked row.
            const bool excluded = FHoldmark.qryCharges->fieldByName(QStringLiteral("ExcludeFromLiveScan")).asBoolean();
            FRules->ChargeExclusionClicked(!excluded);
        },
        kFrame + QStringLiteral("dbgrdHMChargeRecordsMouseUp"));
}

void TfraCases::actAddChargeExecute()
{
    if (!CaseLevelHolds(true)) return;
    TdtmHoldmark &m = FHoldmark;
    // A new case is stored before it takes charges.
    if (m.qryCases->state() == plat::Dataset::State::Insert && !FRules->SaveCaseRecord()) return;
    // When no charge was added, nothing is opened or reloaded.
    if (!m.AddCharges()) return;
    ViewCharges(m);
    FRules->RefreshCaseInfo();
    ShowCase();
}

void TfraCases::actViewChargeExecute()
{
    ViewCharges(FHoldmark);
    FRules->RefreshCaseInfo();
    ShowCase();
}

void TfraCases::actDeleteChargeExecute()
{
    if (!FRules->CaseHasCharges()) {
        plat::Prompt::current().information(QStringLiteral("No records to delete."));
        return;
    }
    // The case information is reloaded only after a deletion that went through.
    if (FHoldmark.DeleteCharges()) FRules->RefreshCaseInfo();
}

void TfraCases::actScanArrestReportsExecute()
{
    FRules->ScanArrestReports([this] {
        // Triggering a disabled QAction does nothing, so the enabled states are brought up to date
        // before the import is triggered.
        FActions->update();
        actImportArrestCharges->trigger();
    });
    FActions->update();
}

void TfraCases::actImportArrestChargesExecute()
{
    // The case is saved before any import, whatever its state, and a failed save ends the command
    // with no charges brought in.
    if (!FRules->SaveCaseRecord()) return;
    FRules->GoImportCharges([this] { ViewArrestReportsList(FHoldmark); });
    FRules->RefreshCaseInfo();
    ShowCase();
}
