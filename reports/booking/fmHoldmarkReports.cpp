#include "reports/booking/fmHoldmarkReports.h"

#include "booking/BookingNeighbours.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmDateTimeEntry.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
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

#include <stdexcept>

using plat::report::Item;
namespace texts = HoldmarkReportTexts;

namespace {

TdtmHoldmark &holdmark()
{
    if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    return *dtmHoldmark;
}

plat::Dataset *sourceOf(plat::DataSource *Source, plat::Dataset *Otherwise)
{
    return Source && Source->dataSet() ? Source->dataSet() : Otherwise;
}

QFont font(double points, bool bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A bold caption as wide as its text at (X, Y); answers where its value starts.
double caption(plat::report::Band &Band, double X, double Y, const QString &Text, double Points = 8)
{
    Item c = plat::report::label(QRectF(X, Y, 0, 4.5), Text);
    c.font = font(Points, true);
    c.rect.setWidth(plat::report::textWidth(c.font, Text));
    Band.items.push_back(c);
    return c.rect.right() + 1;
}

Item lineFrom(double X1, double X2, double Y)
{
    Item l;
    l.kind = Item::Kind::Line;
    l.rect = QRectF(X1, Y, X2 - X1, 0);
    return l;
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
    dsInmateSig.setFilter(QStringLiteral("SignatureType = 1"));
    dsInmateSig.setFiltered(true);
    ppInmateSig.setDataset(&dsInmateSig);
    try {
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add({&dsInmateSig});
    } catch (const std::exception &) {
        // The signatures module reports its own failure; the window is made all the same.
    }

    if (dtmHoldmark) {
        TdtmHoldmark &m = *dtmHoldmark;
        plat::Dataset *booking = sourceOf(m.dtsHoldmark, m.tblHoldmark);
        ppHoldmark.setDataset(booking);
        ppHoldmarkFA.setDataset(booking);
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

void TfrmHoldmarkReports::BuildCardCount()
{
    plat::report::Report &r = rptCardCount;
    r.title = QStringLiteral("Card Count");
    // A card of the card file; it prints on the printer's default bin.
    r.pageSize = QSizeF(144.78, 76.2);
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pipeline = &ppHoldmark;
    const double w = r.contentWidth();
    plat::report::Band &d = r.detail;
    d.height = 63.5;
    auto value = [](plat::report::Pipeline *p, const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = plat::report::field(QRectF(x, y, width, 4.5), p, QLatin1String(f));
        i.font = font(8);
        i.displayFormat = format;
        return i;
    };
    const QString date = QvDateTimeFormats::ShortDate();

    Item name = plat::report::label(QRectF(0, 0, 102, 5.5), QString());
    name.font = font(11, true);
    name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };
    d.items.push_back(name);
    Item ground;
    ground.kind = Item::Kind::Shape;
    ground.rect = QRectF(w - 26, 0, 26, 29.5);
    d.items.push_back(ground);
    Item picture = plat::report::field(ground.rect, &ppHoldmark, QStringLiteral("INMPICTURE"));
    picture.kind = Item::Kind::Picture;
    d.items.push_back(picture);

    double x = caption(d, 0, 7, QStringLiteral("Booking No:"));
    d.items.push_back(value(&ppHoldmark, "BOOKNO", x, 7, 50 - x));
    x = caption(d, 52, 7, QStringLiteral("MNI No:"));
    d.items.push_back(value(&ppHoldmark, "VORNID", x, 7, 104 - x));
    x = caption(d, 0, 12, QStringLiteral("Race:"));
    d.items.push_back(value(&ppHoldmark, "RACE", x, 12, 24 - x));
    x = caption(d, 26, 12, QStringLiteral("Gender:"));
    d.items.push_back(value(&ppHoldmark, "SEX", x, 12, 50 - x));
    x = caption(d, 52, 12, QStringLiteral("DOB:"));
    d.items.push_back(value(&ppHoldmark, "DOB", x, 12, 104 - x, date));
    x = caption(d, 0, 17, QStringLiteral("DOA:"));
    d.items.push_back(value(&ppCases, "ARR_DATE", x, 17, 34 - x, date));
    x = caption(d, 36, 17, QStringLiteral("DOI:"));
    d.items.push_back(value(&ppHoldmark, "BOOKDATE", x, 17, 68 - x, date));
    x = caption(d, 70, 17, QStringLiteral("DOR:"));
    Item released = value(&ppHoldmark, "RELDATE", x, 17, 104 - x, date);
    released.onGetText = [this](QString &t) { dtxRelDateGetText(t); };
    d.items.push_back(released);

    for (const auto &[field, left] : {std::pair{"BOOKNO", 0.0}, std::pair{"VORNID", 54.0}}) {
        Item bars = plat::report::field(QRectF(left, 22.5, 50, 7), &ppHoldmark, QLatin1String(field));
        bars.kind = Item::Kind::Barcode;
        d.items.push_back(bars);
    }
    x = 0;
    for (const auto &[field, text] : {std::pair{"TRUSTY", "Trusty"}, std::pair{"ESCAPERISK", "Escape Risk"}, std::pair{"SUICIDEW", "Suicidal"},
                                      std::pair{"SEXOFFENDER", "Sex Offender"}, std::pair{"VIOLENT", "Violent"}}) {
        Item box = plat::report::field(QRectF(x, 31.5, 3.5, 3.5), &ppHoldmark, QLatin1String(field));
        box.kind = Item::Kind::CheckBox;
        d.items.push_back(box);
        x = caption(d, x + 4.5, 31, QLatin1String(text)) + 4;
    }
    // Filled in by hand.
    const QList<QPair<const char *, const char *>> blanks{{"Charge(s):", "Ptr Disposition:"}, {"Action Taken:", "Counselor:"}, {"Judge:", "Property Bag No:"}};
    double y = 38;
    for (const auto &[left, right] : blanks) {
        x = caption(d, 0, y, QLatin1String(left));
        d.items.push_back(lineFrom(x, 64, y + 4.5));
        x = caption(d, 68, y, QLatin1String(right));
        d.items.push_back(lineFrom(x, w, y + 4.5));
        y += 8;
    }
}

void TfrmHoldmarkReports::BuildPropertyTag()
{
    plat::report::Report &r = rptPropertyTag;
    r.title = QStringLiteral("Property Tag");
    r.pageSize = QSizeF(81.28, 48.26);
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pipeline = &ppHoldmark;
    const double w = r.contentWidth();
    plat::report::Band &d = r.detail;
    d.height = 35.5;
    Item book = plat::report::field(QRectF(0, 0, w, 6), &ppHoldmark, QStringLiteral("BOOKNO"));
    book.font = font(12, true);
    d.items.push_back(book);
    Item date = plat::report::field(QRectF(0, 6.5, w, 5), &ppHoldmark, QStringLiteral("BOOKDATE"));
    date.font = font(9);
    date.displayFormat = QvDateTimeFormats::ShortDate();
    d.items.push_back(date);
    Item name = plat::report::label(QRectF(0, 12, w, 5.5), QString());
    name.font = font(10, true);
    name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };
    d.items.push_back(name);
    Item bars = plat::report::field(QRectF(0, 19.5, w, 14), &ppHoldmark, QStringLiteral("BOOKNO"));
    bars.kind = Item::Kind::Barcode;
    d.items.push_back(bars);
}

// ---------------------------------------------------------------- listings

namespace {

using TextHandler = void (TfrmHoldmarkReports::*)(QString &);
using FontHandler = void (TfrmHoldmarkReports::*)(QFont &);
using CalcHandler = void (TfrmHoldmarkReports::*)(QVariant &);
using PipelineOf = plat::report::Pipeline TfrmHoldmarkReports::*;

// One value a listing prints: its caption, the column it prints (or the
// handler that makes its text), its width in millimetres, its kind and, when
// it is not the band's own, the pipeline it reads. In a table the caption
// heads the column; in a block it stands before the value.
struct TListingColumn {
    enum class Kind { Text, Date, Time, CheckBox, Money, Memo, RichText, Picture, Barcode };
    const char *caption;
    const char *field;
    double width;
    TextHandler handler = nullptr;
    Kind kind = Kind::Text;
    FontHandler font = nullptr;
    PipelineOf pipeline = nullptr;
};
using C = TListingColumn;
using K = TListingColumn::Kind;

// A group of the rows on a column: its heading (caption and the value, or
// the handler's text, and a block of the group's values) and, after its
// rows, the count of its rows (footer) and the sum of a column (sum).
struct TListingGroup {
    const char *field;
    const char *caption;
    TextHandler handler = nullptr;
    const char *footer = nullptr;
    std::vector<C> block = {};
    const char *sumCaption = nullptr;
    const char *sumField = nullptr;
    TextHandler sumText = nullptr;
};

// A sub-layout printed under each row of its master: the rows of its
// pipeline that belong to the master's row (the link columns equal; no link:
// all rows, the caller binds them), each as a block of captions with values
// or as a table under its column captions, and its own sub-layouts.
struct TListingPart {
    PipelineOf pipeline;
    const char *link;
    const char *heading = nullptr;
    std::vector<C> block = {};
    std::vector<C> columns = {};
    std::vector<TListingPart> parts = {};
    const char *sumCaption = nullptr;
    const char *sumField = nullptr;
    TextHandler sumText = nullptr;
};

// A grand sum of the summary: of a column, or what calc makes of the rows.
struct TListingSum {
    const char *caption;
    const char *field;
    CalcHandler calc = nullptr;
};

// A listing as data. Each row prints as a table row under the column
// captions of every page, or (no columns) as a block; the parts print
// under it. The title total is the dataset's record count (or what
// titleCalc makes of the rows), known before the rows print; the summary
// is the listing's own row count, with the grand sums after it.
struct TListing {
    const char *name;
    const char *title; // nullptr: the caller's ListingCaption
    bool landscape;
    PipelineOf pipeline;
    std::vector<TListingGroup> groups;
    std::vector<C> columns;
    const char *titleTotal = nullptr;
    CalcHandler titleCalc = nullptr;
    const char *summary = nullptr;
    enum class Range { None, Dates, DatesAndTimes, Cells } range = Range::None;
    std::vector<C> block = {};
    std::vector<TListingPart> parts = {};
    std::vector<TListingSum> sums = {};
    const char *subtitle = nullptr;
    // The value of the current case (the case times): ppCases, or the listing's own row.
    PipelineOf caseRow = &TfrmHoldmarkReports::ppCases;
    // Column captions only: the inspection layouts list no rows.
    bool captionsOnly = false;
    std::vector<C> closing = {};
    // The date and time range shows only when the caller asks for it (xbUseInputDateRange).
    bool rangeOnRequest = false;
};
using L = TListing;
using Range = TListing::Range;
using R = TfrmHoldmarkReports;

const C kName{"Name", nullptr, 52, &R::ppvarActiveInmNameGetText};
const C kBookNo{"Booking No", "BOOKNO", 26};
const C kMni{"MNI No", "VORNID", 26};
const C kRace{"Race", "RACE", 10};
const C kAge{"Age", "AGE", 10};
const C kSex{"Sex", "SEX", 10};
const C kCell{"Cell No", "CELLNO", 26, &R::dtxCellNoGetText};
const C kInactiveName{"Name", nullptr, 52, &R::ppvarInactiveInmNameGetText, K::Text, &R::ppvarInactiveInmNameGetFont};

// Cases and charges under a booking of the listing's own pipeline.
TListingPart charges(PipelineOf Pipeline, std::vector<C> Columns)
{
    return {Pipeline, "BOOKNO;CASENO", nullptr, {}, std::move(Columns)};
}

// The case times the DOC and adjustment listings print under each case.
std::vector<C> caseTimes()
{
    return {{"Start Date:", "CaseStartTime", 34, nullptr, K::Date},
            {"End Date:", "CaseEndTime", 34, nullptr, K::Date},
            {"Length:", nullptr, 28, &R::ppdbtCaseLengthGetText},
            {"Gain Time Credit:", nullptr, 28, &R::ppdbtCaseTimeCreditedGetText},
            {"Time Remaining:", nullptr, 28, &R::ppdbtCaseTimeRemainingGetText},
            {"Actual Time Served:", nullptr, 28, &R::ppdbtCaseTimeServedGetText},
            {"Time Worked in Jail:", nullptr, 28, &R::ppdbtCaseTimeWorkedGetText},
            {"Credit for Time Served:", nullptr, 28, &R::ppdbtCaseCreditForTimeServedGetText}};
}

// The case block of the DOC inmate listings, over the listing's own rows.
std::vector<C> docCase(bool Bonds)
{
    std::vector<C> block{{"Case No:", "CASENO", 30}, {"Court Case No:", "COURTCASENUM", 34}, {"Court:", "COURT", 50, &R::dbtCourtGetText}};
    for (C c : caseTimes()) block.push_back(c);
    if (Bonds) {
        block.push_back({"Bond by Leo", "BondLeo", 4, nullptr, K::CheckBox});
        block.push_back({"Bond by Judge", "BondJud", 4, nullptr, K::CheckBox});
        block.push_back({"No Bond", "BondNone", 4, nullptr, K::CheckBox});
        block.push_back({"Bond Given:", nullptr, 50, &R::varBondGivenGetText});
        block.push_back({"Bond Amount:", nullptr, 30, &R::varBondAmountGetText});
    }
    return block;
}

std::vector<C> docBooking()
{
    return {{"Booking No:", "BOOKNO", 30}, {"Cell Assigned:", nullptr, 34, &R::dtxCellNoGetText},
            {"Booking Date/Time:", "BOOKDATE", 22, nullptr, K::Date}, {"", "BOOKTIME", 16, nullptr, K::Time},
            {"Name:", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Release Date:", "InmateReleaseTime", 34, nullptr, K::Date},
            {"MNI No:", "VORNID", 30}};
}

std::vector<C> docCharges()
{
    return {{"Charge Description", "FSDESC", 110}, {"Charge Code", "FCICCODEV", 40}, {"Bond Amount", nullptr, 40, &R::ppDBBondAmtGetText}};
}

// The adjustments of a booking's cases: old, the kind as a heading of each;
// new, the kind on each row.
std::vector<TListingPart> adjustments(bool KindOnRow)
{
    std::vector<C> rows{{"Time", "AdjustmentTime", 34, nullptr, K::Date}, {"Amount", nullptr, 28, &R::ppDBText804GetText},
                        {"Adjuster", "AdjusterName", 44}, {"Adjuster Id", "AdjusterId", 24},
                        {"Comments", "AdjustmentComments", 70, &R::ppDBMemo2GetMemo, K::Memo}};
    if (KindOnRow) rows.insert(rows.begin(), C{"Kind", nullptr, 44, &R::ppDBText805GetText});
    TListingPart adj{&R::ppSentAdj, KindOnRow ? "BOOKNO;AdjustmentId" : "AdjustmentId", nullptr, {}, rows};
    if (!KindOnRow) adj.block = {{"", nullptr, 150, &R::ppDBText618GetText}};
    TListingPart list{&R::ppSentAdjCaseList, KindOnRow ? "BOOKNO;CASENO" : "CASENO", nullptr, {}, {}, {adj}};
    std::vector<C> caseBlock{{"Case No:", "CASENO", 30}, {"Court:", "COURT", 50, &R::dbtCourtGetText}};
    for (C c : caseTimes()) caseBlock.push_back(c);
    return {{&R::ppCases, "BOOKNO", nullptr, caseBlock, {}, {list}}};
}

std::vector<TListing> listings()
{
    const std::vector<C> casesAndCharges = {{"Case No", "CASENO", 34}, {"Agency Name", "AGENCYNAME", 60}, {"Agency", "AGENCY", 30},
                                            {"Status", "STATUS", 18}, {"Status Description", "STATUSDESC", 60}};
    return {
        // --- rosters by pod, cell and dorm
        {"rptInmFacility", "Active Inmate Listing by Facility", false, &R::ppHoldmark2,
         {{"POD", "Pod:", &R::dtxActivePODGetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::dtxInmCellNoGetText}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxActCLASSCODEDESCGetText}, kRace, kAge, kSex, kCell},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:"},
        {"rptInmCell", nullptr, false, &R::ppHoldmark2,
         {{"POD", "POD:", &R::ppDBText5GetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::dtxInmateByCellNoGetText, "Inmates In Cell:"}},
         {kBookNo, kName, {"Cell No", "CELLNO", 30, &R::ppDBText131GetText}, {"Class", "CLASSCODE", 12}, {"Classification", "CLASSCODEDESC", 30},
          kSex, kRace, kAge, {"Booked", "BOOKDATE", 20, nullptr, K::Date}},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", Range::Cells},
        {"rptInmCellPicture", nullptr, false, &R::ppHoldmark2,
         {{"CELLKEY", "Cell No:", &R::ppDBText590GetText, "Inmates:"}, {"POD", nullptr}, {"BOOKNO", nullptr}},
         {},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", Range::Cells,
         {{"", nullptr, 52, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"", "BOOKNO", 50, nullptr, K::Barcode},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}, {"Class:", "CLASSCODE", 14}, {"", "CLASSCODEDESC", 40}, {"Race:", "RACE", 8},
          {"Age:", "AGE", 8}, {"Sex:", "SEX", 8}, {"Booked:", "BOOKDATE", 22, nullptr, K::Date}, {"", "INMPICTURE", 30, nullptr, K::Picture}}},
        {"rptInmDorm", "Inmate Listing by Dorm", false, &R::ppHoldmark2,
         {{"POD", "Dorm:", &R::dtxActivePODGetText, "Inmates In Dorm:"}, {"CELLKEY", "Cell No:", &R::dtxInmCellNoGetText}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kSex, kRace, kAge, kCell},
         "Total Inmates In Jail:", &R::ppVariable65Calc, "Total Inmates In Jail:"},
        {"rptInmDormNoCell", "Inmate Listing by Dorm", false, &R::ppHoldmark2,
         {{"POD", "Dorm:", &R::dtxActivePODGetText, "Inmates In Dorm:"}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kSex, kRace, kAge, kCell},
         "Total Inmates In Jail:", &R::ppVariable65Calc, "Total Inmates In Jail:"},
        {"rptInmFacilityRel", "Inactive Inmate Listing by Facility", false, &R::dbpJailHistory,
         {{"POD", "Pod:", &R::dtxInactivePODGetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::ppdbtInactiveInmCellnoGetText}},
         {kInactiveName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kRace, kAge, kSex, {"Cell No", "CELLNO", 26}},
         "Total Inmates:", &R::ppVariable84Calc, "Total Inmates:"},
        {"rptWorkers", "Work Release Report", false, &R::ppHoldmark2,
         {{"WORKRELTYPE", "Work Release:", &R::dtxActWORKRELTYPEGetText, "Inmates:"}},
         {kName, kBookNo, kMni, kRace, kAge, kSex, kCell}},
        {"rptInmRoster", nullptr, true, &R::ppHoldmark2, {},
         {kName, kCell, kMni, {"DOB", "DOB", 20, nullptr, K::Date}, {"Trusty", "TRUSTYSTATUS", 14}, {"Class", "CLASSCODE", 14},
          {"Work Rel.", "WORKRELEASE", 16, nullptr, K::CheckBox}, {"Hold", "HOLD", 10, nullptr, K::CheckBox}, kBookNo,
          {"Demanding Agency", "RELDEMANDAGNCYDESC", 40, &R::dtxRELDEMANDAGNCYDESCGetText}, {"Booked", "BOOKDATE", 20, nullptr, K::Date}},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:"},
        {"rptHeadCountDiscrep", "Head Count Discrepancy Report", true, &R::ppHoldmark2, {},
         {{"Name", nullptr, 60, &R::ppVariable71GetText}, kMni, kCell, kBookNo, {"DOB", "DOB", 22, nullptr, K::Date},
          {"Booked", "BOOKDATE", 22, nullptr, K::Date}},
         nullptr, nullptr, "Total Inmates:"},

        // --- by booking date, counts
        {"rptBookDateShort", "Active Inmates By Booking Date/Time", true, &R::ppHoldmark2,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 40}, kRace, kAge, kSex, kCell, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", Range::DatesAndTimes},
        {"rptBookDateRelShort", "Inactive Inmates By Booking Date/Time", true, &R::dbpJailHistory,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}},
         {kInactiveName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxInactiveCLASSCODEDESCGetText}, kRace, kAge, kSex,
          {"Cell No", "CELLNO", 26}, {"Released", "RELDATE", 20, nullptr, K::Date}, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", Range::DatesAndTimes},
        {"rptBookDateRelLong", "Inactive Inmates By Booking Date/Time with Cases/Charges", true, &R::dbpJailHistory,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}, {"BOOKNO", nullptr}},
         {kInactiveName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxInactiveCLASSCODEDESCGetText}, kRace, kAge, kSex,
          {"Cell No", "CELLNO", 26}, {"Released", "RELDATE", 20, nullptr, K::Date}, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", Range::DatesAndTimes, {},
         {{&R::ppCases, "BOOKNO", nullptr, {{"Case No:", "CASENO", 40}}, {},
           {charges(&R::ppCharges, {{"Charge Description", "FSDESC", 120}, {"Charge Code", "FCICCODEV", 40}})}}}},
        {"rptInmateCount", "Inmate Count By Booking Date", false, &R::ppHoldmark2, {},
         {{"Booking Date", "BookDate", 40, nullptr, K::Date}, {"Male", "Male", 30}, {"Female", "Female", 30}, {"Unknown", "Unknown", 30},
          {"Total", nullptr, 30, &R::ppTotalBookedDetailGetText}},
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {},
         {{"Total Males:", "Male"}, {"Total Females:", "Female"}, {"Total Unknown:", "Unknown"},
          {"Total Inmates Booked:", nullptr, &R::ppvarTotalInmates2Calc}}},
        {"rptInmateCountAsofDate", nullptr, false, &R::ppHoldmark2,
         {{"SEX", "Gender:", &R::ppDBText79GetText, "Total Gender Count:"}},
         {{"Name", nullptr, 70, &R::ppvarActiveInmNameGetText}, {"Booking #", "BOOKNO", 30}, {"MNI No", "VORNID", 30}},
         "Total:", &R::ppvarTotalInmates1Calc},
        {"rptHeadCount", "Head Count Report", false, &R::ppHeadCount,
         {{"Juvenile", nullptr, &R::ppHDGroupHeaderBandBeforeGenerate, "Age Group Total:"},
          {"Status", "Status:", nullptr, "Status Total:", {{"", "StatusDesc", 80}}},
          {"Sex", "Gender:", nullptr, "Gender Total:"}},
         {{"Name", nullptr, 40, &R::ppvarHeadCountInmNameGetText}, {"Booking No", "BookNo", 20}, {"MNI No", "VORNID", 18},
          {"Cell No", "CellNo", 28, &R::ppDBText4GetText}, {"Class", "ClassCode", 10}, {"Classification", "ClassCodeDesc", 24},
          {"Work Rel.", "WorkRelType", 16}, {"", "WorkRelease", 5, nullptr, K::CheckBox}, {"Trusty", "TrustyStatus", 12, &R::ppDBText38GetText},
          {"Age", "Age", 8}, {"Sex", "Sex", 8}, {"Race", "Race", 8}},
         nullptr, nullptr, "Total Inmates:", Range::Dates},

        // --- cases and charges, holds, warrants, first appearances
        {"rptInmName", "Inmate Roster with Cases/Charges", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", Range::None,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26}, {"Race:", "RACE", 8},
          {"Sex:", "SEX", 8}, {"Age:", "AGE", 8}, {"DOB:", "DOB", 22, nullptr, K::Date}, {"Class:", "CLASSCODE", 14, &R::dtxActCLASSCODEGetText},
          {"", "CLASSCODEDESC", 50}, {"Cell No:", nullptr, 30, &R::dtxCellNoGetText},
          {"Work Release:", "WORKRELTYPE", 30, &R::dtxActWORKRELTYPEGetText}, {"Trusty:", "TRUSTYSTATUS", 20, &R::dtxTrustyStatusGetText},
          {"Jurisdiction:", "JURISDICTION", 40, &R::dtxActJURISDICTIONGetText}},
         {{&R::ppCases, "BOOKNO", nullptr, {}, casesAndCharges,
           {charges(&R::ppCharges, {{"Statute", "FSN", 40}, {"Charge Code", "FCICCODEV", 34}, {"Charge Description", "FSDESC", 100},
                                    {"Disposition", "CHRGDISPO", 60}})}}}},
        {"rptOnHoldInmates", "Inmates On Hold Report", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, "Total Inmates:", Range::None,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", "CELLNO", 30}, {"Age:", "AGE", 8}, {"Sex:", "SEX", 8}, {"DOB:", "DOB", 22, nullptr, K::Date}, {"Race:", "RACE", 8},
          {"Class:", "CLASSCODE", 14}, {"", "CLASSCODEDESC", 50}, {"Demanding Agency:", "RELDEMANDAGNCYDESC", 60}},
         {{&R::ppCases, "BOOKNO", nullptr, {},
           {{"Agency", "AGENCY", 30}, {"Court", "COURT", 50, &R::dbtCourtGetText}, {"Case No", "CASENO", 34},
            {"Sentence End", "SENTEND", 30, nullptr, K::Date}, {"Comments", "COMMENTS", 110, &R::ppdrtxCasesGetRichText, K::RichText}},
           {charges(&R::ppCharges, {{"Charge Code", "FCICCODEV", 40}, {"Charge Description", "FSDESC", 150}})}}}},
        {"rptWarrant", "Warrant Report", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr,
           {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"MNI No:", "VORNID", 26}, {"Booking No:", "BOOKNO", 26}, {"Race:", "RACE", 8},
            {"Sex:", "SEX", 8}, {"Age:", "AGE", 8}, {"DOB:", "DOB", 22, nullptr, K::Date}, {"Booked:", "BOOKDATE", 22, nullptr, K::Date},
            {"", "BOOKTIME", 16, nullptr, K::Time}}},
          {"CASENO", nullptr, nullptr, nullptr,
           {{"Case No:", "CASENO", 34}, {"Arrested:", "ARR_DATE", 22, nullptr, K::Date}, {"", "ARR_TIME", 16, nullptr, K::Time},
            {"Officer:", "ARROFFNAME", 44}, {"", "ARROFFNO", 16}, {"Agency:", "AGENCY", 30}}}},
         {{"Warrant No", nullptr, 30, &R::dblblwarrantnoGetText}, {"Arrest No", nullptr, 26, &R::dblblArrestnoGetText},
          {"Served By", nullptr, 34, &R::dblblServeByGetText}, {"Arrest Type", nullptr, 30, &R::ppDBText262GetText},
          {"Status", nullptr, 36, &R::dblblWarStatusGetText}, {"Reported", "REPORTDATE", 22, nullptr, K::Date},
          {"", "REPORTTIME", 16, nullptr, K::Time}},
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, nullptr, &R::ppHoldmark2, false, {}, true},
        {"rptFirstAppearanceMain", "Inmates With First Appearance Pending", false, &R::ppHoldmarkFA, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::None,
         {{"", nullptr, 60, &R::ppvarFAInmNameGetText}, {"MNI No:", "VORNID", 26}, {"Booking No:", "BOOKNO", 26},
          {"Cell Assigned:", "CELLNO", 30, &R::dtxFACELLNOGetText}, {"Race:", "RACE", 8}, {"Gender:", "SEX", 8}},
         {{&R::ppCasesFA, "BOOKNO", nullptr, {{"Arrest Date/Time:", "ARR_DATE", 22, nullptr, K::Date}, {"", "ARR_TIME", 16, nullptr, K::Time},
                                             {"Case No:", "CASENO", 34}},
           {}, {charges(&R::ppChargesFA, {{"Charge No", "CHARGENO", 24}, {"Charge Description", "FSDESC", 110}, {"Counts", "COUNTS", 16},
                                           {"Charge Code", "FCICCODEV", 40}})}}}},
        {"rptKeepFromRpt", "Inmates Keep From Report", false, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::None,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}, {"Comments:", "KPFROMCOMMENTS", 0, &R::ppDBMemo6GetMemo, K::Memo}},
         {{&R::ppKeepFrom, "BOOKNO", "Keep From:", {},
           {{"Name", nullptr, 46, &R::ppvarKeepFromInmNameGetText}, {"Booking No", "KPF_BOOKNO", 26}, {"MNI No", "KPF_MNINO", 26},
            {"Facility", "FACILITY", 24}, {"Cell No", "CELLNO", 28, &R::ppdtxInmKeepFromCellNoGetText},
            {"Comments", "KPFROM_COMMENTS", 46, &R::ppdmmInmKeepFromCommentsGetMemo, K::Memo}}}}},

        // --- DOC inmates and case adjustments
        {"rptSentDOC", "DOC Inmates", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr, docBooking()}, {"CASENO", nullptr, nullptr, nullptr, docCase(false)}}, docCharges(),
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, nullptr, &R::ppHoldmark2},
        {"rptSentDOC1", "DOC Inmates", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr, docBooking()},
          {"CASENO", nullptr, nullptr, nullptr, docCase(true), "Case Bond Total:", "BONDCHARGEAMOUNT", &R::ppDBCalc1GetText}},
         docCharges(), nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, nullptr, &R::ppHoldmark2},
        {"rptSentDOCAll", "DOC Inmates", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr, docBooking()},
          {"CASENO", nullptr, nullptr, nullptr, docCase(true), "Case Bond Total:", "BONDCHARGEAMOUNT", &R::ppDBChargeBondAmtGetText}},
         docCharges(), nullptr, nullptr, nullptr, Range::None, {}, {}, {}, nullptr, &R::ppHoldmark2},
        {"rptInmCaseAdj_old", "Inmates with Case Adjustments", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::Dates,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}},
         adjustments(false)},
        {"rptInmCaseAdj", "Inmates with Case Adjustments", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::Dates,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}},
         adjustments(true)},

        // --- the booking in hand: accounts, check-ins, locations
        {"rptInmXXTransHistory", "Transaction History", false, &R::ppHoldmark, {}, {},
         nullptr, nullptr, nullptr, Range::None,
         {{"", nullptr, 60, &R::ppvarInmNameHoldmarkGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26}},
         {{&R::dbpCOMATS, nullptr, nullptr, {{"Account:", "ACCTNO", 30}, {"Balance:", "BALANCE", 30, nullptr, K::Money}}, {},
           {{&R::dbpCOMTRN, "ACCTNO", nullptr, {},
             {{"No", "TRNNO", 14}, {"Date", "TRNDATE", 18, nullptr, K::Date}, {"Time", "TRNTIME", 14, nullptr, K::Time},
              {"Description", "TRNDESC", 22}, {"Type", "TRNTYPE", 9}, {"Received From", "RCVDFROM", 24}, {"", "RCVDFROM_NO", 9},
              {"Paid To", "PAIDTO", 18}, {"Comment", "COMMENT", 16}, {"Amount", nullptr, 46, &R::ppDBText477GetText}}}}}},
         {}, nullptr, &R::ppCases, false,
         {{"Inmate Signature:", "SIGNATUREIMAGE", 60, nullptr, K::Picture, nullptr, &R::ppInmateSig}}},
        {"rptInmCheckInOutLog", "Check-In/Check-Out Log", true, &R::ppHoldmark, {}, {},
         nullptr, nullptr, nullptr, Range::DatesAndTimes,
         {{"", nullptr, 60, &R::ppvarInmNameHoldmarkGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26}},
         {{&R::ppCHECKINOUT, nullptr, nullptr, {},
           {{"Checked In", "CheckInTime", 32, nullptr, K::Date}, {"Reason", "CheckInReason", 34}, {"Officer", "CheckInOfficerName", 40},
            {"No", "CheckInOfficerNumber", 14}, {"Checked Out", "CheckOutTime", 32, nullptr, K::Date}, {"Reason", "CheckOutReason", 34},
            {"Officer", "CheckOutOfficerName", 40}, {"No", "CheckOutOfficerNumber", 14}}}}},
        {"rptLocationHistory", "Inmate Location History", true, &R::ppInmateTracking,
         {{"BookNo", nullptr, nullptr, nullptr,
           {{"", nullptr, 60, &R::ppVariable74GetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "MNINO", 26}}}},
         {{"In", "CHECKINDATE", 18, nullptr, K::Date}, {"", "CHECKINTIME", 14, nullptr, K::Time}, {"Out", "CHECKOUTDATE", 18, nullptr, K::Date},
          {"", "CHECKOUTTIME", 14, nullptr, K::Time}, {"Location", "LOCATION", 34}, {"Next Location", "NEXTLOCATION", 34},
          {"Status", "STATUS", 18}, {"Active", "ACTIVE", 10, nullptr, K::CheckBox}, {"In By", "CHECKINOFFICERNO", 14},
          {"", "CheckInOfficerName", 32}, {"Out By", "CHECKOUTOFFICERNO", 14}, {"", "CheckOutOfficerName", 32}}},

        // --- the inspection reports: their captions only
        {"rptDOC", "DOC Report", true, &R::ppqryGeneric, {},
         {{"Status", nullptr, 40}, {"Total Status", nullptr, 30}, {"M", nullptr, 20}, {"F", nullptr, 20}, {"U", nullptr, 20},
          {"Gender", nullptr, 30}, {"Race", nullptr, 30}, {"Adults", nullptr, 30}},
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, "Inspection Report -- Population Data", &R::ppCases, true},
        {"rptDOCSvc", "DOC Report (Based on DOC JailService)", true, &R::ppDOC, {},
         {{"Status", nullptr, 40}, {"Total Status", nullptr, 30}, {"M", nullptr, 20}, {"F", nullptr, 20}, {"U", nullptr, 20},
          {"Gender", nullptr, 30}, {"Race", nullptr, 30}, {"Adults", nullptr, 30}},
         nullptr, nullptr, nullptr, Range::Dates, {}, {}, {}, "Inspection Report -- Population Data", &R::ppCases, true},
    };
}

} // namespace

