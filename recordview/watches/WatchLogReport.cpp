/*
 * Prints the watch log: each watch, divided by the cell of its entries, with the entries beneath.
 * The constructor creates the connection and the query and builds the layout once, with callbacks
 * that fetch their text from the current row or the range when the report runs. Open composes the
 * SQL for either a single watch or the running watches of one or more dorms, and keeps the range
 * for the headers. It must be called before Run or Print, after the members that select the watch,
 * facility and dorm are set. Print also records the printing in the transaction log.
 */
#include "recordview/watches/WatchLogReport.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/utTransLog.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

#include <QLocale>
#include <QSqlQuery>

using plat::report::Item;

namespace {

// The watches with their booking (current or released), the dorm of the
// booking's cell, the type, the entries and their condition. The cell and
// dorm joins are completed by the caller: outer for one watch, so that an
// inmate without a cell prints; inner for the dorms.
const QString kWatchSelect = QStringLiteral(
    "SELECT w.UniqueKey, w.WatchStart, w.WatchEnd, b.LNAME, b.FNAME, b.MNAME, b.TITLE, c.Description AS WatchDesc, b.FACILITY, "
    "cd.DORMCODE AS DormCode, cd.DORMDESC AS DormDesc, a.JailLogNo, a.Date AS LogDate, a.Time AS LogTime, a.OccurrenceDateTime, "
    "a.CodeDesc, a.Officer, a.LogEntry, a.CellNo, ca.Description AS ConditionDesc "
    "FROM HMWatchLog w "
    "JOIN (SELECT BOOKNO, LNAME, FNAME, MNAME, TITLE, FACILITY, FACICODE, CELLKEY FROM HOLDMARK "
    "UNION ALL SELECT BOOKNO, LNAME, FNAME, MNAME, TITLE, FACILITY, FACICODE, CELLKEY FROM HMHISTO) b ON w.BookNo = b.BOOKNO ");

// The outer joins keep a watch that has no type, no entries or entries without a condition. WHERE
// 1 = 1 lets Open append each further condition with AND, whichever comes first.
const QString kRest = QStringLiteral(
    "LEFT JOIN CfgWatchType c ON w.WatchTypeFKey = c.UniqueKey "
    "LEFT JOIN HMLOG a ON w.UniqueKey = a.WatchLogFKey "
    "LEFT JOIN CfgConditionAttitude ca ON a.ConditionAttitudeFKey = ca.UniqueKey "
    "WHERE 1 = 1 ");

// Entries of one watch in two cells print under two cell headers, each in date and time order.
const QString kOrder = QStringLiteral(" ORDER BY w.WatchStart DESC, w.UniqueKey, a.CellNo, a.Date, a.Time");

QFont watchFont(double Points, bool Bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(Points);
    f.setBold(Bold);
    return f;
}

// A bold caption as wide as its text; answers where its value starts.
double watchCaption(plat::report::Band &Band, double X, double Y, const QString &Text, double Points = 8)
{
    Item c = plat::report::label(QRectF(X, Y, 0, 5), Text);
    c.font = watchFont(Points, true);
    c.rect.setWidth(plat::report::textWidth(c.font, Text));
    Band.items.push_back(c);
    return c.rect.right() + 1.5;
}

// The label is made empty; GetText supplies its text when the report runs, which is why the layout
// can be built before there is any data.
Item text(double X, double Y, double Width, std::function<void(QString &)> GetText)
{
    Item i = plat::report::label(QRectF(X, Y, Width, 5), QString());
    i.font = watchFont(8);
    i.onGetText = std::move(GetText);
    return i;
}

Item rule(double Y, double Width)
{
    Item l;
    l.kind = Item::Kind::Line;
    l.rect = QRectF(0, Y, Width, 0);
    return l;
}

// A null value gives an empty text, as for the end of a watch that is still running.
QString dateTimeText(const QVariant &Value)
{
    if (Value.isNull() || !Value.isValid()) return {};
    return QLocale().toString(Value.toDateTime(), QvDateTimeFormats::ShortDateTime());
}

} // namespace

// Widens the times to whole minutes so that the last minute counts in full: 08:15:30 to 10:20:10
// becomes 08:15:00.000 to 10:20:59.999. An invalid time is left as it is.
TWatchLogRange TWatchLogRange::Normalised() const
{
    TWatchLogRange r = *this;
    if (TimeStart.isValid()) r.TimeStart = QTime(TimeStart.hour(), TimeStart.minute(), 0, 0);
    if (TimeEnd.isValid()) r.TimeEnd = QTime(TimeEnd.hour(), TimeEnd.minute(), 59, 999);
    return r;
}

