/*
 * Reports the officer log entries tied to one booking, either a single entry by its number or
 * those matching chosen dates and codes. Open turns the choice into SQL and reads the entries; Run
 * lays the report out and walks them; Print records the printing first and then shows the result.
 * Layout and data meet in ppJailLog, the pipeline over qryJailLog: most texts are small functions
 * that ask it for a field while the report runs. The booking, choice and user name must therefore
 * be set before Open, and Open must have found entries before Print, because the record of the
 * printing is taken from the first one.
 */
#include "recordview/officerlog/RelatedOfficerLogReport.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/utTransLog.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

#include <QLocale>

using plat::report::Band;
using plat::report::Item;

namespace {

// The booking's entries with its name; the bookings table is put in by
// TableName only.
const QString kSelect = QStringLiteral(
    "SELECT x.BOOKNO AS BookNo, x.MNINO AS MNINo, x.JAILOGNO AS JaiLogNo, j.FNAME AS fname, j.MNAME AS mname, j.LNAME AS lname, "
    "j.TITLE AS title, l.LogCode, l.CodeDesc, l.Date, l.Time, l.DOORMSCODE AS DoormsCode, l.DoormsDesc, l.PerNo, l.Officer, l.UserName, "
    "l.Priority, l.LogEntry "
    "FROM HMLOG l JOIN JL_HM_XREF x ON x.JAILOGNO = l.JailLogNo JOIN %1 j ON x.BOOKNO = j.BOOKNO "
    "WHERE x.BOOKNO = :BookNo");

constexpr double kRow = 5;

QFont font(double Points, bool Bold = false) { return plat::report::fontOf(Points, Bold); }

// Returns the X that Build then uses for the value standing beside the caption.
double caption(Band &B, double X, double Y, const QString &Text, double Points = 8) { return B.addCaption(X, Y, Text, Points, kRow); }

// Adds an 8 point text whose content is asked for when the report runs. The reference points into
// the band's items and may be lost when another item is added, so alignment or font must be
// changed at once.
Item &text(Band &B, double X, double Y, double Width, std::function<void(QString &)> GetText)
{
    Item i = plat::report::label(QRectF(X, Y, Width, kRow), QString());
    i.font = font(8);
    i.onGetText = std::move(GetText);
    B.items.push_back(i);
    return B.items.back();
}

void rule(Band &B, double Y, double Width)
{
    Item l;
    l.kind = Item::Kind::Line;
    l.rect = QRectF(0, Y, Width, 0);
    B.items.push_back(l);
}

bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }

} // namespace

// The entry query starts with the table of current bookings; Open replaces its SQL before reading.
TRelatedOfficerLogReport::TRelatedOfficerLogReport(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("RelatedOfficerLogReport"));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    qryJailLog = newQuery(this, "qryJailLog", dbJail, kSelect.arg(TableName(false)));
    qryLogCodes = newQuery(this, "qryLogCodes", dbJail, QStringLiteral("SELECT UNIQUEKEY AS UniqueKey, LOGCODE AS LogCode, CODEDESC AS CodeDesc "
                                                                       "FROM CFGLOG ORDER BY LogCode"));
    // The report only reads, so neither query may edit or lock records.
    for (TQvMSQuery *q : {qryJailLog, qryLogCodes}) {
        q->setReadOnly(true);
        q->SetRecordLocksMake(false);
    }
    // The tick of a code in the dialog's list.
    qryLogCodes->addField(QStringLiteral("Selected"), plat::DataType::Boolean, plat::FieldKind::Calculated);
    // Attached once: Open changes the SQL inside the same query object, so the pipeline need not
    // be set again.
    ppJailLog.setDataset(qryJailLog);
}

TRelatedOfficerLogReport::~TRelatedOfficerLogReport() = default;