namespace {

// The item that prints a listing's value at Rect, from the column's own
// pipeline or the band's.
Item valueItem(TfrmHoldmarkReports &Self, const C &Column, const QRectF &Rect, plat::report::Pipeline *Band)
{
    plat::report::Pipeline *p = Column.pipeline ? &(Self.*Column.pipeline) : Band;
    const QString name = Column.field ? QLatin1String(Column.field) : QString();
    Item i = Column.field ? plat::report::field(Rect, p, name) : plat::report::label(Rect, QString());
    i.font = font(8);
    switch (Column.kind) {
    case K::Date:
        i.displayFormat = QvDateTimeFormats::ShortDate();
        break;
    case K::Time:
        i.displayFormat = QvDateTimeFormats::ShortTime();
        break;
    case K::CheckBox:
        i.kind = Item::Kind::CheckBox;
        i.rect = QRectF(Rect.left() + 0.5, Rect.top() + 0.5, 3.5, 3.5);
        break;
    case K::Money:
        i.onGetText = [p, name](QString &s) { s = texts::Currency(p->value(name), QString()); };
        break;
    case K::Memo:
    case K::RichText:
        i.kind = Column.kind == K::Memo ? Item::Kind::Memo : Item::Kind::RichText;
        i.alignment = Qt::AlignLeft | Qt::AlignTop;
        i.stretch = true;
        if (!Column.field) i.pipeline = nullptr;
        break;
    case K::Picture:
        i.kind = Item::Kind::Picture;
        i.rect.setHeight(Rect.width() * 0.75);
        break;
    case K::Barcode:
        i.kind = Item::Kind::Barcode;
        i.rect.setHeight(8);
        break;
    case K::Text:
        break;
    }
    if (Column.handler) {
        const TextHandler handler = Column.handler;
        i.onGetText = [&Self, handler](QString &s) { (Self.*handler)(s); };
    }
    if (Column.font) {
        const FontHandler handler = Column.font;
        i.onGetFont = [&Self, handler](QFont &f) { (Self.*handler)(f); };
    }
    return i;
}

// Lays Fields out in Band from Y as captions with their values, left to
// right and on a new line when the next does not fit; memos and rich texts
// take the rest of a line of their own. Answers the height used.
double layBlock(TfrmHoldmarkReports &Self, plat::report::Band &Band, double X, double Y, double Width, const std::vector<C> &Fields,
                plat::report::Pipeline *Pipeline)
{
    constexpr double kLine = 5;
    double x = X, y = Y, lineHeight = kLine;
    for (const C &c : Fields) {
        const bool wide = c.kind == K::Memo || c.kind == K::RichText;
        const QString text = QLatin1String(c.caption);
        const double captionWidth = text.isEmpty() ? 0 : plat::report::textWidth(font(8, true), text) + 1;
        const double need = captionWidth + (wide ? 40 : c.width);
        if (x > X && (wide || x + need > X + Width)) {
            x = X;
            y += lineHeight;
            lineHeight = kLine;
        }
        if (!text.isEmpty()) caption(Band, x, y, text);
        const double vx = x + captionWidth;
        const double vw = wide ? X + Width - vx : c.width;
        Item v = valueItem(Self, c, QRectF(vx, y, vw, 4.5), Pipeline);
        lineHeight = std::max(lineHeight, v.rect.height() + 0.5);
        Band.items.push_back(v);
        x = vx + vw + 3;
        if (wide) {
            x = X;
            y += lineHeight;
            lineHeight = kLine;
        }
    }
    return x > X ? y + lineHeight - Y : y - Y;
}

// Lays Columns out in Band at Y as a table row (and, with Captions, their
// captions in CaptionBand at CaptionY). Answers the row's height.
double layRow(TfrmHoldmarkReports &Self, plat::report::Band &Band, double X, double Y, const std::vector<C> &Columns,
              plat::report::Pipeline *Pipeline, plat::report::Band *CaptionBand = nullptr, double CaptionY = 0, bool Values = true)
{
    double x = X, height = 5;
    for (const C &c : Columns) {
        if (CaptionBand) {
            Item cap = plat::report::label(QRectF(x, CaptionY, c.width - 1, 4.5), QLatin1String(c.caption));
            cap.font = font(8, true);
            CaptionBand->items.push_back(cap);
        }
        if (Values) {
            const Item i = valueItem(Self, c, QRectF(x, Y, c.width - 1, 4.5), Pipeline);
            height = std::max(height, i.rect.bottom() - Y + 0.5);
            Band.items.push_back(i);
        }
        x += c.width;
    }
    return height;
}

// A sum of a column of the rows since the variable's reset, printed after Caption.
void addSum(TfrmHoldmarkReports &Self, plat::report::Report &Report, plat::report::Band &Band, double X, double Y, const char *Caption,
            const QString &Name, const char *Field, CalcHandler Calc, TextHandler Text, const QString &ResetGroup = {})
{
    plat::report::Variable sum;
    sum.name = Name;
    sum.calc = Calc ? plat::report::Variable::Calc::Custom : plat::report::Variable::Calc::Sum;
    if (Field) sum.field = QLatin1String(Field);
    if (Calc) sum.onCalc = [&Self, Calc](QVariant &v) { (Self.*Calc)(v); };
    if (!ResetGroup.isEmpty()) {
        sum.reset = plat::report::Variable::Reset::Group;
        sum.resetGroup = ResetGroup;
    }
    Report.variables.push_back(sum);
    const double x = caption(Band, X, Y, QLatin1String(Caption));
    Item value = plat::report::variableItem(QRectF(x, Y, 40, 4.5), Name, Qt::AlignLeft | Qt::AlignVCenter);
    value.onGetText = [&Self, Text](QString &s) {
        if (s.isEmpty()) s = QStringLiteral("0");
        if (Text) (Self.*Text)(s);
    };
    Band.items.push_back(value);
}

} // namespace

