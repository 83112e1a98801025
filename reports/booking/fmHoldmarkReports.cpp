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

// One column of a listing's rows: its caption, the column it prints (or the
// handler that makes its text), its width in millimetres and its kind.
struct TListingColumn {
    enum class Kind { Text, Date, Time, CheckBox };
    const char *caption;
    const char *field;
    double width;
    TextHandler handler = nullptr;
    Kind kind = Kind::Text;
    FontHandler font = nullptr;
};

// A group of the rows on a column: its heading (caption and the value, or
// the handler's text) and, when footer is given, the count of its rows.
struct TListingGroup {
    const char *field;
    const char *caption;
    TextHandler handler = nullptr;
    const char *footer = nullptr;
};

// A listing as data. The title total is the dataset's record count (or
// what titleCalc makes of the rows), known before the rows print; the
// summary is the listing's own row count.
struct TListing {
    const char *name;
    const char *title; // nullptr: the caller's ListingCaption
    bool landscape;
    PipelineOf pipeline;
    std::vector<TListingGroup> groups;
    std::vector<TListingColumn> columns;
    const char *titleTotal = nullptr;
    CalcHandler titleCalc = nullptr;
    const char *summary = nullptr;
    bool dateRange = false, cellRange = false;
};

using C = TListingColumn;
using K = TListingColumn::Kind;
using R = TfrmHoldmarkReports;

const C kName{"Name", nullptr, 52, &R::ppvarActiveInmNameGetText};
const C kBookNo{"Booking No", "BOOKNO", 26};
const C kMni{"MNI No", "VORNID", 26};
const C kRace{"Race", "RACE", 10};
const C kAge{"Age", "AGE", 10};
const C kSex{"Sex", "SEX", 10};
const C kCell{"Cell No", "CELLNO", 26, &R::dtxCellNoGetText};

