/*
 * Prints the days an inmate worked within a date range, five dates to a line with their total. The
 * command asks for the range, checks that a booking is in hand, opens the work log for it and only
 * then makes the report object, whose constructor binds to that open log through a global
 * variable. The heading values are plain members that the caller fills between construction and
 * Print, and the layout's handlers read them while printing. Failures on the way are caught in the
 * dated PrintInmateDaysWorked and shown as a message.
 */
#include "reports/booking/fmInMateDaysWorked.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmDateTimeEntry.h"
#include "platform/db/DbError.h"
#include "platform/db/LongStatements.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/booking/dmInmateWrkLog.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

#include <memory>

using plat::report::Item;

namespace {

QFont daysFont(double Points, bool Bold = false)
{
    // Starts from the engine's default font, so the family follows it and only size and weight are
    // set here.
    QFont f = Item::defaultFont();
    f.setPointSizeF(Points);
    f.setBold(Bold);
    return f;
}

// A bold caption as wide as its text; answers where its value starts.
double daysCaption(plat::report::Band &Band, double X, double Y, const QString &Text)
{
    Item c = plat::report::label(QRectF(X, Y, 0, 5), Text);
    c.font = daysFont(9, true);
    // The font has to be set before this line, as the width is measured with it. A caption at 0
    // that measures 30 mm ends at 30, so the value starts at 31.5.
    c.rect.setWidth(plat::report::textWidth(c.font, Text));
    Band.items.push_back(c);
    return c.rect.right() + 1.5;
}

// The label starts empty; GetText supplies its content when the item prints, not when the layout
// is built.
Item text(double X, double Y, double Width, std::function<void(QString &)> GetText)
{
    Item i = plat::report::label(QRectF(X, Y, Width, 5), QString());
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

} // namespace

TfrmInMateDaysWorked::TfrmInMateDaysWorked(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("frmInMateDaysWorked"));
    // The work-log module must already be in its variable when this object is made; otherwise the
    // pipeline is left without rows to print.
    if (dtmInmateWrkLog) ppHrsWrk.setDataset(dtmInmateWrkLog->qryWorkLog);
    if (dtmMastCfg) ppAgencyLogo.setDataset(dtmMastCfg->tblCFGLOGO);
    Build();
}

TfrmInMateDaysWorked::~TfrmInMateDaysWorked() = default;