TWatchLogReport::TWatchLogReport(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("WatchLogReport"));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    // The head of the select is only a starting text; Open replaces it with a complete statement
    // each time.
    qryHMWatchLog = newQuery(this, "qryHMWatchLog", dbJail, kWatchSelect);
    qryHMWatchLog->setReadOnly(true);
    qryHMWatchLog->SetRecordLocksMake(false);
    ppWatchLog.setDataset(qryHMWatchLog);
    Build();
}

TWatchLogReport::~TWatchLogReport() = default;

// Offers the dorms that occur in the facility's log rather than the configured ones, so a dorm
// that has no log entries is not in the list.
QStringList TWatchLogReport::DormCodes()
{
    QStringList dorms;
    QSqlQuery q = dbJail->exec(QStringLiteral("SELECT DISTINCT DOORMSCODE FROM HMLOG WHERE DOORMSCODE IS NOT NULL AND FACICODE = :Faci "
                                              "ORDER BY DOORMSCODE"),
                               {{QStringLiteral("Faci"), xsFaciCode.trimmed()}});
    while (q.next()) dorms << q.value(0).toString();
    return dorms;
}

// Answers whether there is anything to print. A set xsWatchLogPKey takes precedence: that watch is
// selected whatever its status, facility or dorm. Otherwise only watches that are neither complete
// nor suspended are taken, from the given facility and dorms.
bool TWatchLogReport::Open(const TWatchLogRange &Range)
{
    // Kept as a member because RangeDate and RangeTime read it while printing; the headers thus
    // show the range that was queried.
    FRange = Range.Normalised();
    plat::ParamList params;
    QString sql = kWatchSelect;
    if (!xsWatchLogPKey.isEmpty()) {
        sql += QStringLiteral("LEFT JOIN CfgCell cc ON cc.CELLKEY = b.CELLKEY "
                              "LEFT JOIN CFGDORMS cd ON cd.DORMCODE = cc.DORMCODE AND cd.FACILITYID = cc.FACILITYID ") +
               kRest + QStringLiteral("AND w.UniqueKey = :WatchKey ");
        params.set(QStringLiteral("WatchKey"), xsWatchLogPKey);
    } else {
        sql += QStringLiteral("JOIN CfgCell cc ON cc.CELLKEY = b.CELLKEY "
                              "JOIN CFGDORMS cd ON cd.DORMCODE = cc.DORMCODE AND cd.FACILITYID = cc.FACILITYID ") +
               kRest + QStringLiteral("AND w.Complete = 0 AND w.Suspend = 0 AND b.FACICODE = :Faci ");
        params.set(QStringLiteral("Faci"), xsFaciCode.trimmed());
        // BETWEEN includes both ends: the same code as start and end selects that one dorm, and a
        // start sorted after the end selects nothing.
        if (FShowDormSelection) {
            sql += QStringLiteral("AND cd.DORMCODE BETWEEN :DormStart AND :DormEnd ");
            params.set(QStringLiteral("DormStart"), FRange.DormStart);
            params.set(QStringLiteral("DormEnd"), FRange.DormEnd);
        } else {
            sql += QStringLiteral("AND cd.DORMCODE = :Dorm ");
            params.set(QStringLiteral("Dorm"), xsDormCode);
        }
    }
    // The range is continuous, not a daily window. From 08:00 on the 1st to 10:00 on the 3rd, an
    // entry at 23:00 on the 2nd is included, because the times matter only on the first and the
    // last day.
    if (!FRange.AllDates) {
        // The entry's day and time of day from the range's start to its end.
        sql += QStringLiteral("AND (JustTheDate(a.Date) > :DayStart OR (JustTheDate(a.Date) = :DayStart AND JustTheTime(a.Time) >= :TimeStart)) "
                              "AND (JustTheDate(a.Date) < :DayEnd OR (JustTheDate(a.Date) = :DayEnd AND JustTheTime(a.Time) <= :TimeEnd)) ");
        params.set(QStringLiteral("DayStart"), QDateTime(FRange.DateStart, QTime(0, 0)));
        params.set(QStringLiteral("DayEnd"), QDateTime(FRange.DateEnd, QTime(0, 0)));
        // Both times are sent as date-times on the same fixed day, so that they differ by time of
        // day alone.
        params.set(QStringLiteral("TimeStart"), QDateTime(plat::Values::timeOnlyDay(), FRange.TimeStart));
        params.set(QStringLiteral("TimeEnd"), QDateTime(plat::Values::timeOnlyDay(), FRange.TimeEnd));
    }
    TQvMSQuery &q = *qryHMWatchLog;
    // The statement differs from call to call, so the query is closed before its text is replaced.
    // The parameters are set after the new text, and the list holds just those that the chosen
    // branches put into it.
    q.close();
    q.setSql(sql + kOrder);
    for (const plat::Param &p : params) q.params().set(p.name, p.value);
    q.open();
    return !q.isEmpty();
}

