/*
 * Ties the booking module's datasets to the pipelines of one report object, builds its layouts and
 * lays them out on request. The constructor binds the pipelines first and builds the card, the tag
 * and the listings last. Run sets up what a listing needs for this one run before the engine reads
 * any rows, and Print hands the result to the report screen. Listings share pipelines and the
 * current case row, so that state belongs to whichever listing ran last. InstallBookingReports
 * fills the booking side's table with callbacks that reach these prints and the detail report
 * modules.
 */
#include "reports/booking/fmHoldmarkReports.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DataSource.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/inmatedetails/dmHMInmateDetailsCaseAdjustmentReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsClassificationReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsFaceSheet.h"
#include "reports/inmatedetails/dmHMInmateDetailsIssuedPropertyReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsMedScreening.h"
#include "reports/inmatedetails/dmHMInmateDetailsMoveReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsPropertyReport.h"
#include "reports/inmatedetails/dmHMInmateDetailsVisitorsReport.h"
#include "reports/inmatedetails/dmInmateDetailsEventReport.h"
#include "reports/booking/fmHoldmarkReportsInternal.h"

#include <stdexcept>

using namespace holdmarkreports;
namespace texts = HoldmarkReportTexts;

namespace {

// Prefers the dataset the data source points at now, so a source already switched to another
// dataset is followed; a null source, or one without a dataset, gives Otherwise. Only the
// dataset's pointer is returned, so a pipeline bound with it does not notice a later switch of the
// source.
plat::Dataset *sourceOf(plat::DataSource *Source, plat::Dataset *Otherwise)
{
    return Source && Source->dataSet() ? Source->dataSet() : Otherwise;
}

} // namespace

// ---------------------------------------------------------------- creation

TfrmHoldmarkReports::TfrmHoldmarkReports(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("frmHoldmarkReports"));
    // The inmate's signatures, filled by the signatures module.
    dsInmateSig.setObjectName(QStringLiteral("dsInmateSig"));
    dsInmateSig.addField(QStringLiteral("UniqueKey"), plat::DataType::String);
    dsInmateSig.addField(QStringLiteral("AttachmentFKey"), plat::DataType::String);
    dsInmateSig.addField(QStringLiteral("Pos"), plat::DataType::Integer);
    dsInmateSig.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
    dsInmateSig.addField(QStringLiteral("SIGNATUREIMAGE"), plat::DataType::Blob);
    dsInmateSig.createDataSet();
    // Hides the rows of other signature types from ppInmateSig, which reads through this dataset;
    // they may be present in it all the same.
    dsInmateSig.setFilter(QStringLiteral("SignatureType = 1"));
    dsInmateSig.setFiltered(true);
    ppInmateSig.setDataset(&dsInmateSig);
    try {
        // The hook is optional: while it is unset the test is false, nothing is registered and the
        // constructor carries on.
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add({&dsInmateSig});
    } catch (const std::exception &) {
        // The signatures module reports its own failure; the window is made all the same.
    }

    // The binding happens once, at construction. If the module does not exist yet, these pipelines
    // get no dataset here, so the module has to be made before this object.
    if (dtmHoldmark) {
        TdtmHoldmark &m = *dtmHoldmark;
        plat::Dataset *booking = sourceOf(m.dtsHoldmark, m.tblHoldmark);
        ppHoldmark.setDataset(booking);
        ppHoldmarkFA.setDataset(booking);
        // Bound to qryGeneric itself rather than through a data source, so it stays on the scratch
        // query whichever dataset holds the booking in hand.
        ppHoldmark2.setDataset(m.qryGeneric);
        ppCasesFA.setDataset(sourceOf(m.dtsCases, m.qryCases));
        ppCases.setDataset(sourceOf(m.dtsCases, m.qryCases));
        ppChargesFA.setDataset(sourceOf(m.dtsCharges, m.qryCharges));
        ppCharges.setDataset(sourceOf(m.dtsCharges, m.qryCharges));
        ppKeepFrom.setDataset(sourceOf(m.dtsKpFrom, m.qryKpFrom));
        ppHeadCount.setDataset(m.qryHeadCount);
        dbpJailHistory.setDataset(sourceOf(m.dtsJailHistory, m.qryHMHisto));
        ppInmateTracking.setDataset(m.qryInmateTracking);
        ppDOC.setDataset(m.qryDOCTotals);
        ppSentAdj.setDataset(m.qrySentenceAdjustments);
        ppSentAdjCaseList.setDataset(m.qrySentenceAdjCaseList);
    }
    if (dtmMastCfg) {
        ppCFGLOGO.setDataset(dtmMastCfg->tblCFGLOGO);
        try {
            // The casts give the braced list one element type. A table that is already open is
            // left as it is, and a failure ends the loop and goes to the guard.
            for (plat::Dataset *t : {static_cast<plat::Dataset *>(dtmMastCfg->tblCFGAGNCY), static_cast<plat::Dataset *>(dtmMastCfg->tblCFGLOGO)})
                if (!t->isActive()) t->open();
        } catch (const std::exception &) {
            FGuard.Failed(QStringLiteral("FormCreate"), std::current_exception());
        }
    }
    BuildCardCount();
    BuildPropertyTag();
    BuildListings();
}

TfrmHoldmarkReports::~TfrmHoldmarkReports() = default;

// ---------------------------------------------------------------- the listings by name

QStringList TfrmHoldmarkReports::ListingNames() const
{
    // The map keeps its keys sorted, so the names come in key order and not in the order the
    // listings were built.
    QStringList names;
    for (const auto &[name, report] : FListings) names << name;
    return names;
}