QStringList TfrmHoldmarkReports::ListingNames() const
{
    QStringList names;
    for (const auto &[name, report] : FListings) names << name;
    return names;
}

plat::report::Report &TfrmHoldmarkReports::Listing(const QString &Name)
{
    const auto it = FListings.find(Name);
    if (it == FListings.end()) throw std::invalid_argument("There is no listing " + Name.toStdString() + ".");
    return *it->second;
}

namespace {

// A sub-layout of a listing under Master's rows, Indent millimetres in.
plat::report::Report &buildPart(TfrmHoldmarkReports &Self, const TListingPart &part, plat::report::Pipeline *Master, double Indent,
                                double Width, THoldmarkListingRun &Run, std::vector<std::unique_ptr<plat::report::Report>> &Owned)
{
    auto report = std::make_unique<plat::report::Report>();
    plat::report::Report &r = *report;
    plat::report::Pipeline *p = &(Self.*part.pipeline);
    r.pipeline = p;
    Run.links.emplace_back(p, Master, part.link ? QLatin1String(part.link) : QString());
    double y = 0;
    if (part.heading) {
        caption(r.titleBand, Indent, 0.5, QLatin1String(part.heading));
        y = 5.5;
    }
    if (!part.columns.empty()) {
        layRow(Self, r.titleBand, Indent, 0, part.columns, p, &r.titleBand, y + 0.5, false);
        r.titleBand.items.push_back(lineFrom(Indent, Indent + Width, y + 5.5));
        y += 6.5;
    }
    r.titleBand.height = y;
    // The heading and the captions only over rows.
    r.titleBand.printIf = [p] {
        p->first();
        return !p->eof();
    };
    double h = 0;
    if (!part.block.empty()) h += layBlock(Self, r.detail, Indent, 0.5, Width, part.block, p) + 0.5;
    if (!part.columns.empty()) h += layRow(Self, r.detail, Indent, h, part.columns, p);
    r.detail.height = h;
    for (const TListingPart &sub : part.parts) r.detail.subReports.push_back(&buildPart(Self, sub, p, Indent + 6, Width - 6, Run, Owned));
    if (part.sumCaption) {
        r.summary.height = 6;
        addSum(Self, r, r.summary, Indent, 0.5, part.sumCaption, QStringLiteral("PartSum"), part.sumField, nullptr, part.sumText);
    }
    Owned.push_back(std::move(report));
    return r;
}

} // namespace

