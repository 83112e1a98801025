// A visit log of 10,000 rows of the large site laid out by the banded report
// layer and written to PDF, beside Qt's PDF writer drawing the same texts at
// the same places on as many pages: the layer's overhead shows as the
// difference. The rows are read once, before the timing.

#include "foundation/QvConfigInfo.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/seam/ScriptedPrompt.h"
#include "reports/booking/fmHoldmarkReports.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace plat::report;

constexpr int kRows = 10000;
constexpr double kRow = 5, kHeader = 15, kFooter = 5, kMargin = 10;

struct Column {
    const char *field;
    double x, width;
    const char *format;
};
// x counts from the left margin, with 2 mm between columns. The last one ends at 195, just inside
// the 195.9 that two 10 mm margins leave of a Letter page. A null format means the value is shown
// as its plain text.
const Column kColumns[] = {{"TIMEIN", 0, 38, "M/d/yyyy h:mm AP"}, {"TIMEOUT", 40, 20, "h:mm AP"}, {"BOOTH", 62, 20, nullptr},
                           {"BOOKNO", 84, 25, nullptr},           {"ILNAME", 111, 30, nullptr},  {"VLNAME", 143, 30, nullptr},
                           {"VFNAME", 175, 20, nullptr}};

// Member order matters: destruction runs in reverse, so rows goes before the connection it uses,
// and db before its config. The folder takes both PDFs with it.
struct VisitLog {
    TQvConfigInfo config;
    TQvSQLDatabase db;
    plat::Dataset rows;
    QTemporaryDir dir;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops.
// The struct lives on the heap, so the addresses handed out while building stay valid when the
// pointer is returned.
VisitLog &visitLog()
{
    static std::unique_ptr<VisitLog> log = [] {
        auto made = std::make_unique<VisitLog>();
        made->db.SetQvConfigInfo(&made->config);
        made->db.SetProgramName(QStringLiteral("JAIL"));
        made->rows.setConnection(&made->db);
        made->rows.setReadOnly(true);
        made->rows.setSql(QStringLiteral("SELECT TIMEIN, TIMEOUT, BOOTH, BOOKNO, ILNAME, VLNAME, VFNAME FROM HMVSTLOG "
                                         "WHERE TIMEIN IS NOT NULL ORDER BY TIMEIN LIMIT %1").arg(kRows));
        made->rows.addField(QStringLiteral("TIMEIN"), plat::DataType::DateTime);
        made->rows.addField(QStringLiteral("TIMEOUT"), plat::DataType::DateTime);
        made->rows.open();
        return made;
    }();
    return *log;
}

void BM_VisitLogReport_Pdf(benchmark::State &state)
{
    VisitLog &log = visitLog();
    // The report and its cells keep the address of this pipeline, so it is declared first and
    // outlives them.
    Pipeline pipe(&log.rows);
    Report r;
    r.title = QStringLiteral("Visit Log");
    r.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    r.pipeline = &pipe;
    Item title = label({0, 0, 120, 8}, QStringLiteral("Visit Log"));
    title.font.setBold(true);
    // This assignment replaces the whole band, so it has to come before the column headings are
    // appended. They sit at 9 with height 5, ending at 14 of the header's 15.
    r.pageHeader = {kHeader, {title}};
    for (const Column &c : kColumns) {
        r.pageHeader.items.push_back(label({c.x, 9, c.width, kRow}, QLatin1String(c.field)));
        Item cell = field({c.x, 0, c.width, kRow}, &pipe, QLatin1String(c.field));
        if (c.format) cell.displayFormat = QLatin1String(c.format);
        r.detail.items.push_back(cell);
    }
    r.detail.height = kRow;
    r.pageFooter = {kFooter, {systemItem(Item::Kind::PageNofM, {140, 0, 55, kFooter}, Qt::AlignRight | Qt::AlignVCenter)}};
    const QString file = log.dir.filePath(QStringLiteral("layer.pdf"));
    size_t pages = 0;
    // Layout and PDF writing are both timed. The page count is copied out because the document is
    // gone after each pass.
    for (auto _ : state) {
        const Document doc = r.run();
        writePdf(doc, file);
        pages = doc.pages.size();
    }
    state.counters["rows"] = double(log.rows.recordCount());
    state.counters["pages"] = double(pages);
}

// The same texts and places drawn straight on Qt's PDF writer.
void BM_VisitLogQtPdfWriter_Reference(benchmark::State &state)
{
    VisitLog &log = visitLog();
    plat::Dataset &rows = log.rows;
    const QString file = log.dir.filePath(QStringLiteral("qt.pdf"));
    const double pageHeight = 279.4;
    // Truncated to whole rows: 239.4 / 5 = 47.88 gives 47.
    const int perPage = int((pageHeight - 2 * kMargin - kHeader - kFooter) / kRow);
    // Rounds up so that a part-filled last page counts: 10,000 rows give 10,046 / 47 = 213 pages,
    // the last holding 36 rows.
    const int pageCount = (rows.recordCount() + perPage - 1) / perPage;
    QList<int> index;
    // Field positions are looked up once, in kColumns order, so the drawing loop can use one
    // subscript for both lists.
    for (const Column &c : kColumns) index << rows.fieldByName(QLatin1String(c.field)).index();
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(600);
        // No page margins here: the coordinates below count from the paper's edge and add kMargin
        // themselves.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        // Declared after the writer, so it is destroyed first; that ends the painting inside the
        // timed pass.
        QPainter p(&writer);
        // Dots per millimetre: 600 / 25.4 is about 23.6, so the 10 mm margin is about 236 dots.
        const double f = writer.logicalDpiX() / 25.4;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        QFont bold = font;
        bold.setBold(true);
        auto text = [&](double x, double y, double w, double h, const QString &s, int flags) {
            p.drawText(QRectF(x * f, y * f, w * f, h * f), flags, s);
        };
        for (int page = 0; page < pageCount; ++page) {
            // The painter has already begun the first page; a new page there would leave a blank
            // one in front.
            if (page > 0) writer.newPage();
            p.setFont(bold);
            text(kMargin, kMargin, 120, 8, QStringLiteral("Visit Log"), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
            p.setFont(font);
            for (const Column &c : kColumns)
                text(kMargin + c.x, kMargin + 9, c.width, kRow, QLatin1String(c.field), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
            double y = kMargin + kHeader;
            for (int row = page * perPage; row < std::min(rows.recordCount(), (page + 1) * perPage); ++row, y += kRow)
                for (qsizetype c = 0; c < index.size(); ++c) {
                    const QVariant v = rows.valueAt(row, index[c]);
                    // A null time becomes an invalid date-time, whose text is empty, so the cell
                    // stays blank.
                    const QString s = kColumns[c].format ? v.toDateTime().toString(QLatin1String(kColumns[c].format)) : v.toString();
                    text(kMargin + kColumns[c].x, y, kColumns[c].width, kRow, s, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
                }
            text(kMargin + 140, pageHeight - kMargin - kFooter, 55, kFooter, QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount),
                 Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
        }
    }
    state.counters["rows"] = double(rows.recordCount());
    state.counters["pages"] = double(pageCount);
}

// VisitBench.cpp pairs these two by name in its summary, so a rename has to be made there too.
BENCHMARK(BM_VisitLogReport_Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitLogQtPdfWriter_Reference)->Unit(benchmark::kMillisecond);

} // namespace

// The active roster by name of the large site (every booking in jail, about
// 2,000) laid out by the booking listings' frame and written to PDF, beside a
// loop drawing the same pages' texts, boxes and lines straight on Qt's PDF
// writer. The rows are read once, before the timing; the loop draws the
// pages the listing made once, so it does none of the layout or the text
// handlers' work, which is what the difference shows.
namespace {

// Destroyed in reverse order: the holder goes before the rows its pipeline reads, and the scope
// before the prompt it was given.
struct Roster {
    TQvConfigInfo config;
    TQvSQLDatabase db;
    plat::Dataset rows;
    QTemporaryDir dir;
    plat::ScriptedPrompt prompt;
    std::unique_ptr<plat::PromptScope> scope;
    std::unique_ptr<TfrmHoldmarkReports> holder;
    Document made;
};

Roster &roster()
{
    static std::unique_ptr<Roster> r = [] {
        auto made = std::make_unique<Roster>();
        made->prompt.setAcknowledgeNotices(true);
        made->scope = std::make_unique<plat::PromptScope>(made->prompt);
        made->db.SetQvConfigInfo(&made->config);
        made->db.SetProgramName(QStringLiteral("JAIL"));
        made->rows.setConnection(&made->db);
        made->rows.setReadOnly(true);
        made->rows.setSql(QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, TITLE, CELLNO, CELLKEY, POD, DOB, TRUSTYSTATUS, CLASSCODE, "
                                         "WORKRELEASE, HOLD, RELDEMANDAGNCYDESC, BOOKDATE FROM HOLDMARK "
                                         "ORDER BY LNAME, FNAME, MNAME, BOOKNO"));
        made->rows.open();
        made->holder = std::make_unique<TfrmHoldmarkReports>();
        // The listing takes its rows from this pipeline, so the dataset is attached before the run
        // below.
        made->holder->ppHoldmark2.setDataset(&made->rows);
        made->holder->ListingCaption = QStringLiteral("Inmate Roster By Name");
        // One untimed run, kept as the pages the reference loop draws.
        made->made = made->holder->Run(made->holder->Listing(QStringLiteral("rptInmRoster")));
        return made;
    }();
    return *r;
}

void BM_RosterReport_Pdf(benchmark::State &state)
{
    Roster &r = roster();
    Report &listing = r.holder->Listing(QStringLiteral("rptInmRoster"));
    const QString file = r.dir.filePath(QStringLiteral("layer.pdf"));
    size_t pages = 0;
    for (auto _ : state) {
        // Runs the same listing that filled Roster::made, so both benchmarks cover the same pages.
        const Document doc = r.holder->Run(listing);
        writePdf(doc, file);
        pages = doc.pages.size();
    }
    state.counters["rows"] = double(r.rows.recordCount());
    state.counters["pages"] = double(pages);
}

// The listing's pages drawn item by item with plain painter calls.
void BM_RosterQtPdfWriter_Reference(benchmark::State &state)
{
    Roster &r = roster();
    const QString file = r.dir.filePath(QStringLiteral("qt.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(600);
        // Left unattached until the first page's size is set, since beginning to paint fixes that
        // page's layout.
        QPainter p;
        const double f = 600 / 25.4;
        auto mm = [f](const QRectF &rect) { return QRectF(rect.x() * f, rect.y() * f, rect.width() * f, rect.height() * f); };
        bool first = true;
        for (const Page &page : r.made.pages) {
            // Set ahead of begin or newPage, because a layout applies to the page started next.
            writer.setPageLayout(QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
            if (first) {
                p.begin(&writer);
                first = false;
            } else {
                writer.newPage();
            }
            for (const PageItem &item : page.items) {
                switch (item.kind) {
                case PageItem::Kind::Text:
                    p.setFont(item.font);
                    p.setPen(item.color);
                    p.drawText(mm(item.rect), item.flags, item.text);
                    break;
                case PageItem::Kind::Rect:
                    p.setPen(QPen(item.color, item.penWidth * f));
                    // Without a fill the brush is reset to none; otherwise the previous box's fill
                    // would carry over.
                    p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush());
                    p.drawRect(mm(item.rect));
                    break;
                case PageItem::Kind::Line:
                    p.setPen(QPen(item.color, item.penWidth * f));
                    // A line runs between opposite corners of its rectangle: zero height makes it
                    // horizontal, zero width vertical.
                    p.drawLine(mm(item.rect).topLeft(), mm(item.rect).bottomRight());
                    break;
                default:
                    break;
                }
            }
        }
        // Finishes the PDF within the timed pass, as writing it is part of the cost compared.
        p.end();
    }
    state.counters["rows"] = double(r.rows.recordCount());
    state.counters["pages"] = double(r.made.pages.size());
}

BENCHMARK(BM_RosterReport_Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterQtPdfWriter_Reference)->Unit(benchmark::kMillisecond);

} // namespace