// The match is exact, case included: "rptInmCell" can be found where "rptinmcell" throws. The map
// keeps ownership of the report, so the reference must not outlive this object.
plat::report::Report &TfrmHoldmarkReports::Listing(const QString &Name)
{
    const auto it = FListings.find(Name);
    if (it == FListings.end()) throw std::invalid_argument("There is no listing " + Name.toStdString() + ".");
    return *it->second;
}

// ---------------------------------------------------------------- printing

plat::report::Document TfrmHoldmarkReports::Run(plat::report::Report &Layout)
{
    FGuard.StartPrint();
    // Settings are found by the layout's address, so a copy of a listing would run without them. A
    // layout that has no entry skips the whole block, and FCaseRow then stays as the last listing
    // left it.
    if (const auto it = FListingRuns.find(&Layout); it != FListingRuns.end()) {
        // The listing's sub-layouts follow its rows; pipelines shared by listings take their master afresh.
        const THoldmarkListingRun &run = it->second;
        for (const auto &[detail, master, fields] : run.links) detail->setMaster(master, fields);
        FCaseRow = run.caseRow;
        if (run.rangeOnRequest) {
            // The range items are kept as positions in the title band and become pointers only
            // here, because pointers taken while the band was still being filled could dangle when
            // its vector grew. Inserting a title item ahead of them shifts the positions, and
            // rangeItems must then change too.
            std::vector<plat::report::Item *> items;
            for (size_t i : run.rangeItems) items.push_back(&Layout.titleBand.items[i]);
            rptWarrantBeforePrint(items);
        }
    }
    return Layout.run(plat::Clock::current().now());
}

void TfrmHoldmarkReports::Print(plat::report::Report &Layout) { ShowReport(Run(Layout)); }

// An empty name doubles as "not read yet". Once a name is found it is kept, while a blank one, or
// one of spaces that trims to nothing, is looked up again on the next call.
QString TfrmHoldmarkReports::GetCachedAgencyName()
{
    if (FAgencyName.isEmpty()) FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    return FAgencyName;
}

QString TfrmHoldmarkReports::GetWarrantStatusFromCode(const QString &Code) { return texts::WarrantStatus(Code); }

// The lambdas capture nothing from here and look at the module variables only when a print is
// asked for, so this can run before any booking or report module exists. A second call just
// replaces the entries.
void InstallBookingReports()
{
    TBookingNeighbours &n = BookingNeighbours();
    n.PrintCardCount = PrintCardCount;
    n.PrintPropertyTag = PrintPropertyTag;
    // The record window's detail reports, each module living for one print.
    n.PrintBookingReport[TBookingReport::FaceSheet] = [] {
        WithReportModule(dtmHMInmateDetailsFaceSheet, [](TdtmHMInmateDetailsFaceSheet &r) { r.PrintFaceSheet(); });
    };
    n.PrintBookingReport[TBookingReport::MedicalScreening] = [] { PrintBookingMedicalScreenings(); };
    n.PrintBookingReport[TBookingReport::CaseAdjustments] = [] {
        WithReportModule(dtmHMInmateDetailsCaseAdjustmentReport,
                         [](TdtmHMInmateDetailsCaseAdjustmentReport &r) { r.PrintCaseAdjustmentReport(); });
    };
    n.PrintBookingReport[TBookingReport::Movements] = [] {
        WithReportModule(dtmHMInmateDetailsMoveReports, [](TdtmHMInmateDetailsMoveReports &r) { r.PrintMoveReport(); });
    };
    n.PrintBookingReport[TBookingReport::Events] = [] {
        WithReportModule(dtmHMInmateDetailsEventReport,
                         [](TdtmHMInmateDetailsEventReport &r) { r.PrintEventReport(TdtmHMInmateDetailsEventReport::TCaller::RecordWindow); });
    };
    n.PrintBookingReport[TBookingReport::Property] = [] {
        // Read inside the callback, so the release flag, booking number and facility are those of
        // the booking in hand at the time of the print, not at installation.
        const TdtmHoldmark &m = OpenHoldmark();
        WithReportModule(dtmHMInmateDetailsPropertyReport, [&m](TdtmHMInmateDetailsPropertyReport &r) {
            r.GenerateHMInmateDetailsPropertyReport(m.xbIsRelease, true, QString(), m.xsHMNO, m.xsFacilityID);
        });
    };
    n.PrintBookingReport[TBookingReport::IssuedProperty] = [] {
        WithReportModule(dtmHMInmateDetailsIssuedPropertyReport,
                         [](TdtmHMInmateDetailsIssuedPropertyReport &r) { r.GenerateHMInmateDetailsIssuedPropertyReport(); });
    };
    n.PrintBookingReport[TBookingReport::VisitorList] = [] {
        WithReportModule(dtmHMInmateDetailsVisitorsReport, [](TdtmHMInmateDetailsVisitorsReport &r) { r.PrintVisitorsReport(); });
    };
    n.PrintBookingReport[TBookingReport::Classification] = [] {
        WithReportModule(dtmHMInmateDetailsClassificationReport,
                         [](TdtmHMInmateDetailsClassificationReport &r) { r.PrintClassificationReport(); });
    };
    // Uses the same module and method as the Events entry above; the caller value is the only
    // difference, so a change to PrintEventReport affects both.
    n.PrintEventReport = [] {
        WithReportModule(dtmHMInmateDetailsEventReport,
                         [](TdtmHMInmateDetailsEventReport &r) { r.PrintEventReport(TdtmHMInmateDetailsEventReport::TCaller::EventsFrame); });
    };
}