void TfrmHoldmarkReports::BuildListings()
{
    const QString date = QvDateTimeFormats::ShortDate();
    const QImage logo = texts::AgencyLogo();
    for (const TListing &def : listings()) {
        auto report = std::make_unique<plat::report::Report>();
        plat::report::Report &r = *report;
        plat::report::Pipeline *p = &(this->*def.pipeline);
        r.title = def.title ? QLatin1String(def.title) : QString();
        r.pageSize = def.landscape ? QSizeF(279.4, 215.9) : QSizeF(215.9, 279.4);
        r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
        r.pipeline = p;
        const double w = r.contentWidth();
        THoldmarkListingRun run;

        // Title: logos, agency, facility, title, ranges and the listing's total.
        plat::report::Band &t = r.titleBand;
        for (double x : {0.0, w - 25}) t.items.push_back(plat::report::picture(QRectF(x, 0, 25, 19), logo));
        Item agency = plat::report::label(QRectF(30, 0, w - 60, 6), QString(), Qt::AlignCenter);
        agency.font = font(12, true);
        agency.onGetText = [this](QString &s) { ppDBAgencyGetText(s); };
        t.items.push_back(agency);
        Item facility = plat::report::label(QRectF(30, 6.5, w - 60, 5), QString(), Qt::AlignCenter);
        facility.font = font(10, true);
        // The first row's facility (the title prints before the rows); the
        // first appearances take it from the scratch query.
        plat::report::Pipeline *facilityRows = def.pipeline == &R::ppHoldmarkFA ? &ppHoldmark2 : p;
        facility.onGetText = [facilityRows](QString &s) {
            const plat::Dataset *rows = facilityRows->dataset();
            const plat::Field *f = rows && rows->isActive() && rows->rowCountForView() > 0 ? rows->findField(QStringLiteral("FACILITY")) : nullptr;
            s = f ? rows->valueAt(0, f->index()).toString().trimmed() : QString();
        };
        t.items.push_back(facility);
        Item title = plat::report::label(QRectF(30, 12, w - 60, 6), r.title, Qt::AlignCenter);
        title.font = font(11, true);
        if (!def.title) title.onGetText = [this](QString &s) { s = ListingCaption; };
        t.items.push_back(title);
        double y = 19;
        if (def.subtitle) {
            Item sub = plat::report::label(QRectF(30, y, w - 60, 5), QLatin1String(def.subtitle), Qt::AlignCenter);
            sub.font = font(10, true);
            t.items.push_back(sub);
            y += 6;
        }
        if (def.captionsOnly) {
            Item desc = plat::report::label(QRectF(30, y, w - 60, 5), QString(), Qt::AlignCenter);
            desc.font = font(9, true);
            desc.onGetText = [this](QString &s) { ppLabel1023GetText(s); };
            t.items.push_back(desc);
            y += 6;
        }
        y += 1;
        if (def.range != Range::None) {
            using Handler = void (TfrmHoldmarkReports::*)(QString &);
            const bool cells = def.range == Range::Cells;
            std::vector<std::tuple<const char *, Handler>> parts =
                cells ? std::vector<std::tuple<const char *, Handler>>{{"From Cell:", &R::pplblFromCellGetText}, {"To Cell:", &R::pplblToCellGetText}}
                      : std::vector<std::tuple<const char *, Handler>>{{"From:", &R::pplblFromDateGetText}, {"To:", &R::pplblToDateGetText}};
            if (def.range == Range::DatesAndTimes) {
                parts.insert(parts.begin() + 1, {"", &R::pplblFromTimeGetText});
                parts.push_back({"", &R::pplblToTimeGetText});
            }
            double x = 0;
            for (const auto &[text, handler] : parts) {
                if (*text) {
                    const size_t before = t.items.size();
                    x = caption(t, x, y, QLatin1String(text));
                    run.rangeItems.push_back(before);
                }
                Item value = plat::report::label(QRectF(x, y, cells ? 40 : 24, 4.5), QString());
                value.onGetText = [this, handler](QString &s) { (this->*handler)(s); };
                run.rangeItems.push_back(t.items.size());
                t.items.push_back(value);
                x += (cells ? 40 : 24) + 2;
            }
        }
        if (def.titleTotal) {
            plat::report::Variable total;
            total.name = QStringLiteral("TitleTotal");
            total.calc = plat::report::Variable::Calc::Custom;
            const CalcHandler calc = def.titleCalc;
            total.onCalc = [this, calc](QVariant &v) { (this->*calc)(v); };
            total.lookahead = true;
            r.variables.push_back(total);
            const double x = caption(t, w - 60, y, QLatin1String(def.titleTotal));
            Item value = plat::report::variableItem(QRectF(x, y, w - x, 4.5), total.name, Qt::AlignLeft | Qt::AlignVCenter);
            // An empty listing totals 0.
            value.onGetText = [](QString &s) {
                if (s.isEmpty()) s = QStringLiteral("0");
            };
            t.items.push_back(value);
        }
        t.height = y + 6;

        // Page header: the column captions.
        if (!def.columns.empty()) {
            plat::report::Band &h = r.pageHeader;
            h.height = 7;
            layRow(*this, r.detail, 0, 0, def.columns, p, &h, 0.5, false);
            h.items.push_back(lineFrom(0, w, 6));
        }

        // Groups: heading and block, and the count and sum of the group's rows after them.
        for (const TListingGroup &g : def.groups) {
            plat::report::Group group;
            group.field = QLatin1String(g.field);
            double gy = 0;
            if (g.caption || g.handler) {
                const double cx = g.caption ? caption(group.header, 0, 0.5, QLatin1String(g.caption)) : 0;
                Item value = plat::report::field(QRectF(cx, 0.5, w - cx, 4.5), p, QLatin1String(g.field));
                value.font = font(8.5, true);
                if (QLatin1String(g.field).compare(QLatin1String("BOOKDATE"), Qt::CaseInsensitive) == 0) value.displayFormat = date;
                if (g.handler) {
                    const TextHandler handler = g.handler;
                    value.onGetText = [this, handler](QString &s) { (this->*handler)(s); };
                }
                group.header.items.push_back(value);
                gy = 6;
            }
            if (!g.block.empty()) gy += layBlock(*this, group.header, 0, gy + 0.5, w, g.block, p) + 1;
            group.header.height = gy;
            double fy = 0;
            if (g.footer) {
                plat::report::Variable count;
                count.name = QStringLiteral("Count") + QLatin1String(g.field);
                count.calc = plat::report::Variable::Calc::Count;
                count.reset = plat::report::Variable::Reset::Group;
                count.resetGroup = group.field;
                r.variables.push_back(count);
                const double x = caption(group.footer, 0, 1, QLatin1String(g.footer));
                group.footer.items.push_back(plat::report::variableItem(QRectF(x, 1, 20, 4.5), count.name, Qt::AlignLeft | Qt::AlignVCenter));
                fy = 6;
            }
            if (g.sumCaption) {
                addSum(*this, r, group.footer, 0, fy + 1, g.sumCaption, QStringLiteral("Sum") + QLatin1String(g.field), g.sumField, nullptr,
                       g.sumText, group.field);
                fy += 6;
            }
            group.footer.height = fy ? fy + 1 : 0;
            r.groups.push_back(std::move(group));
        }

        // The rows: a table row or a block, and the parts under it.
        plat::report::Band &d = r.detail;
        if (!def.captionsOnly) {
            double h = 0;
            if (!def.block.empty()) h += layBlock(*this, d, 0, 0.5, w, def.block, p) + 1;
            if (!def.columns.empty()) h += layRow(*this, d, 0, h, def.columns, p);
            d.height = h;
            for (const TListingPart &part : def.parts) d.subReports.push_back(&buildPart(*this, part, p, 6, w - 6, run, FListingParts));
        }

        // Summary: the listing's own row count and the grand sums.
        plat::report::Band &s = r.summary;
        double sy = 2.5;
        if (def.summary) {
            plat::report::Variable rows;
            rows.name = QStringLiteral("RowCount");
            rows.calc = plat::report::Variable::Calc::Count;
            r.variables.push_back(rows);
            const double sx = caption(s, 0, sy, QLatin1String(def.summary));
            Item value = plat::report::variableItem(QRectF(sx, sy, 20, 4.5), rows.name, Qt::AlignLeft | Qt::AlignVCenter);
            value.onGetText = [](QString &v) {
                if (v.isEmpty()) v = QStringLiteral("0");
            };
            s.items.push_back(value);
            sy += 5.5;
        }
        int n = 0;
        for (const TListingSum &sum : def.sums) {
            addSum(*this, r, s, 0, sy, sum.caption, QStringLiteral("GrandSum%1").arg(++n), sum.field, sum.calc, nullptr);
            sy += 5.5;
        }
        if (!def.closing.empty()) sy += layBlock(*this, s, 0, sy, w, def.closing, p) + 1;
        if (sy > 2.5) {
            s.items.insert(s.items.begin(), lineFrom(0, w, 1));
            s.height = sy + 1;
        }

        // Page footer: page n of m, when and by whom.
        plat::report::Band &f = r.pageFooter;
        f.height = 7;
        f.items.push_back(lineFrom(0, w, 0.5));
        f.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, QRectF(0, 1.5, 40, 4.5)));
        double fx = caption(f, w / 2 - 40, 1.5, QStringLiteral("Printed On:"));
        Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(fx, 1.5, 40, 4.5));
        printed.displayFormat = QvDateTimeFormats::ShortDateTime();
        f.items.push_back(printed);
        fx = caption(f, w - 60, 1.5, QStringLiteral("User Name:"));
        Item user = plat::report::label(QRectF(fx, 1.5, w - fx, 4.5), QString());
        user.onGetText = [this](QString &s) { ppvarHMUserNameGetText(s); };
        f.items.push_back(user);

        run.caseRow = &(this->*def.caseRow);
        run.rangeOnRequest = def.rangeOnRequest;
        FListingRuns.emplace(&r, std::move(run));
        FListings.emplace(QLatin1String(def.name), std::move(report));
    }
}