// A table name cannot be a bound parameter, so it is put into the SQL text, and only one of these
// two literals can get there.
QString TRelatedOfficerLogReport::TableName(bool History) { return History ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK"); }

void TRelatedOfficerLogReport::OpenLogCodes()
{
    qryLogCodes->close();
    qryLogCodes->open();
}

// Builds the statement from the booking number and the choice, and returns false when no entry
// matches. Values go in as parameters, never as text.
bool TRelatedOfficerLogReport::Open()
{
    QString sql = kSelect.arg(TableName(FHistory));
    plat::ParamList params;
    params.set(QStringLiteral("BookNo"), FBookNo);
    QString order = QStringLiteral("l.CodeDesc, l.Date, l.Time");
    // A given entry number overrides the dialog's choice: dates, codes and sort order are then not
    // looked at.
    if (!FLogNo.isEmpty()) {
        sql += QStringLiteral(" AND l.JailLogNo = :LogNo");
        params.set(QStringLiteral("LogNo"), FLogNo);
    } else {
        if (!FChoice.AllDates) {
            // Whole days: the entry's day from the first day to the last.
            sql += QStringLiteral(" AND JustTheDate(l.Date) BETWEEN :DateStart AND :DateEnd");
            // Both limits are midnight and the entry's time is cut off before comparing. An entry
            // of 3 March 17:40 counts as 3 March 00:00, so it is included when the last day is 3
            // March.
            params.set(QStringLiteral("DateStart"), QDateTime(FChoice.DateStart, QTime(0, 0)));
            params.set(QStringLiteral("DateEnd"), QDateTime(FChoice.DateEnd, QTime(0, 0)));
        }
        if (!FChoice.AllLogCodes) {
            QStringList marks;
            // Two chosen codes give "AND l.LogCode IN (:Code0, :Code1)", with each code bound
            // under the name made here.
            for (int i = 0; i < FChoice.Codes.size(); ++i) {
                marks << QStringLiteral(":Code%1").arg(i);
                params.set(QStringLiteral("Code%1").arg(i), FChoice.Codes.at(i).first);
            }
            // No code chosen matches nothing.
            sql += marks.isEmpty() ? QStringLiteral(" AND 1 = 0") : QStringLiteral(" AND l.LogCode IN (") + marks.join(QStringLiteral(", ")) + u')';
        }
        // Order 0 sorts by code; other values keep the sort by description. Date and time follow
        // in both.
        if (FChoice.OrderBy == 0) order = QStringLiteral("l.LogCode, l.Date, l.Time");
    }
    TQvMSQuery &q = *qryJailLog;
    q.close();
    q.setSql(sql + QStringLiteral(" ORDER BY ") + order);
    // The set of names varies with the clauses added above: with all dates and all codes only
    // BookNo is bound.
    for (const plat::Param &p : params) q.params().set(p.name, p.value);
    q.open();
    return !q.isEmpty();
}

// Writes one record for the whole printing, not one per entry. Booking and MNI number come from
// the first entry, so the query must be open and not empty; the third key is empty unless a single
// entry is printed.
void TRelatedOfficerLogReport::WriteLog()
{
    TqvTransEvent e;
    qryJailLog->first();
    e.sKEY1 = qryJailLog->fieldByName(QStringLiteral("BookNo")).asString();
    e.sKEY2 = qryJailLog->fieldByName(QStringLiteral("MNINo")).asString();
    e.sKEY3 = FLogNo;
    e.sEVENT_TABLE = QStringLiteral("JL_HM_XREF");
    e.sUSER_ID = FUserName;
    e.sUSER_KEY = GetLoginPERNO(FUserName);
    e.sNOTE1 = QStringLiteral("Inmate Reports, Related Officer Log");
    e.qvEVENT = etPrint;
    // A query of its own on the same connection, so the report's entries stay open and unchanged.
    TQvMSQuery log;
    log.setConnection(dbJail);
    log.setSql(QStringLiteral("SELECT * FROM JAILTRANSLOG"));
    WriteTransLog(log, e);
}

// Text for the title: "ALL", "MULTIPLE SELECTED" from two codes on, blank for none, and for one
// its code and description, such as "A1 / Visit". The check for an empty list has to come before
// first().
QString TRelatedOfficerLogReport::CodesText() const
{
    if (FChoice.AllLogCodes) return QStringLiteral("ALL");
    if (FChoice.Codes.size() >= 2) return QStringLiteral("MULTIPLE SELECTED");
    if (FChoice.Codes.isEmpty()) return {};
    return FChoice.Codes.first().first.trimmed() + QStringLiteral(" / ") + FChoice.Codes.first().second.trimmed();
}

QString TRelatedOfficerLogReport::AgencyName()
{
    // A flag marks the name as read, rather than the name being non-empty, so an agency without a
    // name is not looked up each time.
    if (!FAgencyRead) {
        FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
        FAgencyRead = true;
    }
    return FAgencyName;
}

// Only describes the bands. The functions placed in them hold pointers to this object and its
// pipeline, so the report must be run while the object lives.
void TRelatedOfficerLogReport::Build()
{
    plat::report::Report &r = rptJailLogEntries;
    // Starts from a blank report; without this a second run would add its items and groups to
    // those of the first.
    r = plat::report::Report{};
    const bool one = !FLogNo.isEmpty();
    r.title = one ? QStringLiteral("Related Jail Log Entry") : QStringLiteral("Related Jail Log Entries");
    r.margins = QMarginsF(10, 10, 10, 12);
    r.pipeline = &ppJailLog;
    const double w = r.contentWidth();
    plat::report::Pipeline *p = &ppJailLog;
    const auto value = [p](const char *field) { return p->value(QLatin1String(field)); };
    // The title and the first page's header come before the walk begins: the first entry's booking.
    const auto leading = [p](const char *field) { return p->leadingValue(QLatin1String(field)); };

    // The title: the agency between its logos, the title, the inmate and
    // what was chosen (or the one entry's number).
    Band &t = r.titleBand;
    const QImage logo = HoldmarkReportTexts::AgencyLogo();
    // Each logo is 24 wide. The texts between them start at 26 and are w - 52 wide, which leaves
    // 26 free on both sides.
    for (Item &l : ReportLogoPair(QRectF(0, 0, 24, 18), w, logo)) t.items.push_back(std::move(l));
    Item agency = plat::report::label(QRectF(26, 0, w - 52, 6), AgencyName(), Qt::AlignCenter);
    agency.font = font(12, true);
    t.items.push_back(agency);
    Item title = plat::report::label(QRectF(26, 6.5, w - 52, 6.5), r.title, Qt::AlignCenter);
    title.font = font(13, true);
    t.items.push_back(title);
    // The name is cut to 59 characters to keep it on its one line. Alignment and font are set
    // before anything else joins the band.
    Item &inmate = text(t, 26, 13, w - 52, [leading](QString &s) {
        s = FormatPersonName(leading("fname").toString(), leading("mname").toString(), leading("lname").toString(),
                             leading("title").toString())
                .left(59);
    });
    inmate.alignment = Qt::AlignCenter;
    inmate.font = font(10, true);
    double x;
    if (!one) {
        // Gives the first day, or the last when End is true; an invalid date prints as blank.
        const auto day = [this](bool End) {
            if (FChoice.AllDates) return QStringLiteral("ALL");
            const QDate d = End ? FChoice.DateEnd : FChoice.DateStart;
            return d.isValid() ? d.toString(QvDateTimeFormats::RangeDate()) : QString();
        };
        x = caption(t, 0, 20, QStringLiteral("From:"));
        text(t, x, 20, 30, [day](QString &s) { s = day(false); });
        x = caption(t, 45, 20, QStringLiteral("To:"));
        text(t, x, 20, 30, [day](QString &s) { s = day(true); });
        x = caption(t, 90, 20, QStringLiteral("Log Code/Description:"));
        text(t, x, 20, w - x, [this](QString &s) { s = CodesText(); });
    } else {
        x = caption(t, 0, 20, QStringLiteral("For Jail Log No:"));
        text(t, x, 20, 60, [this](QString &s) { s = FLogNo; });
    }
    rule(t, 26, w);
    t.height = 27;

    Band &h = r.pageHeader;
    x = caption(h, 0, 0.5, QStringLiteral("Booking No:"));
    text(h, x, 0.5, 50, [leading](QString &s) { s = leading("BookNo").toString().trimmed(); });
    x = caption(h, 80, 0.5, QStringLiteral("MNI No:"));
    text(h, x, 0.5, 50, [leading](QString &s) { s = leading("MNINo").toString().trimmed(); });
    rule(h, 6, w);
    h.height = 7;

    // The header repeats where LogCode changes from one entry to the next, so it relies on the
    // order Open asked for.
    plat::report::Group code;
    code.field = QStringLiteral("LogCode");
    Band &gh = code.header;
    x = caption(gh, 0, 1, QStringLiteral("Log Code/Description:"), 9);
    Item &group = text(gh, x, 1, w - x, [value](QString &s) {
        s = value("LogCode").toString().trimmed() + QStringLiteral("  ") + value("CodeDesc").toString().trimmed();
    });
    group.font = font(9, true);
    rule(gh, 6.5, w);
    gh.height = 7.5;
    // The group is copied in, so its header has to be complete by now; later changes to gh would
    // not reach the report.
    r.groups.push_back(code);

    Band &d = r.detail;
    x = caption(d, 0, 0.5, QStringLiteral("Date:"));
    text(d, x, 0.5, 25, [value](QString &s) {
        // A missing date prints as blank; the time below is treated alike.
        const QVariant v = value("Date");
        s = isNull(v) ? QString() : QLocale().toString(v.toDateTime().date(), QvDateTimeFormats::ShortDate());
    });
    x = caption(d, 38, 0.5, QStringLiteral("Time:"));
    text(d, x, 0.5, 20, [value](QString &s) {
        const QVariant v = value("Time");
        s = isNull(v) ? QString() : QLocale().toString(v.toDateTime().time(), QvDateTimeFormats::ShortTime());
    });
    // For this box, text names the field that is ticked or not, and the word beside it is a
    // separate caption. At 1.25 and 3.5 high the box is centred on the row, which runs from 0.5 to
    // 5.5.
    Item priority;
    priority.kind = Item::Kind::CheckBox;
    priority.rect = QRectF(70, 1.25, 3.5, 3.5);
    priority.pipeline = p;
    priority.text = QStringLiteral("Priority");
    d.items.push_back(priority);
    caption(d, 75, 0.5, QStringLiteral("Priority"));
    x = caption(d, 100, 0.5, QStringLiteral("Jail Log No:"));
    text(d, x, 0.5, w - x, [value](QString &s) { s = value("JaiLogNo").toString().trimmed(); });
    x = caption(d, 0, 6, QStringLiteral("User Name:"));
    text(d, x, 6, 45, [value](QString &s) { s = value("UserName").toString().trimmed(); });
    x = caption(d, 70, 6, QStringLiteral("Personnel No:"));
    text(d, x, 6, 30, [value](QString &s) { s = value("PerNo").toString().trimmed(); });
    x = caption(d, 120, 6, QStringLiteral("Officer:"));
    text(d, x, 6, w - x, [value](QString &s) { s = value("Officer").toString().trimmed(); });
    x = caption(d, 0, 11.5, QStringLiteral("Dorm:"));
    // The outer trim removes the two separating blanks when one part is empty: code "D2" without a
    // description prints as "D2".
    text(d, x, 11.5, w - x, [value](QString &s) {
        s = (value("DoormsCode").toString().trimmed() + QStringLiteral("  ") + value("DoormsDesc").toString().trimmed()).trimmed();
    });
    caption(d, 0, 17, QStringLiteral("Entry:"));
    Item entry;
    entry.kind = Item::Kind::RichText;
    entry.rect = QRectF(12, 17, w - 12, kRow);
    entry.pipeline = p;
    entry.text = QStringLiteral("LogEntry");
    entry.font = font(8);
    entry.stretch = true;
    // Changes the text only when the entry is blank; otherwise the field's own rich text is left
    // as it came.
    entry.onGetText = [value](QString &s) {
        if (value("LogEntry").toString().trimmed().isEmpty()) s = QStringLiteral("No entry is available.");
    };
    d.items.push_back(entry);
    rule(d, 23, w);
    d.height = 24;

    AddReportPageFooter(r.pageFooter, {.width = w, .row = kRow, .printedAt = 60, .printedWidth = 40, .userAt = 130, .userPoints = 8},
                        [](Band &b, double x, double y, const QString &t) { return caption(b, x, y, t); },
                        [this](QString &s) { s = FUserName; });
}

// Lays the report out anew each time, so a changed choice shows in the title, but does not read
// the entries again; that is left to Open.
plat::report::Document TRelatedOfficerLogReport::Run()
{
    Build();
    return rptJailLogEntries.run(plat::Clock::current().now());
}

void TRelatedOfficerLogReport::Print()
{
    // Recorded before the report is shown: if writing the record throws, no report appears.
    WriteLog();
    ShowReport(Run());
}
