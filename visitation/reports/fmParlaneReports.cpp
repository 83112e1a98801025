/*
 * Keeps the report layouts by name and runs them over the data module's scratch queries. The
 * constructor ties the pipelines to the queries and builds all the layouts once; a command then
 * loads its rows, sets the range, titles and flags, and calls Run or Print. Most heading texts are
 * handlers that read those members during the run, so changes made after building still print. The
 * handlers hold `this` and the address of their layout, so neither may move or be destroyed while
 * a layout can still run.
 */
#include "visitation/reports/fmParlaneReports.h"

#include "foundation/QvDateTimeFormats.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/utReportFrame.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmParlaneReportBands.h"

#include <stdexcept>

using namespace parlanereports;

TPXReportScreen &ParlaneReportScreen()
{
    // Created on the first call and returned by reference, so assigning to the result replaces the
    // screen for every later Print in the process.
    static TPXReportScreen screen = [](const plat::report::Document &doc) { ShowReport(doc); };
    return screen;
}

TfrmParlaneReports::TfrmParlaneReports(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("frmParlaneReports"));
    // Without the data module the pipelines stay without a dataset, but the layouts are still
    // built, since they refer to the pipelines and not to the queries. dbpWatchLog is not set here
    // in either case; its dataset has to be given before a waiting list is run.
    if (dtmVisit) {
        UserName = dtmVisit->xsPXLoginName.trimmed();
        dbpVisitLog.setDataset(dtmVisit->QryGeneric3);
        dbpVisit.setDataset(dtmVisit->QryGeneric2);
        // Three pipelines share this one query, so loading rows for one of them replaces what the
        // other two would print.
        dbpHoldmark.setDataset(dtmVisit->qryGeneric);
        dbpJailHistory.setDataset(dtmVisit->qryGeneric);
        dbpHoldmark2.setDataset(dtmVisit->qryGeneric);
    }
    BuildLayouts();
}

TfrmParlaneReports::~TfrmParlaneReports() = default;

QString TfrmParlaneReports::AgencyName()
{
    // A flag, not a test for empty text, so an agency without a name is not looked up again for
    // each page. If the lookup throws, the flag stays false and the next call tries again.
    if (!FAgencyRead) {
        FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
        FAgencyRead = true;
    }
    return FAgencyName;
}

// Nothing is cached: each AddPageHeader call reads the picture anew while the layouts are being
// built.
QImage TfrmParlaneReports::AgencyLogo()
{
    if (!dtmMastCfg) return {};
    try {
        return dtmMastCfg->GetLogoPicture();
    } catch (const std::exception &) {
        // A logo that cannot be read leaves its places empty.
        return {};
    }
}

QString TfrmParlaneReports::VisitationFormTextKey()
{
    const QString key = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("PARLANE"), QStringLiteral("VisitationFormTextKey"),
                                                                     DefaultVisitationFormTextKey())
                                     : DefaultVisitationFormTextKey();
    // A setting that exists but is blank counts as not set, so the result falls back to the
    // default.
    return key.trimmed().isEmpty() ? DefaultVisitationFormTextKey() : key.trimmed();
}

QString TfrmParlaneReports::CustomReportText()
{
    try {
        if (!dtmJAILCFG) return {};
        return dtmJAILCFG->GetCustomReportText(VisitationFormTextKey());
    } catch (const std::exception &) {
        // Looking up the key is inside the try as well, so a failing setting is also reported
        // here. The empty text returned afterwards lets the form print without it.
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmParlaneReports.ppCustomReportTextPrint")));
        return {};
    }
}

TfrmParlaneReports::TLayout &TfrmParlaneReports::Layout(const QString &name)
{
    // Uses find because operator[] would add an empty entry for an unknown name, and the
    // dereference below would then hit a null pointer.
    const auto it = FLayouts.find(name);
    if (it == FLayouts.end()) throw std::invalid_argument("No report layout " + name.toStdString() + ".");
    return *it->second;
}

QStringList TfrmParlaneReports::LayoutNames() const
{
    QStringList names;
    // Names come in the map's sorted order, not in the order the layouts were built.
    for (const auto &[name, layout] : FLayouts) names << name;
    return names;
}

plat::report::Document TfrmParlaneReports::Run(const QString &name)
{
    TLayout &l = Layout(name);
    // Copied on every run, because a command may have changed the layout's title since it was
    // built.
    l.report.title = l.title;
    // Makes the form read its custom text again for this run; without it a second print would
    // repeat the earlier text.
    FCustomTextRead = false;
    return l.report.run(plat::Clock::current().now());
}

void TfrmParlaneReports::Print(const QString &name)
{
    const plat::report::Document doc = Run(name);
    ParlaneReportScreen()(doc);
}

// ---------------------------------------------------------------- what every layout shares

TfrmParlaneReports::TLayout &TfrmParlaneReports::NewLayout(const QString &name, const QString &title, const QString &subtitle)
{
    auto l = std::make_unique<TLayout>();
    l->title = title;
    l->subtitle = subtitle;
    // Current inmates' layouts leave room at the bottom for the footer.
    const double bottom = name.startsWith(u"rptRel") ? 6.35 : 19.05;
    // The side margins match kWidth, 215.9 - 2 * 6.35 = 203.2 mm, so the two must be changed
    // together.
    l->report.margins = QMarginsF(6.35, 6.35, 6.35, bottom);
    // The reference stays good after the move and while the map grows, because the layout itself
    // lives on the heap. Building a second layout under the same name would destroy the first and
    // leave its handlers pointing at nothing.
    TLayout &ref = *l;
    FLayouts[name] = std::move(l);
    return ref;
}