// Meant to run once per object: it appends to the bands and variables without emptying them, so a
// second call would print every item twice.
void TfrmInMateDaysWorked::Build()
{
    plat::report::Report &r = ppDaysWorked;
    r.title = QStringLiteral("Total Days Worked");
    r.margins = QMarginsF(10, 10, 10, 12);
    r.pipeline = &ppHrsWrk;
    // Goes together with the division by 5 in the width of the day field below; changing one
    // without the other makes the dates overlap or leaves gaps.
    r.columns = 5;
    const double w = r.contentWidth();

    plat::report::Band &h = r.pageHeader;
    // Must cover the lowest item, the rule at 44, and so leaves 6 mm before the first row of
    // dates.
    h.height = 50;
    const QImage logo = HoldmarkReportTexts::AgencyLogo();
    for (Item &l : ReportLogoPair(QRectF(0, 0, 25, 19), w, logo)) h.items.push_back(std::move(l));
    // Starting at 30 with a width of w - 60 keeps 30 mm free on both sides, which clears the 25 mm
    // wide logo, and keeps the text centred on the page.
    Item agency = text(30, 0, w - 60, [this](QString &t) { ppDBText1GetText(t); });
    agency.font = daysFont(12, true);
    agency.alignment = Qt::AlignCenter;
    agency.rect.setHeight(6);
    h.items.push_back(agency);
    Item title = plat::report::label(QRectF(30, 7, w - 60, 6), QStringLiteral("Total Days Worked"), Qt::AlignCenter);
    title.font = daysFont(11, true);
    h.items.push_back(title);
    // The lambda holds this object and reads ppName at print time, which is why the caller can set
    // the name after the constructor has built the layout. The other heading values work the same
    // way.
    Item name = text(30, 14, w - 60, [this](QString &t) { t = ppName; });
    name.font = daysFont(10, true);
    name.alignment = Qt::AlignCenter;
    h.items.push_back(name);
    double x = daysCaption(h, 0, 23, QStringLiteral("Book Number:"));
    // The value fills what the caption leaves of its column: if x comes back as 31.5, it is 34.5
    // mm wide and ends at 66, 2 mm before the MNI caption at 68.
    h.items.push_back(text(x, 23, 66 - x, [this](QString &t) { t = ppBookNo; }));
    x = daysCaption(h, 68, 23, QStringLiteral("MNI:"));
    h.items.push_back(text(x, 23, 130 - x, [this](QString &t) { t = ppInsNo; }));
    x = daysCaption(h, 132, 23, QStringLiteral("Cell No:"));
    h.items.push_back(text(x, 23, w - x, [this](QString &t) { t = ppCellNo; }));
    x = daysCaption(h, 0, 29, QStringLiteral("Trusty Status:"));
    h.items.push_back(text(x, 29, 66 - x, [this](QString &t) { t = pplblCategory; }));
    x = daysCaption(h, 68, 29, QStringLiteral("Trusty Status Desc:"));
    h.items.push_back(text(x, 29, w - x, [this](QString &t) { t = pplblDescription; }));
    h.items.push_back(rule(36, w));
    Item heading = plat::report::label(QRectF(0, 38, w, 5), QStringLiteral("Days Worked"));
    heading.font = daysFont(9, true);
    h.items.push_back(heading);
    h.items.push_back(rule(44, w));

    // One day per place, five places to a line.
    plat::report::Band &d = r.detail;
    d.height = 5.5;
    // Each place is a fifth of the content width less a 2 mm gap: with w at 190, places are 38 mm
    // apart and a date gets 36.
    Item day = plat::report::field(QRectF(0, 0, w / 5 - 2, 5), &ppHrsWrk, QStringLiteral("WORKLOGDATE"));
    day.displayFormat = QvDateTimeFormats::ShortDate();
    d.items.push_back(day);

    // No column is named, so this counts rows, not distinct dates. The summary item finds the
    // variable by the text "DaysWorked", which must stay the same in both places.
    plat::report::Variable count;
    count.name = QStringLiteral("DaysWorked");
    count.calc = plat::report::Variable::Calc::Count;
    r.variables.push_back(count);
    plat::report::Band &s = r.summary;
    s.height = 10;
    s.items.push_back(rule(1, w));
    x = daysCaption(s, 0, 3, QStringLiteral("Total Days Worked:"));
    Item total = plat::report::variableItem(QRectF(x, 3, 20, 5), QStringLiteral("DaysWorked"), Qt::AlignLeft | Qt::AlignVCenter);
    total.font = daysFont(9, true);
    s.items.push_back(total);

    plat::report::Band &f = r.pageFooter;
    f.height = 7;
    f.items.push_back(rule(0.5, w));
    x = daysCaption(f, 0, 1.5, QStringLiteral("User Name:"));
    f.items.push_back(text(x, 1.5, 90 - x, [this](QString &t) { t = ppUserName; }));
    x = daysCaption(f, 100, 1.5, QStringLiteral("Printed On:"));
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(x, 1.5, w - x, 5));
    printed.displayFormat = QvDateTimeFormats::ShortDateTime();
    f.items.push_back(printed);
}

void TfrmInMateDaysWorked::ppDBText1GetText(QString &Text) { Text = GetAgencyInfo(QStringLiteral("NAME")).trimmed(); }

plat::report::Document TfrmInMateDaysWorked::Run()
{
    FGuard.StartPrint();
    return ppDaysWorked.run(plat::Clock::current().now());
}

void TfrmInMateDaysWorked::Print() { ShowReport(Run()); }

// ---------------------------------------------------------------- the record window's command

