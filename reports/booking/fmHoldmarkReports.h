#pragma once

#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "reports/ReportHandlerGuard.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// What a listing sets before it runs: the masters of the pipelines of
// its sub-layouts (a pipeline serves several listings, under different masters),
// the pipeline of the current case, and the range items shown on request.
struct THoldmarkListingRun {
    std::vector<std::tuple<plat::report::Pipeline *, plat::report::Pipeline *, QString>> links;
    plat::report::Pipeline *caseRow = nullptr;
    std::vector<size_t> rangeItems;
    bool rangeOnRequest = false;
};

// The booking module's report layouts ("Holdmark Reports"), with the
// pipelines that feed them and the text and calculation handlers they print
// through. It is never shown: one instance serves the run (owned by the
// application, made by the first print that needs it); a caller prepares the
// booking module's datasets and prints a layout (Print), which goes to the
// report screen. The record window prints the card count and the property
// tag (PrintCardCount, PrintPropertyTag).
class TfrmHoldmarkReports : public QObject {
    Q_OBJECT
public:
    explicit TfrmHoldmarkReports(QObject *Owner = nullptr);
    ~TfrmHoldmarkReports() override;

    static QString Caption() { return QStringLiteral("Holdmark Reports"); }

    // Whether the warrant report shows its date and time range.
    bool xbUseInputDateRange = false;
    // The inmate's signatures (type 1), registered with the signatures module.
    plat::Dataset dsInmateSig;
    plat::report::Pipeline ppInmateSig;

    // --- pipelines over the booking module's datasets
    plat::report::Pipeline ppHoldmark;        // the booking in hand; the record window points it at qryGeneric
    plat::report::Pipeline ppHoldmark2;       // qryGeneric: most listings
    plat::report::Pipeline ppHoldmarkFA;      // the booking in hand: first appearances
    plat::report::Pipeline ppCasesFA, ppChargesFA, ppCases, ppCharges;
    plat::report::Pipeline ppKeepFrom, ppHeadCount, dbpJailHistory, ppInmateTracking, ppDOC;
    plat::report::Pipeline ppSentAdj, ppSentAdjCaseList;
    plat::report::Pipeline ppCFGLOGO;         // the agency's logo
    // Accounts and their transactions, the check-in/out log and the
    // inspection data: bound by the caller that prints them.
    plat::report::Pipeline dbpCOMATS, dbpCOMTRN, ppCHECKINOUT, ppqryGeneric;

    // --- layouts
    // One card of the booking (144.78 x 76.2 mm) for the card file.
    plat::report::Report rptCardCount;
    // The tag of the booking's property bag (81.28 x 48.26 mm).
    plat::report::Report rptPropertyTag;

    // The listings of the booking module (rptInmDorm, rptInmCell ...), laid
    // out from their descriptions in one frame: agency, logos, facility,
    // title, ranges and the listing's total; column captions; groups with
    // their counts and sums; rows as a table or a block with the cases,
    // charges, accounts or adjustments under each; the summary with its
    // sums; page n of m, the print time and the user. A
    // caller fills the listing's dataset (most: the booking module's
    // qryGeneric) and prints it. std::invalid_argument for another name.
    plat::report::Report &Listing(const QString &Name);
    QStringList ListingNames() const;
    // The title of the listings whose caption the caller sets (rptInmCell,
    // rptInmCellPicture, rptInmRoster, rptInmateCountAsofDate).
    QString ListingCaption;

    // Lays a layout out and shows it on the report screen. A print starts
    // afresh: a failing handler warns once in it.
    void Print(plat::report::Report &Layout);
    // Lays it out only (the same start).
    plat::report::Document Run(plat::report::Report &Layout);

    // The agency's name, read once for the life of the window.
    QString GetCachedAgencyName();
    // A warrant status code in words; "N/A" for an unknown one.
    QString GetWarrantStatusFromCode(const QString &Code);

