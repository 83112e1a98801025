/*
 * Decides which arrest reports are offered for a case and brings the chosen charges in. Open
 * installs a record filter on qryArrest and reopens the lists that follow it, ShowImported flips
 * the flag that filter reads, and Close takes the filter off again. Import first asks Refusal,
 * then logs, hands the bookmarks to the booking module and logs once more. Since the filter holds
 * a pointer to this object, Close must run before the object goes while the arrest module lives
 * on.
 */
#include "legal/charges/ArrestReportRules.h"

#include "booking/HoldmarkProgress.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "foundation/FieldText.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utTransLog.h"
#include "platform/seam/Prompt.h"

const QString TArrestReportRules::kJuvenile = QStringLiteral("[JUVENILE]");

TArrestReportRules::TArrestReportRules(TdtmHoldmark &Holdmark, TdtmJailArrest &Arrest) : FHoldmark(Holdmark), FArrest(Arrest) {}

void TArrestReportRules::Open()
{
    plat::Dataset &reports = *FArrest.qryArrest;
    // Read once per Open: a change of the case's current row or number afterwards doesn't reach
    // the filter.
    FCaseArrestNo = textOf(*FHoldmark.qryCases, QStringLiteral("ARRESTNO"));
    // The case's report is left out by its value: the number is typed on the
    // case, and no text of it becomes part of an expression.
    reports.setFiltered(false);
    reports.onFilterRecord = [this](plat::Dataset &ds) {
        if (FShowImported || FCaseArrestNo.isEmpty()) return true;
        // Blanks around the report's number and letter case don't matter: with A12 on the case, a
        // report stored as " a12 " is left out.
        return ds.fieldByName(QStringLiteral("ARRESTNO")).asString().trimmed().compare(FCaseArrestNo, Qt::CaseInsensitive) != 0;
    };
    reports.setFiltered(true);
    if (reports.isActive()) RefreshDataSet(reports);
    else reports.open();
    reports.first();
    if (!FArrest.tblCfgArrType->isActive()) FArrest.tblCfgArrType->open();
    for (plat::Dataset *detail : {static_cast<plat::Dataset *>(FArrest.qryArr_Afss), static_cast<plat::Dataset *>(FArrest.qryArr_Per_Victims),
                                  static_cast<plat::Dataset *>(FArrest.qryArr_Per)}) {
        // Closing first makes the three lists load afresh for the report now in hand.
        detail->close();
        detail->open();
    }
}

void TArrestReportRules::ShowImported(bool Show)
{
    FShowImported = Show;
    plat::Dataset &reports = *FArrest.qryArrest;
    // Filtering off and on again applies the choice.
    reports.setFiltered(false);
    reports.setFiltered(true);
}

void TArrestReportRules::Close()
{
    if (FArrest.tblCfgArrType->isActive()) FArrest.tblCfgArrType->close();
    plat::Dataset &reports = *FArrest.qryArrest;
    reports.setFiltered(false);
    reports.onFilterRecord = nullptr;
}

bool TArrestReportRules::MasksVictim(bool IsJuvenile) const
{
    // Only the level XX masks, and only a juvenile; any other level, blank included, shows the
    // cells.
    return IsJuvenile && FHoldmark.xsHMViewJuvenileInfoAccessLevel.trimmed() == u"XX";
}

// Checks run from the charges to the report and then to other cases, and the first that fails
// gives the text. ARRESTTYPE A needs FINISHED X and W needs WARSTATUS S; other types go straight
// to the last check, the one that raises Warning.
QString TArrestReportRules::Refusal(int ChosenCharges, bool *Warning) const
{
    if (Warning) *Warning = false;
    const plat::Dataset &charges = *FArrest.qryArr_Afss;
    if (!charges.isActive() || charges.isEmpty())
        return QStringLiteral("No Charges to import available on selected Arrest report.\r\n\nPlease select another report from top grid.");
    if (ChosenCharges <= 0) return QStringLiteral("You must select an Arrest Charge or click Cancel to \r\nreturn to the Charges list.");
    const plat::Dataset &report = *FArrest.qryArrest;
    const QString type = textOf(report, QStringLiteral("ARRESTTYPE")).toUpper();
    if (type == u"A" && textOf(report, QStringLiteral("FINISHED")).toUpper() != u"X")
        return QStringLiteral("Report has to be finished before import.");
    if (type == u"W" && textOf(report, QStringLiteral("WARSTATUS")).toUpper() != u"S")
        return QStringLiteral("Report has to be served before import");
    const QString arrestNo = textOf(report, QStringLiteral("ARRESTNO"));
    if (FHoldmark.ArrestReportInAnotherCase(arrestNo)) {
        if (Warning) *Warning = true;
        return TdtmHoldmark::ArrestReportInAnotherCaseText(arrestNo);
    }
    return QString();
}

void TArrestReportRules::Log(const QString &Note)
{
    // The booking table in use wins; tblHoldmark stands in when none is set.
    const plat::Dataset *booking = FHoldmark.xsJailTableInUse ? FHoldmark.xsJailTableInUse.data() : FHoldmark.tblHoldmark;
    FHoldmark.WriteHoldmarkTransLog(textOf(*booking, QStringLiteral("BOOKNO")), textOf(*booking, QStringLiteral("VORNID")), QString(), Note,
                                    QStringLiteral("HMCase,HMCharge,HMVictims"), etImport);
}

TArrestReportRules::TImportResult TArrestReportRules::Import(const QList<qint64> &Charges)
{
    bool warning = false;
    // Comes ahead of the progress window and the log, so a refusal leaves no Start row.
    const QString refusal = Refusal(int(Charges.size()), &warning);
    if (!refusal.isEmpty()) {
        if (warning) plat::Prompt::current().warning(refusal);
        else plat::Prompt::current().information(refusal);
        return TImportResult::Refused;
    }
    // Lives to the end of the method, so it is destroyed on the failed path too.
    HoldmarkProgressWindow progress(FHoldmark.HoldmarkProgress, QStringLiteral("Importing Charges Please Wait..."));
    progress.Show(QString(), 100, 10);
    progress.StepIt();
    const QList<qint64> chosen = Charges;
    progress.StepIt();
    Log(QStringLiteral("Import Arrest Reports - Start"));
    // The import tells its own failure and leaves nothing of it; the End row
    // stands only for an import that happened.
    if (!FHoldmark.ImportArrestCharges(chosen)) return TImportResult::Failed;
    Log(QStringLiteral("Import Arrest Reports - End"));
    progress.StepIt();
    return TImportResult::Imported;
}