std::vector<TListing> listings()
{
    return {
        {"rptInmFacility", "Active Inmate Listing by Facility", false, &R::ppHoldmark2,
         {{"POD", "Pod:", &R::dtxActivePODGetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::dtxInmCellNoGetText}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxActCLASSCODEDESCGetText}, kRace, kAge, kSex, kCell},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:"},
        {"rptInmCell", nullptr, false, &R::ppHoldmark2,
         {{"POD", "POD:", &R::ppDBText5GetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::dtxInmateByCellNoGetText, "Inmates In Cell:"}},
         {kBookNo, kName, {"Cell No", "CELLNO", 30, &R::ppDBText131GetText}, {"Class", "CLASSCODE", 12}, {"Classification", "CLASSCODEDESC", 30},
          kSex, kRace, kAge, {"Booked", "BOOKDATE", 20, nullptr, K::Date}},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", false, true},
        {"rptInmDorm", "Inmate Listing by Dorm", false, &R::ppHoldmark2,
         {{"POD", "Dorm:", &R::dtxActivePODGetText, "Inmates In Dorm:"}, {"CELLKEY", "Cell No:", &R::dtxInmCellNoGetText}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kSex, kRace, kAge, kCell},
         "Total Inmates In Jail:", &R::ppVariable65Calc, "Total Inmates In Jail:"},
        {"rptInmDormNoCell", "Inmate Listing by Dorm", false, &R::ppHoldmark2,
         {{"POD", "Dorm:", &R::dtxActivePODGetText, "Inmates In Dorm:"}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kSex, kRace, kAge, kCell},
         "Total Inmates In Jail:", &R::ppVariable65Calc, "Total Inmates In Jail:"},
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
        {"rptBookDateShort", "Active Inmates By Booking Date/Time", true, &R::ppHoldmark2,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 40}, kRace, kAge, kSex, kCell, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", true},
        {"rptBookDateRelShort", "Inactive Inmates By Booking Date/Time", true, &R::dbpJailHistory,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}},
         {{"Name", nullptr, 52, &R::ppvarInactiveInmNameGetText, K::Text, &R::ppvarInactiveInmNameGetFont}, kBookNo, kMni,
          {"Classification", "CLASSCODEDESC", 36, &R::dtxInactiveCLASSCODEDESCGetText}, kRace, kAge, kSex, {"Cell No", "CELLNO", 26},
          {"Released", "RELDATE", 20, nullptr, K::Date}, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", true},
        {"rptInmFacilityRel", "Inactive Inmate Listing by Facility", false, &R::dbpJailHistory,
         {{"POD", "Pod:", &R::dtxInactivePODGetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::ppdbtInactiveInmCellnoGetText}},
         {{"Name", nullptr, 52, &R::ppvarInactiveInmNameGetText, K::Text, &R::ppvarInactiveInmNameGetFont}, kBookNo, kMni,
          {"Classification", "CLASSCODEDESC", 36}, kRace, kAge, kSex, {"Cell No", "CELLNO", 26}},
         "Total Inmates:", &R::ppVariable84Calc, "Total Inmates:"},
        {"rptInmateCountAsofDate", nullptr, false, &R::ppHoldmark2,
         {{"SEX", "Gender:", &R::ppDBText79GetText, "Total Gender Count:"}},
         {{"Name", nullptr, 70, &R::ppvarActiveInmNameGetText}, {"Booking #", "BOOKNO", 30}, {"MNI No", "VORNID", 30}},
         "Total:", &R::ppvarTotalInmates1Calc},
    };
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

void TfrmHoldmarkReports::BuildListings()
{
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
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

        // Title: logos, agency, facility, title, ranges and the listing's total.
        plat::report::Band &t = r.titleBand;
        for (double x : {0.0, w - 25}) {
            Item pic;
            pic.kind = Item::Kind::Picture;
            pic.rect = QRectF(x, 0, 25, 19);
            pic.picture = logo;
            t.items.push_back(pic);
        }
        Item agency = plat::report::label(QRectF(30, 0, w - 60, 6), QString(), Qt::AlignCenter);
        agency.font = font(12, true);
        agency.onGetText = [this](QString &s) { ppDBAgencyGetText(s); };
        t.items.push_back(agency);
        Item facility = plat::report::label(QRectF(30, 6.5, w - 60, 5), QString(), Qt::AlignCenter);
        facility.font = font(10, true);
        facility.onGetText = [p](QString &s) {
            // The first row's facility: the title prints before the rows.
            const plat::Dataset *rows = p->dataset();
            const plat::Field *f = rows && rows->isActive() && rows->rowCountForView() > 0 ? rows->findField(QStringLiteral("FACILITY")) : nullptr;
            s = f ? rows->valueAt(0, f->index()).toString().trimmed() : QString();
        };
        t.items.push_back(facility);
        Item title = plat::report::label(QRectF(30, 12, w - 60, 6), r.title, Qt::AlignCenter);
        title.font = font(11, true);
        if (!def.title) title.onGetText = [this](QString &s) { s = ListingCaption; };
        t.items.push_back(title);
        double y = 20;
        if (def.dateRange || def.cellRange) {
            const bool dates = def.dateRange;
            double x = caption(t, 0, y, dates ? QStringLiteral("From:") : QStringLiteral("From Cell:"));
            Item from = plat::report::label(QRectF(x, y, 40, 4.5), QString());
            from.onGetText = dates ? std::function<void(QString &)>([this](QString &s) { pplblFromDateGetText(s); })
                                   : std::function<void(QString &)>([this](QString &s) { pplblFromCellGetText(s); });
            t.items.push_back(from);
            x = caption(t, x + 42, y, dates ? QStringLiteral("To:") : QStringLiteral("To Cell:"));
            Item to = plat::report::label(QRectF(x, y, 40, 4.5), QString());
            to.onGetText = dates ? std::function<void(QString &)>([this](QString &s) { pplblToDateGetText(s); })
                                 : std::function<void(QString &)>([this](QString &s) { pplblToCellGetText(s); });
            t.items.push_back(to);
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
        plat::report::Band &h = r.pageHeader;
        h.height = 7;
        double x = 0;
        for (const TListingColumn &c : def.columns) {
            Item cap = plat::report::label(QRectF(x, 0.5, c.width - 1, 4.5), QLatin1String(c.caption));
            cap.font = font(8, true);
            h.items.push_back(cap);
            x += c.width;
        }
        h.items.push_back(lineFrom(0, w, 6));

        // Groups: heading, and the count of the group's rows after them.
        for (const TListingGroup &g : def.groups) {
            plat::report::Group group;
            group.field = QLatin1String(g.field);
            group.header.height = 6;
            const double cx = caption(group.header, 0, 0.5, QLatin1String(g.caption));
            Item value = plat::report::field(QRectF(cx, 0.5, w - cx, 4.5), p, QLatin1String(g.field));
            value.font = font(8.5, true);
            if (QLatin1String(g.field) == QLatin1String("BOOKDATE")) value.displayFormat = date;
            if (g.handler) {
                const TextHandler handler = g.handler;
                value.onGetText = [this, handler](QString &s) { (this->*handler)(s); };
            }
            group.header.items.push_back(value);
            if (g.footer) {
                plat::report::Variable count;
                count.name = QStringLiteral("Count") + QLatin1String(g.field);
                count.calc = plat::report::Variable::Calc::Count;
                count.reset = plat::report::Variable::Reset::Group;
                count.resetGroup = group.field;
                r.variables.push_back(count);
                group.footer.height = 7;
                const double fx = caption(group.footer, 0, 1, QLatin1String(g.footer));
                group.footer.items.push_back(
                    plat::report::variableItem(QRectF(fx, 1, 20, 4.5), count.name, Qt::AlignLeft | Qt::AlignVCenter));
            }
            r.groups.push_back(std::move(group));
        }

        // The rows.
        plat::report::Band &d = r.detail;
        d.height = 5;
        x = 0;
        for (const TListingColumn &c : def.columns) {
            Item i = c.field ? plat::report::field(QRectF(x, 0, c.width - 1, 4.5), p, QLatin1String(c.field))
                             : plat::report::label(QRectF(x, 0, c.width - 1, 4.5), QString());
            i.font = font(8);
            if (c.kind == TListingColumn::Kind::Date) i.displayFormat = date;
            if (c.kind == TListingColumn::Kind::Time) i.displayFormat = time;
            if (c.kind == TListingColumn::Kind::CheckBox) {
                i.kind = Item::Kind::CheckBox;
                i.rect = QRectF(x + 1, 0.5, 3.5, 3.5);
            }
            if (c.handler) {
                const TextHandler handler = c.handler;
                i.onGetText = [this, handler](QString &s) { (this->*handler)(s); };
            }
            if (c.font) {
                const FontHandler handler = c.font;
                i.onGetFont = [this, handler](QFont &f) { (this->*handler)(f); };
            }
            d.items.push_back(i);
            x += c.width;
        }

        // Summary: the listing's own row count.
        if (def.summary) {
            plat::report::Variable rows;
            rows.name = QStringLiteral("RowCount");
            rows.calc = plat::report::Variable::Calc::Count;
            r.variables.push_back(rows);
            plat::report::Band &s = r.summary;
            s.height = 8;
            s.items.push_back(lineFrom(0, w, 1));
            const double sx = caption(s, 0, 2.5, QLatin1String(def.summary));
            Item value = plat::report::variableItem(QRectF(sx, 2.5, 20, 4.5), rows.name, Qt::AlignLeft | Qt::AlignVCenter);
            value.onGetText = [](QString &v) {
                if (v.isEmpty()) v = QStringLiteral("0");
            };
            s.items.push_back(value);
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

        FListings.emplace(QLatin1String(def.name), std::move(report));
    }
}

// ---------------------------------------------------------------- printing

plat::report::Document TfrmHoldmarkReports::Run(plat::report::Report &Layout)
{
    FGuard.StartPrint();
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
        const TdtmHoldmark &m = holdmark();
        const plat::Dataset *rows = Adjustments ? m.qrySentenceAdjustments : m.qryCases;
        const double days = rows->value(QLatin1String(Field)).toDouble();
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
void TfrmHoldmarkReports::dbtCourtGetText(QString &Text) { NotNull("dbtCourtGetText", Text, ppCases, "COURT", QStringLiteral("No court assigned.")); }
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
}