// Records the printing as one event in JAILTRANSLOG under the user's login and personnel number.
// The key is empty when the report was made for dorms instead of a single watch.
void TWatchLogReport::WriteLog()
{
    TqvTransEvent e;
    e.sKEY3 = xsWatchLogPKey;
    e.sEVENT_TABLE = QStringLiteral("HMWatchLog");
    e.sUSER_ID = xsUserName;
    e.sUSER_KEY = GetLoginPERNO(xsUserName);
    e.sNOTE1 = QStringLiteral("Jail Reports Module");
    e.sNOTE2 = QStringLiteral("Watch Log Report");
    e.qvEVENT = etPrint;
    // A query of its own, so that writing the event leaves the report's open rows alone.
    TQvMSQuery log;
    log.setConnection(dbJail);
    log.setSql(QStringLiteral("SELECT * FROM JAILTRANSLOG"));
    WriteTransLog(log, e);
}

// With AllDates both ends read ALL, and RangeTime adds nothing, so the header shows From: ALL and
// To: ALL once the joining space is trimmed.
QString TWatchLogReport::RangeDate(bool End) const
{
    if (FRange.AllDates) return QStringLiteral("ALL");
    return (End ? FRange.DateEnd : FRange.DateStart).toString(QStringLiteral("MM/dd/yyyy"));
}

QString TWatchLogReport::RangeTime(bool End) const
{
    if (FRange.AllDates) return {};
    return (End ? FRange.TimeEnd : FRange.TimeStart).toString(QStringLiteral("HH:mm"));
}