// ---------------------------------------------------------------- printing

plat::report::Document TfrmHoldmarkReports::Run(plat::report::Report &Layout)
{
    FGuard.StartPrint();
    if (const auto it = FListingRuns.find(&Layout); it != FListingRuns.end()) {
        // The listing's sub-layouts follow its rows; pipelines shared by listings take their master afresh.
        const THoldmarkListingRun &run = it->second;
        for (const auto &[detail, master, fields] : run.links) detail->setMaster(master, fields);
        FCaseRow = run.caseRow;
        if (run.rangeOnRequest) {
            std::vector<plat::report::Item *> items;
            for (size_t i : run.rangeItems) items.push_back(&Layout.titleBand.items[i]);
            rptWarrantBeforePrint(items);
        }
    }
    return Layout.run(plat::Clock::current().now());
}

void TfrmHoldmarkReports::Print(plat::report::Report &Layout) { ShowReport(Run(Layout)); }

QString TfrmHoldmarkReports::GetCachedAgencyName()
{
    if (FAgencyName.isEmpty()) FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    return FAgencyName;
}

QString TfrmHoldmarkReports::GetWarrantStatusFromCode(const QString &Code) { return texts::WarrantStatus(Code); }

// ---------------------------------------------------------------- handler helpers

void TfrmHoldmarkReports::Guarded(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText)
{
    FGuard.Run(Handler, Text, GetText);
}

