#include "visitation/reports/fmParlaneReports.h"

#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

#include <QTextDocument>
#include <stdexcept>

using plat::report::Band;
using plat::report::Group;
using plat::report::Item;
using plat::report::Pipeline;
using plat::report::Report;

namespace {

constexpr double kRow = 4.5;
constexpr double kWidth = 215.9 - 2 * 6.35;

QString str(const Pipeline &p, const char *field) { return p.value(QLatin1String(field)).toString().trimmed(); }

// The value of the first row of the pipeline's rows: the heading prints
// before the first row is reached.
QVariant firstValue(const Pipeline &p, const QString &field)
{
    const plat::Dataset *ds = p.dataset();
    if (!ds || !ds->isActive() || ds->rowCountForView() == 0) return {};
    const plat::Field *f = ds->findField(field);
    return f ? ds->valueAt(0, f->index()) : QVariant();
}

// The first row of the pipeline's rows whose key field has the value, or -1.
int rowWith(const Pipeline &p, const QString &keyField, const QVariant &key)
{
    const plat::Dataset *ds = p.dataset();
    if (!ds || !ds->isActive() || key.isNull()) return -1;
    const plat::Field *f = ds->findField(keyField);
    if (!f) return -1;
    for (int row = 0; row < ds->rowCountForView(); ++row)
        if (ds->valueAt(row, f->index()).toString().trimmed() == key.toString().trimmed()) return row;
    return -1;
}

QVariant valueAtRow(const Pipeline &p, int row, const QString &field)
{
    const plat::Dataset *ds = p.dataset();
    const plat::Field *f = ds && row >= 0 ? ds->findField(field) : nullptr;
    return f ? ds->valueAt(row, f->index()) : QVariant();
}

// House number and quadrant each followed by a blank when present, then the street.
QString AddressLine(const QString &houseNo, const QString &quad, const QString &street)
{
    QString line;
    if (!houseNo.trimmed().isEmpty()) line += houseNo.trimmed() + u' ';
    if (!quad.trimmed().isEmpty()) line += quad.trimmed() + u' ';
    if (!street.trimmed().isEmpty()) line += street.trimmed();
    return line;
}

// A date-time value as the engine gives it, also when a computed column comes as text.
QDateTime DateTimeOf(const QVariant &v)
{
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    const QString text = v.toString().trimmed();
    QDateTime d = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d.isValid() ? d : QDateTime::fromString(text, Qt::ISODateWithMs);
}

QString TimeText(const QVariant &v)
{
    if (v.isNull()) return {};
    return v.toDateTime().toString(QStringLiteral("hh:mm AP"));
}

// A person's printed name; nothing when the row has no name at all.
QString personName(const QString &first, const QString &middle, const QString &last, const QString &suffix)
{
    if (first.isEmpty() && middle.isEmpty() && last.isEmpty()) return {};
    return FormatPersonName(first, middle, last, suffix);
}

QFont bold(double points = 0)
{
    QFont f = Item::defaultFont();
    f.setBold(true);
    if (points > 0) f.setPointSizeF(points);
    return f;
}

Item caption(double x, double y, double w, const QString &text, bool strong = false)
{
    Item i = plat::report::label({x, y, w, kRow}, text);
    if (strong) i.font = bold();
    return i;
}

Item textOf(double x, double y, double w, std::function<void(QString &)> handler, int alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    Item i = plat::report::label({x, y, w, kRow}, QString(), alignment);
    i.onGetText = std::move(handler);
    return i;
}

Item fieldOf(Pipeline *p, const QString &field, double x, double y, double w)
{
    Item i = plat::report::field({x, y, w, kRow}, p, field);
    return i;
}

Item dateOf(Pipeline *p, const QString &field, double x, double y, double w)
{
    Item i = fieldOf(p, field, x, y, w);
    i.onGetText = [p, field](QString &text) {
        const QVariant v = p->value(field);
        text = v.isNull() ? QString() : v.toDateTime().toString(QvDateTimeFormats::ShortDate());
    };
    return i;
}

Item checkOf(Pipeline *p, const QString &field, double x, double y)
{
    Item i;
    i.kind = Item::Kind::CheckBox;
    i.rect = {x, y + 0.5, 3.5, 3.5};
    i.pipeline = p;
    i.text = field;
    return i;
}

Item rule(double y, double width = kWidth)
{
    Item i;
    i.kind = Item::Kind::Line;
    i.rect = {0, y, width, 0};
    return i;
}

// A comment: its text, or "No comments available." when there is none at all.
Item commentOf(Pipeline *p, double x, double y, double w)
{
    Item i = plat::report::memo({x, y, w, kRow}, p, QStringLiteral("COMMENT"));
    i.stretch = true;
    i.onGetText = [p](QString &text) {
        const QVariant v = p->value(QStringLiteral("COMMENT"));
        text = v.isNull() ? QStringLiteral("No comments available.") : v.toString();
    };
    return i;
}

Item addressOf(Pipeline *p, double x, double y, double w)
{
    return textOf(x, y, w, [p](QString &text) { text = AddressLine(str(*p, "HOUSENU"), str(*p, "QUAD"), str(*p, "STREET")); });
}

// The address lines of the visitor-list row (dbpVisit) of the visitor of `log`'s row.
std::vector<Item> visitorRowAddress(Pipeline *visit, Pipeline *log, double x, double y)
{
    auto at = [visit, log](const char *field) {
        const int row = rowWith(*visit, QStringLiteral("VVORNID"), log->value(QStringLiteral("VVORNID")));
        return valueAtRow(*visit, row, QLatin1String(field)).toString().trimmed();
    };
    return {caption(x, y, 15, QStringLiteral("Address:")),
            textOf(x + 15, y, 70, [at](QString &t) { t = AddressLine(at("HOUSENU"), at("QUAD"), at("STREET")); }),
            textOf(x + 86, y, 30, [at](QString &t) { t = at("CITY"); }),
            textOf(x + 117, y, 8, [at](QString &t) { t = at("STATE"); }),
            textOf(x + 126, y, 14, [at](QString &t) { t = at("ZIP"); })};
}

void append(std::vector<Item> &to, std::vector<Item> more)
{
    for (Item &i : more) to.push_back(std::move(i));
}

// One visit: the day (unless a date group heads it), the times, the
// completed box, the scheduled visit it fulfilled, and the comment.
Band visitDetail(Pipeline *p, bool withDate, double x = 8)
{
    Band b;
    b.height = 2 * kRow + 1;
    if (withDate) {
        b.items.push_back(caption(x, 0, 10, QStringLiteral("Date:")));
        b.items.push_back(dateOf(p, QStringLiteral("DATE"), x + 10, 0, 22));
    }
    b.items.push_back(caption(x + 33, 0, 21, QStringLiteral("Time In/Out:")));
    b.items.push_back(textOf(x + 55, 0, 17, [p](QString &t) { t = TimeText(p->value(QStringLiteral("TIMEIN"))); }));
    b.items.push_back(caption(x + 72, 0, 3, QStringLiteral("-")));
    b.items.push_back(textOf(x + 75, 0, 17, [p](QString &t) {
        const QVariant v = p->value(QStringLiteral("TIMEOUT"));
        // An open visit has no time out yet (null, or the empty time).
        const QDateTime out = v.toDateTime();
        t = v.isNull() || (out.date() == plat::Values::timeOnlyDay() && out.time() == QTime(0, 0)) ? QString() : TimeText(v);
    }));
    b.items.push_back(checkOf(p, QStringLiteral("COMPLETED"), x + 93, 0));
    b.items.push_back(caption(x + 97.5, 0, 18, QStringLiteral("Completed")));
    b.items.push_back(textOf(x + 117, 0, kWidth - x - 117, [p](QString &t) {
        const QVariant v = p->value(QStringLiteral("ScheduledDateTime"));
        t = QStringLiteral("Scheduled Date/Time: ") +
            (v.isNull() ? QStringLiteral("None")
                        : v.toDateTime().toString(QvDateTimeFormats::ShortDate() + QStringLiteral(" hh:mm AP")));
    }));
    b.items.push_back(caption(x, kRow, 16, QStringLiteral("Comment:")));
    b.items.push_back(commentOf(p, x + 17, kRow, kWidth - x - 17));
    return b;
}

// The inmate heading a visit-log group (BOOKNO).
Band logInmateHeader(Pipeline *p, double x, bool relationship)
{
    Band b;
    b.height = 2 * kRow + 1.5;
    // Each caption is wider than its text and each value holds a whole booking
    // number (15 characters): nothing runs together or is cut.
    b.items = {caption(x, 0.5, 31, QStringLiteral("Inmate's Name:"), true),
               textOf(x + 32, 0.5, 54,
                      [p](QString &t) { t = personName(str(*p, "IFNAME"), str(*p, "IMNAME"), str(*p, "ILNAME"), QString()); }),
               caption(x + 87, 0.5, 21, QStringLiteral("Booking No:")),
               fieldOf(p, QStringLiteral("BOOKNO"), x + 108, 0.5, 38),
               caption(x + 147, 0.5, 24, QStringLiteral("Cell Assigned:")),
               fieldOf(p, QStringLiteral("CELLASSIGN"), x + 171, 0.5, kWidth - x - 171),
               caption(x, 0.5 + kRow, 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VORNID"), x + 32, 0.5 + kRow, 40)};
    if (relationship) {
        b.items.push_back(caption(x + 87, 0.5 + kRow, 34, QStringLiteral("Visitor Relationship:")));
        b.items.push_back(fieldOf(p, QStringLiteral("RelationShip"), x + 122, 0.5 + kRow, kWidth - x - 122));
    }
    return b;
}

// The visitor heading a visit-log group (VVORNID), address from the log row.
Band logVisitorHeader(Pipeline *p, double x, bool relationship)
{
    Band b;
    b.height = 2 * kRow + 1.5;
    b.items = {caption(x, 0.5, 30, QStringLiteral("Visitor's Name:"), true),
               textOf(x + 31, 0.5, 54,
                      [p](QString &t) { t = personName(str(*p, "VFNAME"), str(*p, "VMNAME"), str(*p, "VLNAME"), QString()); }),
               caption(x + 86, 0.5, 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VVORNID"), x + 100, 0.5, 30),
               caption(x, 0.5 + kRow, 15, QStringLiteral("Address:")),
               addressOf(p, x + 15, 0.5 + kRow, 70),
               fieldOf(p, QStringLiteral("CITY"), x + 86, 0.5 + kRow, 30),
               fieldOf(p, QStringLiteral("STATE"), x + 117, 0.5 + kRow, 8),
               fieldOf(p, QStringLiteral("ZIP"), x + 126, 0.5 + kRow, 14)};
    if (relationship) {
        b.items.push_back(caption(x + 132, 0.5, 34, QStringLiteral("Visitor Relationship:")));
        b.items.push_back(fieldOf(p, QStringLiteral("RelationShip"), x + 167, 0.5, kWidth - x - 167));
    }
    return b;
}

Band keyHeader(Pipeline *p, const QString &label, const QString &field, bool date)
{
    Band b;
    b.height = kRow + 1.5;
    b.items = {caption(0, 0.5, 12, label, true),
               date ? dateOf(p, field, 12, 0.5, 40) : fieldOf(p, field, 12, 0.5, 60)};
    b.items[1].font = bold();
    return b;
}

Group group(const QString &field, Band header = {}, bool keepTogether = true)
{
    Group g;
    g.field = field;
    g.keepTogether = keepTogether;
    g.header = std::move(header);
    return g;
}

// The inmate heading a visitor list's group (BOOKNO).
// The cell part of a cell number (up to its last "*"), or "Cell not assigned.".
QString CellText(const QString &cellNo)
{
    const QString cell = cellNo.trimmed();
    if (cell.isEmpty()) return QStringLiteral("Cell not assigned.");
    const qsizetype star = cell.lastIndexOf(u'*');
    return star < 0 ? cell : cell.left(star);
}

Band listInmateHeader(Pipeline *p, bool allowedVisits, bool cellText = false)
{
    Band b;
    b.height = 2 * kRow + 1.5;
    b.items = {caption(0, 0.5, 13, QStringLiteral("Name:"), true),
               textOf(13.5, 0.5, 61,
                      [p](QString &t) {
                          t = personName(str(*p, "IM_FNAME"), str(*p, "IM_MNAME"), str(*p, "IM_LNAME"), str(*p, "IM_TITLE"));
                      }),
               caption(76, 0.5, 21, QStringLiteral("Booking No:")),
               fieldOf(p, QStringLiteral("BOOKNO"), 97, 0.5, 38),
               caption(136, 0.5, 24, QStringLiteral("Cell Assigned:")),
               cellText ? textOf(160, 0.5, kWidth - 160, [p](QString &t) { t = CellText(str(*p, "CELLNO")); })
                        : fieldOf(p, QStringLiteral("CELLNO"), 160, 0.5, kWidth - 160),
               caption(0, 0.5 + kRow, 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VORNID"), 14, 0.5 + kRow, 40)};
    if (allowedVisits) {
        b.items.push_back(checkOf(p, QStringLiteral("ALLOWVISIT"), 76, 0.5 + kRow));
        b.items.push_back(caption(80.5, 0.5 + kRow, 30, QStringLiteral("Allowed Visits")));
    }
    return b;
}

// One visitor of a visitor list.
Band visitorDetail(Pipeline *p)
{
    constexpr double x = 6;
    Band b;
    b.height = 5 * kRow + 1.5;
    auto at = [](int line) { return line * kRow; };
    b.items = {caption(x, at(0), 27, QStringLiteral("Visitors's Name:")),
               textOf(x + 27, at(0), 55,
                      [p](QString &t) { t = personName(str(*p, "FNAME"), str(*p, "MNAME"), str(*p, "LNAME"), QString()); }),
               caption(x + 84, at(0), 14, QStringLiteral("MNI No:")),
               fieldOf(p, QStringLiteral("VVORNID"), x + 98, at(0), 26),
               checkOf(p, QStringLiteral("ALLOWED"), x + 126, at(0)),
               caption(x + 130.5, at(0), 15, QStringLiteral("Allowed")),
               checkOf(p, QStringLiteral("WARRANT"), x + 148, at(0)),
               caption(x + 152.5, at(0), 15, QStringLiteral("Warrant")),
               caption(x, at(1), 9, QStringLiteral("SSN:")),
               fieldOf(p, QStringLiteral("SSN"), x + 9, at(1), 21),
               caption(x + 31, at(1), 9, QStringLiteral("DOB:")),
               dateOf(p, QStringLiteral("DOB"), x + 40, at(1), 20),
               caption(x + 61, at(1), 13, QStringLiteral("Gender")),
               fieldOf(p, QStringLiteral("SEX"), x + 75, at(1), 5),
               caption(x + 81, at(1), 9, QStringLiteral("Race")),
               fieldOf(p, QStringLiteral("RACE"), x + 90, at(1), 5),
               caption(x + 96, at(1), 9, QStringLiteral("Eyes")),
               fieldOf(p, QStringLiteral("EYES"), x + 105, at(1), 9),
               caption(x + 115, at(1), 12, QStringLiteral("Weight")),
               fieldOf(p, QStringLiteral("WEIGHT"), x + 128, at(1), 9),
               caption(x + 138, at(1), 12, QStringLiteral("Height")),
               fieldOf(p, QStringLiteral("HEIGHT"), x + 151, at(1), 9),
               caption(x + 161, at(1), 8, QStringLiteral("Age")),
               fieldOf(p, QStringLiteral("AGE"), x + 169, at(1), 10),
               caption(x, at(2), 32, QStringLiteral("Driver's License No:")),
               fieldOf(p, QStringLiteral("DRIVERLICENSENO"), x + 33, at(2), 30),
               caption(x + 64, at(2), 20, QStringLiteral("Citizenship:")),
               fieldOf(p, QStringLiteral("CITIZENSHIP"), x + 84, at(2), 25),
               caption(x + 111, at(2), 23, QStringLiteral("Telephone No:")),
               fieldOf(p, QStringLiteral("PHONENUMBER"), x + 134, at(2), 30),
               caption(x, at(3), 15, QStringLiteral("Address:")),
               addressOf(p, x + 15, at(3), 70),
               fieldOf(p, QStringLiteral("CITY"), x + 86, at(3), 30),
               fieldOf(p, QStringLiteral("STATE"), x + 117, at(3), 8),
               fieldOf(p, QStringLiteral("ZIP"), x + 126, at(3), 14),
               caption(x, at(4), 16, QStringLiteral("Comment:")),
               commentOf(p, x + 17, at(4), kWidth - x - 17)};
    return b;
}

} // namespace

TPXReportScreen &ParlaneReportScreen()
{
    static TPXReportScreen screen = [](const plat::report::Document &doc) { ShowReport(doc); };
    return screen;
}

TfrmParlaneReports::TfrmParlaneReports(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("frmParlaneReports"));
    if (dtmVisit) {
        UserName = dtmVisit->xsPXLoginName.trimmed();
        dbpVisitLog.setDataset(dtmVisit->QryGeneric3);
        dbpVisit.setDataset(dtmVisit->QryGeneric2);
        dbpHoldmark.setDataset(dtmVisit->qryGeneric);
        dbpJailHistory.setDataset(dtmVisit->qryGeneric);
        dbpHoldmark2.setDataset(dtmVisit->qryGeneric);
    }
    BuildLayouts();
}

TfrmParlaneReports::~TfrmParlaneReports() = default;

QString TfrmParlaneReports::AgencyName()
{
    if (!FAgencyRead) {
        FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
        FAgencyRead = true;
    }
    return FAgencyName;
}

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
    return key.trimmed().isEmpty() ? DefaultVisitationFormTextKey() : key.trimmed();
}

QString TfrmParlaneReports::CustomReportText()
{
    try {
        if (!dtmJAILCFG) return {};
        return dtmJAILCFG->GetCustomReportText(VisitationFormTextKey());
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()) +
                                        QStringLiteral(" / procedure: TfrmParlaneReports.ppCustomReportTextPrint"));
        return {};
    }
}

TfrmParlaneReports::TLayout &TfrmParlaneReports::Layout(const QString &name)
{
    const auto it = FLayouts.find(name);
    if (it == FLayouts.end()) throw std::invalid_argument("No report layout " + name.toStdString() + ".");
    return *it->second;
}

QStringList TfrmParlaneReports::LayoutNames() const
{
    QStringList names;
    for (const auto &[name, layout] : FLayouts) names << name;
    return names;
}

plat::report::Document TfrmParlaneReports::Run(const QString &name)
{
    TLayout &l = Layout(name);
    l.report.title = l.title;
    FCustomTextRead = false;
    return l.report.run(plat::Clock::current().now());
}

void TfrmParlaneReports::Print(const QString &name)
{
    const plat::report::Document doc = Run(name);
    ParlaneReportScreen()(doc);
}

void TfrmParlaneReports::BuildLayouts()
{
    auto make = [this](const QString &name, const QString &title, const QString &subtitle) -> TLayout & {
        auto l = std::make_unique<TLayout>();
        l->title = title;
        l->subtitle = subtitle;
        // Current inmates' layouts leave room at the bottom for the footer.
        const double bottom = name.startsWith(u"rptRel") ? 6.35 : 19.05;
        l->report.margins = QMarginsF(6.35, 6.35, 6.35, bottom);
        TLayout &ref = *l;
        FLayouts[name] = std::move(l);
        return ref;
    };

    // The heading of every page: the agency, its logo at both sides, the title and subtitle.
    auto frame = [this](TLayout &l, const std::function<QString()> &titleText) {
        Band &h = l.report.pageHeader;
        h.height = l.subtitle.isEmpty() ? 17 : 22;
        h.items.push_back(rule(0));
        h.items.push_back(rule(0.8));
        Item agency = textOf(30, 2, kWidth - 60, [this](QString &t) { t = AgencyName(); }, Qt::AlignCenter);
        agency.font = bold(12);
        agency.rect.setHeight(6);
        h.items.push_back(agency);
        const QImage logo = AgencyLogo();
        for (double x : {0.0, kWidth - 22}) {
            Item pic;
            pic.kind = Item::Kind::Picture;
            pic.rect = {x, 2, 22, 14};
            pic.picture = logo;
            h.items.push_back(pic);
        }
        Item title = textOf(30, 9, kWidth - 60, [titleText](QString &t) { t = titleText(); }, Qt::AlignCenter);
        title.font = bold(11);
        title.rect.setHeight(6);
        h.items.push_back(title);
        if (!l.subtitle.isEmpty()) {
            TLayout *lp = &l;
            h.items.push_back(textOf(30, 15.5, kWidth - 60, [lp](QString &t) { t = lp->subtitle; }, Qt::AlignCenter));
        }
    };
    auto titled = [](TLayout &l) { return [&l] { return l.title; }; };

    // Page n of m, when and by whom it was printed.
    auto footer = [this](TLayout &l) {
        Band &f = l.report.pageFooter;
        f.height = 7;
        f.items.push_back(rule(0.5));
        f.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, {0, 1.5, 40, kRow}));
        f.items.push_back(caption(62, 1.5, 20, QStringLiteral("Printed On:")));
        Item printed = plat::report::systemItem(Item::Kind::PrintDate, {82, 1.5, 45, kRow});
        printed.displayFormat = QvDateTimeFormats::ShortDateTime();
        f.items.push_back(printed);
        f.items.push_back(caption(130, 1.5, 20, QStringLiteral("User Name:")));
        f.items.push_back(textOf(150, 1.5, kWidth - 150, [this](QString &t) { t = UserName; }));
    };

    // The date and time range, the dorm range where there is one, and the facility.
    auto heading = [this](TLayout &l, Pipeline *facility, bool dateRange, bool dormRange) {
        Band &b = l.report.titleBand;
        double y = 0.5;
        TLayout *lp = &l;
        if (dormRange) {
            b.items.push_back(textOf(60, y, 20, [lp](QString &t) { t = lp->showDormRange ? QStringLiteral("From Dorm:") : QString(); }));
            b.items.push_back(textOf(80, y, 40, [this, lp](QString &t) { t = lp->showDormRange ? Range.dormStart : QString(); }));
            b.items.push_back(textOf(120, y, 18, [lp](QString &t) { t = lp->showDormRange ? QStringLiteral("To Dorm:") : QString(); }));
            b.items.push_back(textOf(138, y, 40, [this, lp](QString &t) { t = lp->showDormRange ? Range.dormEnd : QString(); }));
            y += kRow;
        }
        if (dateRange) {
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
    };

    Pipeline *log = &dbpVisitLog;
    const QString rangeSubtitle = QStringLiteral("By Specific Date/Time of Visit");
    const QString dormSubtitle = QStringLiteral("By Specific Dorm and Date/Time of Visit");

    // --- the eight visit logs over a date and time range
    struct RangeLog {
        const char *name, *title;
        const char *order;
        bool dorm;
    };
    const RangeLog rangeLogs[] = {
        {"rptDateVisitLog", "Active Inmate Visitation Log Ordered by Date", "Date", false},
        {"rptVisitorVisitLog", "Active Inmate Visitation Log Ordered by Visitor", "Visitor", false},
        {"rptInmVisitLog", "Active Inmate Visitation Log Ordered by Inmate", "Inmate", false},
        {"rptVistLogByDorm", "Active Inmate Visitation Log", "Dorm", true},
        {"rptRelDateVisitLog", "Inactive Inmate Visitation Log Ordered by Date", "Date", false},
        {"rptRelVisitorVisitLog", "Inactive Inmate Visitation Log Ordered by Visitor", "Visitor", false},
        {"rptRelInmVisitLog", "Inactive Inmate Visitation Log Ordered by Inmate", "Inmate", false},
        {"rptRelVistLogByDorm", "Inactive Inmate Visitation Log", "Dorm", true},
    };
    for (const RangeLog &r : rangeLogs) {
        const QString order = QLatin1String(r.order);
        TLayout &l = make(QLatin1String(r.name), QLatin1String(r.title), r.dorm ? dormSubtitle : rangeSubtitle);
        frame(l, titled(l));
        heading(l, log, true, r.dorm);
        footer(l);
        l.report.pipeline = log;
        const bool byDate = order == u"Date";
        if (byDate) {
            // The day heads its visits; only the active log lets a day run over a page.
            l.report.groups.push_back(group(QStringLiteral("DATE"), keyHeader(log, QStringLiteral("Date:"), QStringLiteral("DATE"), true),
                                            !QLatin1String(r.name).startsWith(QLatin1String("rptDate"))));
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 2, false)));
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 5, true)));
        } else if (order == u"Visitor") {
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 0, false)));
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 4, true)));
            l.report.groups.push_back(group(QStringLiteral("DATE")));
        } else if (order == u"Inmate") {
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 0, false)));
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 4, true)));
            l.report.groups.push_back(group(QStringLiteral("DATE")));
        } else {
            l.report.groups.push_back(group(QStringLiteral("POD"), keyHeader(log, QStringLiteral("Dorm:"), QStringLiteral("POD"), false)));
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 2, false)));
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 5, true)));
        }
        l.report.detail = visitDetail(log, !byDate);
    }

    // --- the visit log of one visitor: every visit, grouped by booking, the
    // address from the visitor's row at the facility
    for (const char *name : {"rptVisitorXXVisitLog", "rptRelInmVisitorXXVisitLog"}) {
        const bool relationship = QLatin1String(name) == QLatin1String("rptVisitorXXVisitLog");
        TLayout &l = make(QLatin1String(name), QStringLiteral("Visitation Log"), QString());
        TLayout *lp = &l;
        frame(l, [lp, log] {
            return lp->title + u' ' +
                   personName(firstValue(*log, QStringLiteral("VFNAME")).toString().trimmed(),
                                    firstValue(*log, QStringLiteral("VMNAME")).toString().trimmed(),
                                    firstValue(*log, QStringLiteral("VLNAME")).toString().trimmed(), QString());
        });
        footer(l);
        l.report.pipeline = log;
        Band visitor;
        visitor.height = 2 * kRow + 1.5;
        visitor.items = {caption(0, 0.5, 16, QStringLiteral("MNI No:"), true), fieldOf(log, QStringLiteral("VVORNID"), 17, 0.5, 40)};
        append(visitor.items, visitorRowAddress(&dbpVisit, log, 0, 0.5 + kRow));
        l.report.groups.push_back(group(QStringLiteral("VVORNID"), visitor));
        Band booking;
        booking.height = 2 * kRow + 1.5;
        booking.items = {caption(4, 0.5, 24, QStringLiteral("Booking No:"), true),
                         fieldOf(log, QStringLiteral("BOOKNO"), 28, 0.5, 38),
                         caption(67, 0.5, 24, QStringLiteral("Cell Assigned:")),
                         fieldOf(log, QStringLiteral("CELLASSIGN"), 91, 0.5, 38),
                         caption(4, 0.5 + kRow, 27, QStringLiteral("Inmate's Name:")),
                         textOf(31, 0.5 + kRow, 58,
                                [log](QString &t) {
                                    t = personName(str(*log, "IFNAME"), str(*log, "IMNAME"), str(*log, "ILNAME"), QString());
                                }),
                         caption(90, 0.5 + kRow, 14, QStringLiteral("MNI No:")),
                         fieldOf(log, QStringLiteral("VORNID"), 104, 0.5 + kRow, 28)};
        if (relationship) {
            booking.items.push_back(caption(134, 0.5 + kRow, 34, QStringLiteral("Visitor Relationship:")));
            booking.items.push_back(fieldOf(log, QStringLiteral("RelationShip"), 168, 0.5 + kRow, kWidth - 168));
        }
        l.report.groups.push_back(group(QStringLiteral("BOOKNO"), booking));
        l.report.detail = visitDetail(log, true);
    }

    // --- the visit log of one inmate: the inmate row, and under it the visits by visitor
    for (const char *name : {"rptInmXXVisitLog", "rptRelInmXXVisitLog"}) {
        const bool active = QLatin1String(name) == QLatin1String("rptInmXXVisitLog");
        Pipeline *inmate = active ? &dbpHoldmark : &dbpJailHistory;
        TLayout &l = make(QLatin1String(name), QStringLiteral("Visitation Log"), QString());
        TLayout *lp = &l;
        frame(l, [lp, inmate] {
            auto v = [inmate](const char *f) { return firstValue(*inmate, QLatin1String(f)).toString().trimmed(); };
            return lp->title + u' ' + personName(v("IM_FNAME"), v("IM_MNAME"), v("IM_LNAME"), v("IM_TITLE"));
        });
        footer(l);
        l.report.pipeline = inmate;
        Band booking;
        booking.height = kRow + 2;
        booking.items = {caption(0, 0.5, 24, QStringLiteral("Booking No:"), true), fieldOf(inmate, QStringLiteral("BOOKNO"), 24, 0.5, 38),
                         caption(63, 0.5, 24, QStringLiteral("Cell Assigned:")), fieldOf(inmate, QStringLiteral("CELLNO"), 87, 0.5, 40),
                         caption(128, 0.5, 14, QStringLiteral("MNI No:")), fieldOf(inmate, QStringLiteral("VORNID"), 142, 0.5, 40)};
        l.report.groups.push_back(group(QStringLiteral("BOOKNO"), booking));
        // The visits of the inmate's row, by visitor.
        auto visits = std::make_unique<Pipeline>(dtmVisit ? static_cast<plat::Dataset *>(dtmVisit->QryGeneric3) : nullptr);
        visits->setMaster(inmate, QStringLiteral("BOOKNO"));
        Pipeline *vp = visits.get();
        auto sub = std::make_unique<Report>();
        sub->pipeline = vp;
        Band visitor;
        visitor.height = 2 * kRow + 1.5;
        visitor.items = {caption(4, 0.5, 30, QStringLiteral("Visitor's Name:"), true),
                         textOf(35, 0.5, 54,
                                [vp](QString &t) {
                                    t = personName(str(*vp, "VFNAME"), str(*vp, "VMNAME"), str(*vp, "VLNAME"), QString());
                                }),
                         caption(90, 0.5, 14, QStringLiteral("MNI No:")), fieldOf(vp, QStringLiteral("VVORNID"), 104, 0.5, 28)};
        Pipeline *vrow = &dbpVisit;
        visitor.items.push_back(caption(134, 0.5, 34, QStringLiteral("Visitor Relationship:")));
        visitor.items.push_back(textOf(169, 0.5, kWidth - 169, [vrow, vp](QString &t) {
            t = valueAtRow(*vrow, rowWith(*vrow, QStringLiteral("VVORNID"), vp->value(QStringLiteral("VVORNID"))),
                           QStringLiteral("RelationShip"))
                    .toString()
                    .trimmed();
        }));
        append(visitor.items, visitorRowAddress(vrow, vp, 4, 0.5 + kRow));
        sub->groups.push_back(group(QStringLiteral("VVORNID"), visitor));
        sub->detail = visitDetail(vp, true);
        l.report.detail.subReports.push_back(sub.get());
        l.subReports.push_back(std::move(sub));
        l.pipelines.push_back(std::move(visits));
    }

    // --- the visitor lists by dorm and by inmate
    struct VisitorList {
        const char *name, *title;
        bool active, dorm;
    };
    const VisitorList lists[] = {
        {"rptAllInmVisByDorm", "Active Inmate Visitor List By Dorm", true, true},
        {"rptRelAllInmVisByDorm", "Inactive Inmate Visitor List By Dorm", false, true},
        {"rptAllInmVisitors", "Active Visitor List By Inmate", true, false},
        {"rptRelAllInmVisitors", "Inactive Visitor List By Inmate", false, false},
    };
    for (const VisitorList &v : lists) {
        TLayout &l = make(QLatin1String(v.name), QLatin1String(v.title), QString());
        // The dorm range shows only when a command asks for it.
        l.showDormRange = false;
        Pipeline *p = v.active ? &dbpHoldmark : &dbpJailHistory;
        frame(l, titled(l));
        heading(l, p, false, v.dorm);
        footer(l);
        l.report.pipeline = p;
        if (v.dorm)
            l.report.groups.push_back(group(QStringLiteral("POD"), keyHeader(p, QStringLiteral("Dorm:"), QStringLiteral("POD"), false)));
        l.report.groups.push_back(group(QStringLiteral("BOOKNO"), listInmateHeader(p, v.active, !v.dorm)));
        // Both pipelines read the same rows: the detail follows the one the layout walks.
        l.report.detail = visitorDetail(p);
    }

    // --- the banned visitors: one block per person, however many of the
    // facility's lists ban him; by entry date under each day's heading
    for (const char *name : {"rptBannedVisitors", "rptBannedVisitorsByEntry"}) {
        const bool byEntry = QLatin1String(name) == QLatin1String("rptBannedVisitorsByEntry");
        TLayout &l = make(QLatin1String(name), QStringLiteral("Banned Visitors List"), QString());
        TLayout *lp = &l;
        Pipeline *p = &dbpHoldmark;
        frame(l, titled(l));
        l.report.pageHeader.height += kRow;
        l.report.pageHeader.items.push_back(textOf(30, 16, kWidth - 60, [this](QString &t) { t = ReportTitle; }, Qt::AlignCenter));
        heading(l, p, false, false);
        footer(l);
        l.report.pipeline = p;
        if (byEntry) {
            Band day;
            day.height = kRow + 1.5;
            day.items = {textOf(0, 0.5, 80, [p](QString &t) {
                const QVariant d = p->value(QStringLiteral("BanDate"));
                t = QStringLiteral("Entry Date: ") + (d.isNull() ? QString() : d.toDateTime().toString(QvDateTimeFormats::ShortDate()));
            })};
            day.items[0].font = bold();
            l.report.groups.push_back(group(QStringLiteral("StartDate"), day));
        }
        constexpr double x = 4;
        Band person;
        person.height = 4 * kRow + 2;
        auto at = [](int line) { return 0.5 + line * kRow; };
        person.items = {caption(x, at(0), 30, QStringLiteral("Visitor's Name:"), true),
                        textOf(x + 31, at(0), 60,
                               [p](QString &t) { t = personName(str(*p, "FNAME"), str(*p, "MNAME"), str(*p, "LNAME"), QString()); }),
                        caption(x + 92, at(0), 14, QStringLiteral("MNI No:")),
                        fieldOf(p, QStringLiteral("VVORNID"), x + 106, at(0), 30),
                        caption(x, at(1), 9, QStringLiteral("DOB:")),
                        dateOf(p, QStringLiteral("DOB"), x + 9, at(1), 20),
                        caption(x + 31, at(1), 13, QStringLiteral("Gender")),
                        fieldOf(p, QStringLiteral("SEX"), x + 45, at(1), 5),
                        caption(x + 51, at(1), 9, QStringLiteral("Race")),
                        fieldOf(p, QStringLiteral("RACE"), x + 60, at(1), 5),
                        caption(x + 66, at(1), 9, QStringLiteral("Eyes")),
                        fieldOf(p, QStringLiteral("EYES"), x + 75, at(1), 9),
                        caption(x + 85, at(1), 12, QStringLiteral("Weight")),
                        fieldOf(p, QStringLiteral("WEIGHT"), x + 98, at(1), 9),
                        caption(x + 108, at(1), 12, QStringLiteral("Height")),
                        fieldOf(p, QStringLiteral("HEIGHT"), x + 121, at(1), 9),
                        caption(x + 131, at(1), 8, QStringLiteral("Age")),
                        fieldOf(p, QStringLiteral("AGE"), x + 139, at(1), 10),
                        caption(x, at(2), 20, QStringLiteral("Start of Ban")),
                        dateOf(p, QStringLiteral("BanDate"), x + 21, at(2), 22),
                        caption(x + 45, at(2), 25, QStringLiteral("Ban Expiration")),
                        dateOf(p, QStringLiteral("ExpireDate"), x + 70, at(2), 22),
                        // The expiration-range list leaves the permanent-ban line out.
                        textOf(x + 94, at(2), 24, [lp](QString &t) { t = lp->showPermanentBan ? QStringLiteral("Permanent Ban") : QString(); }),
                        textOf(x + 120, at(2), 8,
                               [lp, p](QString &t) {
                                   t = !lp->showPermanentBan ? QString()
                                       : p->value(QStringLiteral("PERMANENTBAN")).toBool() ? QStringLiteral("Yes")
                                                                                          : QStringLiteral("No");
                               }),
                        caption(x + 130, at(2), 18, QStringLiteral("User Name")),
                        fieldOf(p, QStringLiteral("USERNAME"), x + 149, at(2), kWidth - x - 149),
                        caption(x, at(3), 16, QStringLiteral("Comment:"))};
        Item comment = plat::report::memo({x + 17, at(3), kWidth - x - 17, kRow}, p, QStringLiteral("BANCOMMENT"));
        comment.stretch = true;
        comment.onGetText = [p](QString &text) {
            const QVariant v = p->value(QStringLiteral("BANCOMMENT"));
            text = v.isNull() ? QStringLiteral("No comments available.") : v.toString();
        };
        person.items.push_back(comment);
        l.report.groups.push_back(group(QStringLiteral("VVORNID"), person));
    }

    // --- the waiting list: one line per waiting visitor, grouped by dorm or not
    for (const char *name : {"rptWaitingList", "rptWaitingListByDorm"}) {
        const bool byDorm = QLatin1String(name) == QLatin1String("rptWaitingListByDorm");
        TLayout &l = make(QLatin1String(name), QStringLiteral("Visitor Waiting List Report"), QString());
        Pipeline *p = &dbpWatchLog;
        frame(l, titled(l));
        Band &b = l.report.titleBand;
        b.items.push_back(caption(50, 0.5, 30, QStringLiteral("For Dorm:")));
        b.items.push_back(textOf(80, 0.5, 60, [this](QString &t) { t = ForDorm; }));
        b.items.push_back(caption(50, 0.5 + kRow, 30, QStringLiteral("Scheduled From:")));
        b.items.push_back(textOf(80, 0.5 + kRow, 30, [this](QString &t) { t = ScheduledFrom; }));
        b.items.push_back(caption(110, 0.5 + kRow, 25, QStringLiteral("Scheduled To:")));
        b.items.push_back(textOf(135, 0.5 + kRow, 30, [this](QString &t) { t = ScheduledTo; }));
        Item facility = textOf(0, 0.5 + 2 * kRow, kWidth, [p](QString &t) { t = firstValue(*p, QStringLiteral("Facility")).toString().trimmed(); },
                               Qt::AlignCenter);
        facility.font = bold();
        b.items.push_back(facility);
        b.height = 0.5 + 3 * kRow + 1.5;
        b.items.push_back(rule(b.height - 1));
        auto headings = [](Band &band, double y) {
            band.items.push_back(caption(0, y, 30, QStringLiteral("Cell"), true));
            band.items.push_back(caption(32, y, 55, QStringLiteral("Inmate Name"), true));
            band.items.push_back(caption(89, y, 55, QStringLiteral("Visitor Name"), true));
            band.items.push_back(caption(146, y, 40, QStringLiteral("Scheduled Date / Time"), true));
            band.items.push_back(caption(188, y, 15, QStringLiteral("Warrant"), true));
        };
        if (byDorm) {
            Band dorm;
            dorm.height = 2 * kRow + 2;
            dorm.items = {caption(0, 0.5, 12, QStringLiteral("Dorm:"), true), fieldOf(p, QStringLiteral("DormCode"), 12, 0.5, 40)};
            dorm.items[1].font = bold();
            headings(dorm, 0.5 + kRow);
            l.report.groups.push_back(group(QStringLiteral("DormCode"), dorm));
        } else {
            Band &h = l.report.pageHeader;
            headings(h, h.height);
            h.height += kRow + 1;
        }
        footer(l);
        l.report.pipeline = p;
        Band &d = l.report.detail;
        d.height = kRow;
        d.items = {fieldOf(p, QStringLiteral("CellNo"), 0, 0, 30), fieldOf(p, QStringLiteral("InmateName"), 32, 0, 55),
                   fieldOf(p, QStringLiteral("VisitorName"), 89, 0, 55),
                   textOf(146, 0, 40, [p](QString &t) {
                       const QDateTime d = DateTimeOf(p->value(QStringLiteral("ScheduledDateTime")));
                       t = d.isValid() ? d.toString(QvDateTimeFormats::ShortDateTime()) : QString();
                   }),
                   checkOf(p, QStringLiteral("WARRANT"), 193, 0)};
    }

    // --- the visitation form: one page for the selected inmate, with the site's text
    {
        TLayout &l = make(QStringLiteral("rptInmVisitorsListForm"), QStringLiteral("INMATE VISITATION FORM"), QString());
        l.report.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
        Pipeline *p = &dbpHoldmark2;
        auto v = [p](const char *f) { return firstValue(*p, QLatin1String(f)).toString().trimmed(); };
        Band &b = l.report.titleBand;
        b.height = 36 + 182;
        Item agency = textOf(30, 2, kWidth - 60, [this](QString &t) { t = AgencyName(); }, Qt::AlignCenter);
        agency.font = bold(12);
        agency.rect.setHeight(6);
        b.items.push_back(agency);
        const QImage logo = AgencyLogo();
        for (double x : {0.0, kWidth - 22}) {
            Item pic;
            pic.kind = Item::Kind::Picture;
            pic.rect = {x, 0, 22, 14};
            pic.picture = logo;
            b.items.push_back(pic);
        }
        TLayout *lp = &l;
        Item title = textOf(30, 9, kWidth - 60, [lp](QString &t) { t = lp->title; }, Qt::AlignCenter);
        title.font = bold(12);
        title.rect.setHeight(6);
        b.items.push_back(title);
        b.items.push_back(caption(0, 19, 14, QStringLiteral("DATE:"), true));
        b.items.push_back(textOf(14, 19, 30, [](QString &t) { t = plat::Clock::current().today().toString(QvDateTimeFormats::ShortDate()); }));
        b.items.push_back(caption(50, 19, 14, QStringLiteral("NAME:"), true));
        b.items.push_back(textOf(64, 19, 90, [v](QString &t) { t = personName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE")); }));
        b.items.push_back(caption(0, 25, 27, QStringLiteral("CELL NUMBER:"), true));
        b.items.push_back(textOf(28, 25, 50, [v](QString &t) { t = v("CELLNO"); }));
        b.items.push_back(caption(80, 25, 15, QStringLiteral("MNINO:"), true));
        b.items.push_back(textOf(96, 25, 40, [v](QString &t) { t = v("VORNID"); }));
        b.items.push_back(caption(140, 25, 50, QStringLiteral("MONTH: __________"), true));
        Item text;
        text.kind = Item::Kind::RichText;
        text.rect = {0, 33, kWidth, 182};
        text.alignment = Qt::AlignLeft | Qt::AlignTop;
        text.onGetText = [this](QString &t) {
            // Read once per print, though both passes lay the text out.
            if (!FCustomTextRead) {
                FCustomText = CustomReportText();
                FCustomTextRead = true;
            }
            const QString &custom = FCustomText;
            t = Qt::mightBeRichText(custom) ? custom : Qt::convertFromPlainText(custom);
        };
        b.items.push_back(text);
    }
}