// Lays out the bands once. The watch group is added before the cell group, which matches the sort
// in kOrder: rows of one watch, and within it of one cell, must follow each other, or a header
// would be printed again for the same group. Change the groups and the sort together.
void TWatchLogReport::Build()
{
    plat::report::Report &r = rptWatchLog;
    r.title = QStringLiteral("Jail Watch/Confinement Log Report");
    r.margins = QMarginsF(10, 10, 10, 12);
    r.pipeline = &ppWatchLog;
    const double w = r.contentWidth();
    plat::report::Pipeline *p = &ppWatchLog;
    // Captures the pipeline's pointer by value because the callbacks run long after this function
    // has returned; a reference to the local variable would dangle.
    const auto value = [p](const char *field) { return p->value(QLatin1String(field)); };

    plat::report::Band &h = r.pageHeader;
    h.height = 22;
    h.items.push_back(plat::report::picture(QRectF(0, 0, 25, 19), HoldmarkReportTexts::AgencyLogo()));
    Item title = plat::report::label(QRectF(30, 2, w - 60, 7), QStringLiteral("Jail Watch/Confinement Log Report"), Qt::AlignCenter);
    title.font = watchFont(13, true);
    h.items.push_back(title);
    Item agency = text(30, 10, w - 60, [](QString &t) { t = GetAgencyInfo(QStringLiteral("NAME")).trimmed(); });
    agency.font = watchFont(11, true);
    agency.alignment = Qt::AlignCenter;
    agency.rect.setHeight(6);
    h.items.push_back(agency);
    h.items.push_back(rule(21, w));

    // The watch: its dorm and the range printed.
    plat::report::Group watch;
    watch.field = QStringLiteral("UniqueKey");
    plat::report::Band &wh = watch.header;
    wh.height = 14;
    double x = watchCaption(wh, 0, 1, QStringLiteral("For Dorm:"));
    wh.items.push_back(text(x, 1, w - x, [value](QString &t) {
        QStringList parts;
        // Blank parts are dropped before joining, so a missing description leaves no gap between
        // the code and the facility.
        for (const char *field : {"DormCode", "DormDesc", "FACILITY"}) {
            const QString part = value(field).toString().trimmed();
            if (!part.isEmpty()) parts << part;
        }
        t = parts.join(QStringLiteral("  "));
    }));
    x = watchCaption(wh, 0, 7, QStringLiteral("From:"));
    wh.items.push_back(text(x, 7, 60, [this](QString &t) { t = (RangeDate(false) + u' ' + RangeTime(false)).trimmed(); }));
    x = watchCaption(wh, 80, 7, QStringLiteral("To:"));
    wh.items.push_back(text(x, 7, 60, [this](QString &t) { t = (RangeDate(true) + u' ' + RangeTime(true)).trimmed(); }));
    r.groups.push_back(watch);

    // The cell of the entries: the inmate, the watch and the column titles.
    plat::report::Group cell;
    cell.field = QStringLiteral("CellNo");
    plat::report::Band &ch = cell.header;
    ch.height = 30;
    ch.items.push_back(rule(0.5, w));
    x = watchCaption(ch, 0, 2, QStringLiteral("Inmate:"));
    ch.items.push_back(text(x, 2, 110 - x, [value](QString &t) {
        t = FormatPersonName(value("FNAME").toString(), value("MNAME").toString(), value("LNAME").toString(), value("TITLE").toString());
    }));
    x = watchCaption(ch, 112, 2, QStringLiteral("Cell:"));
    ch.items.push_back(text(x, 2, w - x, [value](QString &t) { t = value("CellNo").toString().trimmed(); }));
    x = watchCaption(ch, 0, 8, QStringLiteral("Confinement/Watch Type:"));
    ch.items.push_back(text(x, 8, w - x, [value](QString &t) { t = value("WatchDesc").toString().trimmed(); }));
    x = watchCaption(ch, 0, 14, QStringLiteral("Initial Date/Time of Confinement/Watch:"));
    ch.items.push_back(text(x, 14, 40, [value](QString &t) { t = dateTimeText(value("WatchStart")); }));
    x = watchCaption(ch, 98, 14, QStringLiteral("Release Date/Time of Confinement/Watch:"));
    ch.items.push_back(text(x, 14, w - x, [value](QString &t) { t = dateTimeText(value("WatchEnd")); }));
    // The positions 0, 36, 72, 122 and 152 are repeated by the detail items below; a column has to
    // be moved in both places.
    const struct {
        double x;
        const char *title;
    } columns[] = {{0, "Entry Date/Time"}, {36, "Occurrence Date/Time"}, {72, "Log Description"}, {122, "Condition/Attitude"}, {152, "Officer"}};
    for (const auto &c : columns) watchCaption(ch, c.x, 22, QLatin1String(c.title));
    ch.items.push_back(rule(28, w));
    r.groups.push_back(cell);

    plat::report::Band &d = r.detail;
    d.height = 13;
    d.items.push_back(text(0, 1, 35, [value](QString &t) {
        // Day and time of day come from separate columns and are joined here. A missing time
        // prints as midnight; a missing day, as on the row of a watch without entries, leaves the
        // field blank.
        const QVariant day = value("LogDate"), time = value("LogTime");
        if (day.isNull()) {
            t.clear();
            return;
        }
        const QDateTime at(day.toDateTime().date(), time.isNull() ? QTime(0, 0) : time.toDateTime().time());
        t = QLocale().toString(at, QvDateTimeFormats::ShortDateTime());
    }));
    d.items.push_back(text(36, 1, 35, [value](QString &t) { t = dateTimeText(value("OccurrenceDateTime")); }));
    d.items.push_back(text(72, 1, 49, [value](QString &t) { t = value("CodeDesc").toString().trimmed(); }));
    d.items.push_back(text(122, 1, 29, [value](QString &t) { t = value("ConditionDesc").toString().trimmed(); }));
    d.items.push_back(text(152, 1, w - 152, [value](QString &t) { t = value("Officer").toString().trimmed(); }));
    watchCaption(d, 0, 7, QStringLiteral("Entry:"));
    Item entry;
    entry.kind = Item::Kind::RichText;
    entry.rect = QRectF(12, 7, w - 12, 5);
    entry.pipeline = p;
    entry.text = QStringLiteral("LogEntry");
    entry.font = watchFont(8);
    entry.stretch = true;
    // Replaces the text only when the entry is blank; otherwise t keeps what it came with from the
    // LogEntry field. A watch without entries has one row from the outer join and prints this
    // sentence too.
    entry.onGetText = [value](QString &t) {
        if (value("LogEntry").toString().trimmed().isEmpty()) t = QStringLiteral("No entry is available.");
    };
    d.items.push_back(entry);

    // Handing watchCaption in gives the footer the same bold 8-point captions as the other bands.
    AddReportPageFooter(r.pageFooter, {.width = w, .row = 5, .printedAt = 50, .printedWidth = 40, .userAt = 120, .userPoints = 8},
                        [](plat::report::Band &b, double x, double y, const QString &t) { return watchCaption(b, x, y, t); },
                        [this](QString &t) { t = xsUserName; });
}

// Runs the layout over the rows Open selected; it does not choose or query anything itself.
plat::report::Document TWatchLogReport::Run() { return rptWatchLog.run(plat::Clock::current().now()); }

void TWatchLogReport::Print()
{
    // Logged before the report is made, so the event is written even if making or showing the
    // report then fails.
    WriteLog();
    ShowReport(Run());
}