void TfrmHoldmarkReports::NotNull(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, const char *Field,
                                  const QString &Fallback)
{
    Guarded(Handler, Text, [&](QString &t) {
        if (Pipeline.value(QLatin1String(Field)).isNull()) t = Fallback;
    });
}

void TfrmHoldmarkReports::Name(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, bool WithSuffix)
{
    Guarded(Handler, Text, [&](QString &t) {
        auto v = [&Pipeline](const char *f) { return Pipeline.value(QLatin1String(f)); };
        t = texts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), WithSuffix ? v("TITLE") : QVariant());
    });
}

void TfrmHoldmarkReports::Duration(const char *Handler, QString &Text, bool Adjustments, const char *Field, bool Hours)
{
    Guarded(Handler, Text, [&](QString &t) {
        const plat::report::Pipeline &rows = Adjustments ? ppSentAdj : *FCaseRow;
        const double days = rows.value(QLatin1String(Field)).toDouble();
        t = Hours ? texts::HoursMinutes(days) : texts::DaysHoursMinutes(days);
    });
}

// ---------------------------------------------------------------- text handlers

void TfrmHoldmarkReports::ppDBAgencyGetText(QString &Text)
{
    Guarded("ppDBAgencyGetText", Text, [this](QString &t) { t = GetCachedAgencyName(); });
}

void TfrmHoldmarkReports::ppvarHMUserNameGetText(QString &Text)
{
    Guarded("ppvarHMUserNameGetText", Text, [](QString &t) { t = holdmark().xsHMUserName; });
}

void TfrmHoldmarkReports::ppvarInmNameHoldmarkGetText(QString &Text) { Name("ppvarInmNameHoldmarkGetText", Text, ppHoldmark); }

void TfrmHoldmarkReports::ppvarActiveInmNameGetText(QString &Text)
{
    Guarded("ppvarActiveInmNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = v("LNAME").toString().isEmpty() ? QString() : texts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"));
    });
}

void TfrmHoldmarkReports::ppVariable71GetText(QString &Text) { Name("ppVariable71GetText", Text, ppHoldmark2); }
void TfrmHoldmarkReports::ppvarFAInmNameGetText(QString &Text) { Name("ppvarFAInmNameGetText", Text, ppHoldmarkFA); }
void TfrmHoldmarkReports::ppvarInactiveInmNameGetText(QString &Text) { Name("ppvarInactiveInmNameGetText", Text, dbpJailHistory); }