namespace {

// The work-log module of the print, kept in its variable for the print's
// length and freed at its end, however it ends.
struct TWorkLogForPrint {
    // The member is made before the constructor's body runs, so the global variable is set only
    // once the module is complete.
    std::unique_ptr<TdtmInmateWrkLog> module = std::make_unique<TdtmInmateWrkLog>();
    TWorkLogForPrint() { dtmInmateWrkLog = module.get(); }
    // The body runs before the members are destroyed: the query is closed and the global cleared
    // while the module still exists, and the module is freed after that.
    ~TWorkLogForPrint()
    {
        if (module) hmsupport::closeQuietly(module->qryWorkLog);
        dtmInmateWrkLog = nullptr;
    }
};

// A missing column and a blank value both come back as empty text, so callers cannot tell them
// apart.
QString fieldText(const plat::Dataset &Row, const char *Field)
{
    const plat::Field *f = Row.findField(QLatin1String(Field));
    return f ? f->asString().trimmed() : QString();
}

void printDaysWorked(const QDate &StartDate, const QDate &EndDate)
{
    TdtmHoldmark &m = OpenHoldmark();
    // The order matters: the pointer is tested before it is used, and the dataset is asked for
    // rows only once it is known to be open.
    if (!m.xsJailDataSourceInUse || !m.xsJailDataSourceInUse->isActive() || m.xsJailDataSourceInUse->isEmpty())
        throw plat::DbError(QStringLiteral("No booking is in hand."));
    const plat::Dataset &booking = *m.xsJailDataSourceInUse;
    const QString bookNo = fieldText(booking, "BOOKNO");
    const QString status = fieldText(booking, "TRUSTYSTATUS");

    // These guards need names, since an unnamed temporary would end at its semicolon. They are
    // released in reverse order, so the work log is closed before the allowance for long
    // statements and the busy cursor end.
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    TWorkLogForPrint workLog;
    workLog.module->OpenWorkLog(bookNo, StartDate, EndDate);
    if (workLog.module->qryWorkLog->isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("No work days found for Book Number ") + bookNo);
        return;
    }
    // The status's description; the list stays on the row it was on.
    QString description;
    // The description stays empty when the configuration module is absent or the booking has no
    // status. A status table opened here is left open for later use.
    if (dtmJAILCFG && !status.isEmpty()) {
        plat::Dataset &statuses = *dtmJAILCFG->qryCFGTRUSTYSTATUS;
        if (!statuses.isActive()) statuses.open();
        description = statuses.lookup(QStringLiteral("TRUSTY_STATUS"), {status}, QStringLiteral("TRUSTY_STATUS_DESC")).toString();
    }
    // Declared after workLog for two reasons: its constructor takes the query from the global that
    // workLog sets, and it is destroyed first, so its pipeline never outlasts the query.
    TfrmInMateDaysWorked report;
    report.ppBookNo = bookNo;
    report.ppName = fieldText(booking, "LNAME") + QStringLiteral(", ") + fieldText(booking, "FNAME") + u' ' + fieldText(booking, "MNAME");
    report.ppInsNo = fieldText(booking, "VORNID");
    report.ppCellNo = fieldText(booking, "CELLNO");
    report.ppUserName = m.xsHMUserName;
    report.pplblCategory = status;
    report.pplblDescription = description;
    report.Print();
}

} // namespace

void PrintInmateDaysWorked(const QDate &StartDate, const QDate &EndDate)
{
    try {
        printDaysWorked(StartDate, EndDate);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()));
    }
}

void PrintInmateDaysWorked()
{
    QDate start, end;
    {
        // The inner block ends the dialog's life before the report starts, so the dates are copied
        // out to start and end.
        TfrmDateTimeEntry dialog;
        frmDateTimeEntry = &dialog;
        dialog.SetDatesOnly(true);
        dialog.setWindowTitle(QStringLiteral("Select a Date Range"));
        const bool ok = dialog.exec() == QDialog::Accepted;
        // Cleared before the result is tested, so that neither the cancelled nor the accepted path
        // leaves the global pointing at a destroyed dialog.
        frmDateTimeEntry = nullptr;
        if (!ok) return;
        start = dialog.edtFromDate->value().date();
        end = dialog.edtToDate->value().date();
    }
    PrintInmateDaysWorked(start, end);
}