    // --- text handlers shared by the layouts
    void ppDBAgencyGetText(QString &Text);
    void ppDBText31GetText(QString &Text) { ppDBAgencyGetText(Text); }
    void ppvarHMUserNameGetText(QString &Text);
    // Names, "Last Suffix, First Middle".
    void ppvarInmNameHoldmarkGetText(QString &Text);
    void ppvarActiveInmNameGetText(QString &Text);
    void ppVariable71GetText(QString &Text);
    void ppvarFAInmNameGetText(QString &Text);
    void ppvarInactiveInmNameGetText(QString &Text);
    // Upright for a released person booked again (IsActiveInmate "1"), italic otherwise.
    void ppvarInactiveInmNameGetFont(QFont &Font);
    void ppvarHeadCountInmNameGetText(QString &Text);
    void ppvarKeepFromInmNameGetText(QString &Text);
    void ppVariable74GetText(QString &Text);
    // Cells and pods.
    void dtxCellNoGetText(QString &Text);
    void dtxFACELLNOGetText(QString &Text);
    void ppdtxInmKeepFromCellNoGetText(QString &Text);
    void ppDBText4GetText(QString &Text);
    void dtxInmCellNoGetText(QString &Text);
    void ppDBText590GetText(QString &Text);
    void ppdbtInactiveInmCellnoGetText(QString &Text);
    void ppDBText131GetText(QString &Text);
    void dtxInmateByCellNoGetText(QString &Text);
    void dtxActivePODGetText(QString &Text);
    void dtxInactivePODGetText(QString &Text);
    void ppDBText5GetText(QString &Text);
    // "N/A" and the other fixed texts of empty values.
    void dtxTrustyStatusGetText(QString &Text);
    void ppDBText38GetText(QString &Text);
    void dtxActCLASSCODEGetText(QString &Text);
    void dtxActCLASSCODEDESCGetText(QString &Text);
    void dtxActJURISDICTIONGetText(QString &Text);
    void dtxActWORKRELTYPEGetText(QString &Text);
    void dtxRELDEMANDAGNCYDESCGetText(QString &Text);
    void dtxInactiveCLASSCODEDESCGetText(QString &Text);
    void dtxRelDateGetText(QString &Text);
    void dbtCourtGetText(QString &Text);
    void ppDBText79GetText(QString &Text);
    void ppDBMemo6GetMemo(QString &Text);
    void ppdmmInmKeepFromCommentsGetMemo(QString &Text);
    void ppdrtxCasesGetRichText(QString &Text);
    void ppDBMemo2GetMemo(QString &Text);
    void dblblArrestnoGetText(QString &Text);
    void dblblwarrantnoGetText(QString &Text);
    void dblblServeByGetText(QString &Text);
    void dblblWarStatusGetText(QString &Text);
    void ppDBText262GetText(QString &Text);
    // The range of the date and time dialog, when it exists.
    void pplblFromDateGetText(QString &Text);
    void pplblToDateGetText(QString &Text);
    void pplblFromTimeGetText(QString &Text);
    void pplblToTimeGetText(QString &Text);
    void ppLabel1GetText(QString &Text) { pplblFromTimeGetText(Text); }
    void ppLabel2GetText(QString &Text) { pplblToTimeGetText(Text); }
    void pplblFromCellGetText(QString &Text);
    void pplblToCellGetText(QString &Text);
    void ppLabel1023GetText(QString &Text);
    // Durations of the current case ("%dd %dh %dm"; time worked "%dh %dm"):
    // a row of ppCases, or in the DOC listings the listing's own row.
    void ppdbtCaseLengthGetText(QString &Text);
    void ppdbtCaseCreditForTimeServedGetText(QString &Text);
    void ppdbtCaseTimeServedGetText(QString &Text);
    void ppdbtCaseTimeCreditedGetText(QString &Text);
    void ppdbtCaseTimeRemainingGetText(QString &Text);
    void ppdbtCaseTimeWorkedGetText(QString &Text);
    void ppDBText804GetText(QString &Text);
    // Adjustment kinds in words.
    void ppDBText805GetText(QString &Text);
    void ppDBText618GetText(QString &Text) { ppDBText805GetText(Text); }
    // Bonds of the scratch query's row, in the currency format.
    void varBondAmountGetText(QString &Text);
    void varBondGivenGetText(QString &Text);
    void ppDBBondAmtGetText(QString &Text);
    // A group sum of BONDCHARGEAMOUNT (the variable's value) in the currency format.
    void ppDBChargeBondAmtGetText(QString &Text);
    void ppDBCalc1GetText(QString &Text) { ppDBChargeBondAmtGetText(Text); }
    // A commissary transaction's amount: "Bond Out Amount: " and BONDAMT, or
    // when that is null "Amount: " and TRNAMT, in the currency format.
    void ppDBText477GetText(QString &Text);
    // The inmate count's row: males, females and unknown added up.
    void ppTotalBookedDetailGetText(QString &Text);

    // --- calculations (variables whose handler computes their value)
    // Row numbers and counters: one more per row.
    static void RowNumberCalc(QVariant &Value);
    // The record count of the listing's dataset: always, or only when above 0.
    void ppVariable65Calc(QVariant &Value);
    void ppVariable84Calc(QVariant &Value);
    void ppvarTotalInmates1Calc(QVariant &Value);
    // The row's TotalInmCount (ppvarTotalInmatesCalc only when the dataset has rows).
    void varTotalOfInmatesCalc(QVariant &Value);
    void ppvarTotalInmatesCalc(QVariant &Value);
    // Adds the row's males, females and unknown.
    void ppvarTotalInmates2Calc(QVariant &Value);
    // Adds the row's NUMBER.
    void ppvarGenderCountCalc(QVariant &Value);
    // The head count's age group caption: "Juveniles" or "Adults".
    void ppHDGroupHeaderBandBeforeGenerate(QString &Caption);
    // The warrant report's range items show only with xbUseInputDateRange.
    void rptWarrantBeforePrint(const std::vector<plat::report::Item *> &RangeItems);

private:
    void BuildListings();
    void BuildCardCount();
    void BuildPropertyTag();
    // Runs a handler under the guard.
    void Guarded(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText);
    // The handler's text: Value, or Fallback when the value is null.
    void NotNull(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, const char *Field, const QString &Fallback);
    void Name(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, bool WithSuffix = true);
    // A duration of the case row (or of the adjustment row).
    void Duration(const char *Handler, QString &Text, bool Adjustments, const char *Field, bool Hours = false);

    TReportHandlerGuard FGuard{QStringLiteral("TfrmHoldmarkReports")};
    QString FAgencyName;
    std::map<QString, std::unique_ptr<plat::report::Report>> FListings;
    std::vector<std::unique_ptr<plat::report::Report>> FListingParts;
    std::map<const plat::report::Report *, THoldmarkListingRun> FListingRuns;
    plat::report::Pipeline *FCaseRow = &ppCases;
};

// The window of the run once made.
inline QPointer<TfrmHoldmarkReports> frmHoldmarkReports;

// The record window's "&File > Identifications > Card Count" and "Property
// Tag": the booking in hand read afresh from HOLDMARK, or HMHISTO when it is
// released, the print row of the transaction log, the layout on the report
// screen. A failure is shown as an error naming the item's handler.
void PrintCardCount();
void PrintPropertyTag();

// Puts the card count and the property tag in the booking side's table of
// neighbours (the record window's "&File > Identifications" items), and the
// event report the event frame's "&Print Event" prints.
void InstallBookingReports();