void TfrmHoldmarkReports::ppvarInactiveInmNameGetFont(QFont &Font)
{
    FGuard.Run("ppvarInactiveInmNameGetText", [&] {
        const plat::Dataset *rows = dbpJailHistory.dataset();
        if (!rows || !rows->findField(QStringLiteral("IsActiveInmate"))) return;
        Font.setItalic(dbpJailHistory.value(QStringLiteral("IsActiveInmate")).toString() != u"1");
    });
}

void TfrmHoldmarkReports::ppvarHeadCountInmNameGetText(QString &Text) { Name("ppvarHeadCountInmNameGetText", Text, ppHeadCount, false); }
void TfrmHoldmarkReports::ppvarKeepFromInmNameGetText(QString &Text) { Name("ppvarKeepFromInmNameGetText", Text, ppKeepFrom, false); }
void TfrmHoldmarkReports::ppVariable74GetText(QString &Text) { Name("ppVariable74GetText", Text, ppInmateTracking); }

void TfrmHoldmarkReports::dtxCellNoGetText(QString &Text)
{
    Guarded("dtxCellNoGetText", Text,
               [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("CELLNO")), QStringLiteral("Cell not assigned.")); });
}

void TfrmHoldmarkReports::dtxFACELLNOGetText(QString &Text)
{
    NotNull("dtxFACELLNOGetText", Text, ppHoldmarkFA, "CELLNO", QStringLiteral("Cell not assigned."));
}

void TfrmHoldmarkReports::ppdtxInmKeepFromCellNoGetText(QString &Text)
{
    NotNull("ppdtxInmKeepFromCellNoGetText", Text, ppKeepFrom, "CELLNO", QStringLiteral("Cell not assigned."));
}

void TfrmHoldmarkReports::ppDBText4GetText(QString &Text)
{
    NotNull("ppDBText4GetText", Text, ppHeadCount, "CELLNO", QStringLiteral("Cell not assigned."));
}

void TfrmHoldmarkReports::dtxInmCellNoGetText(QString &Text)
{
    Guarded("dtxInmCellNoGetText", Text, [this](QString &t) { t = texts::CellWithoutBed(ppHoldmark2.value(QStringLiteral("CELLNO"))); });
}

void TfrmHoldmarkReports::ppDBText590GetText(QString &Text)
{
    Guarded("ppDBText590GetText", Text, [this](QString &t) { t = texts::CellWithoutBed(ppHoldmark2.value(QStringLiteral("CELLNO"))); });
}

void TfrmHoldmarkReports::ppdbtInactiveInmCellnoGetText(QString &Text)
{
    Guarded("ppdbtInactiveInmCellnoGetText", Text,
               [this](QString &t) { t = texts::CellWithoutBed(dbpJailHistory.value(QStringLiteral("CELLNO"))); });
}

void TfrmHoldmarkReports::ppDBText131GetText(QString &Text)
{
    Guarded("ppDBText131GetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = texts::ListedCell(v("CELLNO"), v("VORNID"), v("FacilityID"), v("Tower"), v("POD"), v("Floor"), v("CfgCellNo"), v("BEDDESC"));
    });
}

void TfrmHoldmarkReports::dtxInmateByCellNoGetText(QString &Text)
{
    Guarded("dtxInmateByCellNoGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = texts::CellGroup(v("CELLNO"), v("CellKey"), v("FacilityID"), v("Tower"), v("POD"), v("Floor"), v("CfgCellNo"));
    });
}

namespace {
const QString kNoDorm = QStringLiteral("These cells are not assigned to a dorm or a cell has not been assigned.");
}

void TfrmHoldmarkReports::dtxActivePODGetText(QString &Text) { NotNull("dtxActivePODGetText", Text, ppHoldmark2, "POD", kNoDorm); }
void TfrmHoldmarkReports::dtxInactivePODGetText(QString &Text) { NotNull("dtxInactivePODGetText", Text, dbpJailHistory, "POD", kNoDorm); }

void TfrmHoldmarkReports::ppDBText5GetText(QString &Text)
{
    // No guard of its own: a failure goes to the report.
    Text = ppHoldmark2.value(QStringLiteral("POD")).toString().trimmed();
}