// The heading of every page: the agency, its logo at both sides, the title and subtitle.
void TfrmParlaneReports::AddPageHeader(TLayout &l, const std::function<QString()> &titleText)
{
    Band &h = l.report.pageHeader;
    // Decided while building: a subtitle given later to a layout that had none gets neither the
    // room nor the item that prints it.
    h.height = l.subtitle.isEmpty() ? 17 : 22;
    h.items.push_back(rule(0));
    h.items.push_back(rule(0.8));
    Item agency = textOf(30, 2, kWidth - 60, [this](QString &t) { t = AgencyName(); }, Qt::AlignCenter);
    agency.font = bold(12);
    agency.rect.setHeight(6);
    h.items.push_back(agency);
    // The picture is fixed here, at building time, unlike the agency name, which is asked for when
    // the page prints.
    const QImage logo = AgencyLogo();
    for (Item &pic : ReportLogoPair(QRectF(0, 2, 22, 14), kWidth, logo)) h.items.push_back(std::move(pic));
    Item title = textOf(30, 9, kWidth - 60, [titleText](QString &t) { t = titleText(); }, Qt::AlignCenter);
    title.font = bold(11);
    title.rect.setHeight(6);
    h.items.push_back(title);
    if (!l.subtitle.isEmpty()) {
        TLayout *lp = &l;
        h.items.push_back(textOf(30, 15.5, kWidth - 60, [lp](QString &t) { t = lp->subtitle; }, Qt::AlignCenter));
    }
}

std::function<QString()> TfrmParlaneReports::Titled(TLayout &l)
{
    // Captures the layout by reference, so a title changed before the run is the one printed.
    return [&l] { return l.title; };
}

// Page n of m, when and by whom it was printed.
void TfrmParlaneReports::AddPageFooter(TLayout &l)
{
    // Captions 20 mm wide.
    auto captionOf = [](Band &b, double x, double y, const QString &t) {
        b.items.push_back(caption(x, y, 20, t));
        // Returns where the value after the caption starts, so the shared footer code need not
        // know the caption's width.
        return x + 20;
    };
    AddReportPageFooter(l.report.pageFooter, {.width = kWidth, .row = kRow, .printedWidth = 45}, captionOf,
                        [this](QString &t) { t = UserName; });
}

// The date and time range, the dorm range where there is one, and the facility.
void TfrmParlaneReports::AddRangeHeading(TLayout &l, Pipeline *facility, bool dateRange, bool dormRange)
{
    Band &b = l.report.titleBand;
    // Runs down the band as lines are added. With the dorm and facility lines alone it ends at 0.5
    // + 4.5 + 4.5 = 9.5, which puts the rule at 10 and the band's height at 11.
    double y = 0.5;
    TLayout *lp = &l;
    if (dormRange) {
        // dormRange reserves the line while building; showDormRange only blanks its texts at print
        // time, so hiding the range leaves an empty line and the rest stays in place.
        b.items.push_back(textOf(60, y, 20, [lp](QString &t) { t = lp->showDormRange ? QStringLiteral("From Dorm:") : QString(); }));
        b.items.push_back(textOf(80, y, 40, [this, lp](QString &t) { t = lp->showDormRange ? Range.dormStart : QString(); }));
        b.items.push_back(textOf(120, y, 18, [lp](QString &t) { t = lp->showDormRange ? QStringLiteral("To Dorm:") : QString(); }));
        b.items.push_back(textOf(138, y, 40, [this, lp](QString &t) { t = lp->showDormRange ? Range.dormEnd : QString(); }));
        y += kRow;
    }
    if (dateRange) {
        // An invalid date, like an invalid time below, prints as nothing, so an open end of the
        // range leaves just its caption.
        auto dateText = [](const QDate &d) { return d.isValid() ? d.toString(QvDateTimeFormats::RangeDate()) : QString(); };
        auto timeText = [](const QTime &t) { return t.isValid() ? t.toString(QvDateTimeFormats::ShortTime()) : QString(); };
        b.items.push_back(caption(60, y, 20, QStringLiteral("From:")));
        b.items.push_back(textOf(80, y, 25, [this, dateText](QString &t) { t = dateText(Range.dateStart); }));
        b.items.push_back(textOf(105, y, 25, [this, timeText](QString &t) { t = timeText(Range.timeStart); }));
        y += kRow;
        b.items.push_back(caption(60, y, 20, QStringLiteral("To:")));
        b.items.push_back(textOf(80, y, 25, [this, dateText](QString &t) { t = dateText(Range.dateEnd); }));
        b.items.push_back(textOf(105, y, 25, [this, timeText](QString &t) { t = timeText(Range.timeEnd); }));
        y += kRow;
    }
    if (facility) {
        Item f = textOf(0, y, kWidth, [facility](QString &t) { t = firstValue(*facility, QStringLiteral("FACILITY")).toString().trimmed(); },
                        Qt::AlignCenter);
        f.font = bold();
        b.items.push_back(f);
        y += kRow;
    }
    b.height = y + 1.5;
    b.items.push_back(rule(y + 0.5));
}

void TfrmParlaneReports::BuildLayouts()
{
    BuildVisitLogs();
    BuildVisitorListings();
}