void TfrmHoldmarkReports::dtxTrustyStatusGetText(QString &Text) { NotNull("dtxTrustyStatusGetText", Text, ppHoldmark2, "TRUSTYSTATUS", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::ppDBText38GetText(QString &Text) { NotNull("ppDBText38GetText", Text, ppHeadCount, "TRUSTYSTATUS", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::dtxActCLASSCODEGetText(QString &Text) { NotNull("dtxActCLASSCODEGetText", Text, ppHoldmark2, "CLASSCODE", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::dtxActCLASSCODEDESCGetText(QString &Text)
{
    NotNull("dtxActCLASSCODEDESCGetText", Text, ppHoldmark2, "CLASSCODEDESC", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxActJURISDICTIONGetText(QString &Text)
{
    NotNull("dtxActJURISDICTIONGetText", Text, ppHoldmark2, "JURISDICTION", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxActWORKRELTYPEGetText(QString &Text)
{
    NotNull("dtxActWORKRELTYPEGetText", Text, ppHoldmark2, "WORKRELTYPE", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxRELDEMANDAGNCYDESCGetText(QString &Text)
{
    NotNull("dtxRELDEMANDAGNCYDESCGetText", Text, ppHoldmark2, "RELDEMANDAGNCYDESC", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxInactiveCLASSCODEDESCGetText(QString &Text)
{
    NotNull("dtxInactiveCLASSCODEDESCGetText", Text, dbpJailHistory, "CLASSCODEDESC", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxRelDateGetText(QString &Text) { NotNull("dtxRelDateGetText", Text, ppHoldmark, "RELDATE", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::dbtCourtGetText(QString &Text) { NotNull("dbtCourtGetText", Text, *FCaseRow, "COURT", QStringLiteral("No court assigned.")); }
void TfrmHoldmarkReports::ppDBText79GetText(QString &Text) { NotNull("ppDBText79GetText", Text, ppHoldmark2, "SEX", QStringLiteral("U")); }

namespace {
const QString kNoComments = QStringLiteral("No comments available.");
}

void TfrmHoldmarkReports::ppDBMemo6GetMemo(QString &Text) { NotNull("ppDBMemo6GetMemo", Text, ppHoldmark2, "KPFROMCOMMENTS", kNoComments); }
void TfrmHoldmarkReports::ppdmmInmKeepFromCommentsGetMemo(QString &Text)
{
    NotNull("ppdmmInmKeepFromCommentsGetMemo", Text, ppKeepFrom, "KPFROM_COMMENTS", kNoComments);
}
void TfrmHoldmarkReports::ppdrtxCasesGetRichText(QString &Text) { NotNull("ppdrtxCasesGetRichText", Text, ppCases, "COMMENTS", kNoComments); }
void TfrmHoldmarkReports::ppDBMemo2GetMemo(QString &Text) { NotNull("ppDBMemo2GetMemo", Text, ppSentAdj, "AdjustmentComments", kNoComments); }

void TfrmHoldmarkReports::dblblArrestnoGetText(QString &Text)
{
    Guarded("dblblArrestnoGetText", Text, [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("ARRESTNO")), QStringLiteral("N/A")); });
}

void TfrmHoldmarkReports::dblblwarrantnoGetText(QString &Text)
{
    Guarded("dblblwarrantnoGetText", Text, [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("WarrantNo")), QStringLiteral("N/A")); });
}

void TfrmHoldmarkReports::dblblServeByGetText(QString &Text)
{
    Guarded("dblblServeByGetText", Text, [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("SERVEBY")), QStringLiteral("N/A")); });
}

void TfrmHoldmarkReports::dblblWarStatusGetText(QString &Text)
{
    Guarded("dblblWarStatusGetText", Text,
               [this](QString &t) { t = GetWarrantStatusFromCode(ppHoldmark2.value(QStringLiteral("WARSTATUS")).toString()); });
}

void TfrmHoldmarkReports::ppDBText262GetText(QString &Text)
{
    Guarded("ppDBText262GetText", Text, [this](QString &t) { t = texts::ArrestType(ppHoldmark2.value(QStringLiteral("ArrestType")).toString()); });
}

void TfrmHoldmarkReports::pplblFromDateGetText(QString &Text)
{
    Guarded("pplblFromDateGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsDateStart : QString(); });
}
void TfrmHoldmarkReports::pplblToDateGetText(QString &Text)
{
    Guarded("pplblToDateGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsDateEnd : QString(); });
}
void TfrmHoldmarkReports::pplblFromTimeGetText(QString &Text)
{
    Guarded("pplblFromTimeGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsTimeStart : QString(); });
}
void TfrmHoldmarkReports::pplblToTimeGetText(QString &Text)
{
    Guarded("pplblToTimeGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsTimeEnd : QString(); });
}
void TfrmHoldmarkReports::pplblFromCellGetText(QString &Text)
{
    Guarded("pplblFromCellGetText", Text, [](QString &t) { t = holdmark().xsCellNORangeStart; });
}
void TfrmHoldmarkReports::pplblToCellGetText(QString &Text)
{
    Guarded("pplblToCellGetText", Text, [](QString &t) { t = holdmark().xsCellNORangeEnd; });
}
void TfrmHoldmarkReports::ppLabel1023GetText(QString &Text)
{
    Guarded("ppLabel1023GetText", Text, [](QString &t) { t = holdmark().xsFacilityDesc; });
}

void TfrmHoldmarkReports::ppdbtCaseLengthGetText(QString &Text) { Duration("ppdbtCaseLengthGetText", Text, false, "CaseLength"); }
void TfrmHoldmarkReports::ppdbtCaseCreditForTimeServedGetText(QString &Text)
{
    Duration("ppdbtCaseCreditForTimeServedGetText", Text, false, "CaseCreditForTimeServed");
}
void TfrmHoldmarkReports::ppdbtCaseTimeServedGetText(QString &Text) { Duration("ppdbtCaseTimeServedGetText", Text, false, "CaseTimeServed"); }
void TfrmHoldmarkReports::ppdbtCaseTimeCreditedGetText(QString &Text)
{
    Duration("ppdbtCaseTimeCreditedGetText", Text, false, "CaseTimeCredited");
}
void TfrmHoldmarkReports::ppdbtCaseTimeRemainingGetText(QString &Text)
{
    Duration("ppdbtCaseTimeRemainingGetText", Text, false, "CaseTimeRemaining");
}
void TfrmHoldmarkReports::ppdbtCaseTimeWorkedGetText(QString &Text)
{
    Duration("ppdbtCaseTimeWorkedGetText", Text, false, "CaseTimeWorked", true);
}
void TfrmHoldmarkReports::ppDBText804GetText(QString &Text)
{
    Duration("ppDBText804GetText", Text, true, "AdjustmentAmount");
}

void TfrmHoldmarkReports::ppDBText805GetText(QString &Text)
{
    Guarded("ppDBText805GetText", Text, [this](QString &t) { t = texts::AdjustmentKind(ppSentAdj.value(QStringLiteral("AdjustmentKind"))); });
}

void TfrmHoldmarkReports::varBondAmountGetText(QString &Text)
{
    auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
    Text = texts::BondAmount(v("BondLeo").toBool(), v("BondLeoAmount"), v("BondJud").toBool(), v("BondJudgeAmount"));
}

void TfrmHoldmarkReports::varBondGivenGetText(QString &Text)
{
    auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
    Text = texts::BondGiven(v("BondLeo").toBool(), v("BondLeoAuth"), v("BondJud").toBool(), v("BonJudName"));
}

void TfrmHoldmarkReports::ppDBBondAmtGetText(QString &Text)
{
    const QVariant amount = ppHoldmark2.value(QStringLiteral("BONDCHARGEAMOUNT"));
    Text = texts::Currency(amount, texts::Currency(QVariant::fromValue(plat::Money()), QString()));
}

void TfrmHoldmarkReports::ppDBText477GetText(QString &Text)
{
    Guarded("ppDBText477GetText", Text, [this](QString &t) {
        const QVariant bond = dbpCOMTRN.value(QStringLiteral("BONDAMT"));
        t = bond.isNull() ? QStringLiteral("Amount: ") + texts::Currency(dbpCOMTRN.value(QStringLiteral("TRNAMT")), QString())
                          : QStringLiteral("Bond Out Amount: ") + texts::Currency(bond, QString());
    });
}

void TfrmHoldmarkReports::ppTotalBookedDetailGetText(QString &Text)
{
    Guarded("ppTotalBookedDetailCalc", Text, [this](QString &t) {
        qlonglong n = 0;
        for (const char *f : {"Male", "Female", "Unknown"}) n += ppHoldmark2.value(QLatin1String(f)).toLongLong();
        t = QString::number(n);
    });
}

void TfrmHoldmarkReports::ppDBChargeBondAmtGetText(QString &Text)
{
    // The item prints its variable's sum; shown as money.
    if (!Text.isEmpty()) Text = texts::Currency(QVariant::fromValue(plat::Money::parse(Text)), QString());
}

// ---------------------------------------------------------------- calculations

void TfrmHoldmarkReports::RowNumberCalc(QVariant &Value) { Value = Value.toLongLong() + 1; }

namespace {
qlonglong recordCount(const plat::report::Pipeline &Pipeline)
{
    const plat::Dataset *rows = Pipeline.dataset();
    return rows && rows->isActive() ? rows->rowCountForView() : 0;
}
} // namespace

void TfrmHoldmarkReports::ppVariable65Calc(QVariant &Value)
{
    if (const qlonglong n = recordCount(ppHoldmark2); n > 0) Value = n;
}

void TfrmHoldmarkReports::ppVariable84Calc(QVariant &Value)
{
    if (const qlonglong n = recordCount(dbpJailHistory); n > 0) Value = n;
}

void TfrmHoldmarkReports::ppvarTotalInmates1Calc(QVariant &Value) { Value = recordCount(ppHoldmark2); }

void TfrmHoldmarkReports::varTotalOfInmatesCalc(QVariant &Value) { Value = ppHoldmark2.value(QStringLiteral("TotalInmCount")); }

void TfrmHoldmarkReports::ppvarTotalInmatesCalc(QVariant &Value)
{
    if (recordCount(ppHoldmark2) > 0) Value = ppHoldmark2.value(QStringLiteral("TotalInmCount"));
}

void TfrmHoldmarkReports::ppvarTotalInmates2Calc(QVariant &Value)
{
    qlonglong n = Value.toLongLong();
    for (const char *f : {"Male", "Female", "Unknown"}) n += ppHoldmark2.value(QLatin1String(f)).toLongLong();
    Value = n;
}

void TfrmHoldmarkReports::ppvarGenderCountCalc(QVariant &Value)
{
    Value = Value.toLongLong() + ppHoldmark2.value(QStringLiteral("NUMBER")).toLongLong();
}

void TfrmHoldmarkReports::ppHDGroupHeaderBandBeforeGenerate(QString &Caption)
{
    FGuard.Run("ppHDGroupHeaderBandBeforeGenerate", Caption, [this](QString &t) {
        t = ppHeadCount.value(QStringLiteral("Juvenile")).toBool() ? QStringLiteral("Juveniles") : QStringLiteral("Adults");
    });
}

void TfrmHoldmarkReports::rptWarrantBeforePrint(const std::vector<plat::report::Item *> &RangeItems)
{
    for (plat::report::Item *i : RangeItems)
        if (i) i->visible = xbUseInputDateRange;
}

// ---------------------------------------------------------------- the record window's items

namespace {

void printIdentification(bool CardCount)
{
    try {
        plat::BusyCursor busy;
        TdtmHoldmark &m = holdmark();
        if (!frmHoldmarkReports) frmHoldmarkReports = CreateByApplication<TfrmHoldmarkReports>(nullptr);
        TfrmHoldmarkReports &r = *frmHoldmarkReports;
        struct CloseAfter {
            ~CloseAfter()
            {
                if (dtmHoldmark) hmsupport::closeQuietly(dtmHoldmark->qryGeneric);
            }
        } closeAfter;
        if (!m.xsJailDataSourceInUse) throw plat::DbError(QStringLiteral("No booking is in hand."));
        const QString bookNo = m.xsJailDataSourceInUse->value(QStringLiteral("BOOKNO")).toString();
        const QString table = TdtmHMInmateDetailsBase::BookingTableName(TdtmHMInmateDetailsBase::BookingInUseIsCurrent()
                                                                             ? TdtmHMInmateDetailsBase::TBookingTable::Current
                                                                             : TdtmHMInmateDetailsBase::TBookingTable::Released);
        TQvMSQuery &q = *m.qryGeneric;
        q.close();
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE FACICODE = :FACICODE AND BOOKNO = :BOOKNO")
                     .arg(TdtmHoldmark::BookingRowColumns(), table));
        q.params().set(QStringLiteral("FACICODE"), m.xsFacilityID.trimmed());
        q.params().set(QStringLiteral("BOOKNO"), bookNo);
        q.open();
        r.ppHoldmark.setDataset(&q);
        // The current case of the booking gives the arrest date.
        plat::Dataset *cases = m.qryCases;
        r.ppCases.setDataset(cases);
        if (cases && cases->isActive() && !cases->isEmpty() && cases->value(QStringLiteral("BOOKNO")).toString() == bookNo)
            r.ppCases.setRow(cases->recNo() - 1);

        const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.xsJailDataSourceInUse.data();
        m.WriteHoldmarkTransLog(booking->value(QStringLiteral("BOOKNO")).toString(), booking->value(QStringLiteral("VORNID")).toString(),
                                QString(),
                                CardCount ? QStringLiteral("Inmate Reports, Identifications, Card Count")
                                          : QStringLiteral("Inmate Reports, Identifications, Property Tag"),
                                QStringLiteral("HOLDMARK"), etPrint);
        r.Print(CardCount ? r.rptCardCount : r.rptPropertyTag);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / procedure: TfrmHMInmRecView.") +
                                      (CardCount ? QStringLiteral("CardCount1Click") : QStringLiteral("PropertyTag1Click")));
    }
}

} // namespace

void PrintCardCount() { printIdentification(true); }

void PrintPropertyTag() { printIdentification(false); }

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
        const TdtmHoldmark &m = holdmark();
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
    n.PrintEventReport = [] {
        WithReportModule(dtmHMInmateDetailsEventReport,
                         [](TdtmHMInmateDetailsEventReport &r) { r.PrintEventReport(TdtmHMInmateDetailsEventReport::TCaller::EventsFrame); });
    };
}
