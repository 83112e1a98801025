#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/report/Code128.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "tests/support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace plat::report;
using testsupport::kPointsPerMm;

namespace {

// An in-memory table of the given columns and rows.
std::unique_ptr<plat::Dataset> table(const QList<std::pair<QString, plat::DataType>> &columns, const QList<QVariantList> &rows)
{
    auto ds = std::make_unique<plat::Dataset>();
    for (const auto &[name, type] : columns) ds->addField(name, type);
    ds->createDataSet();
    for (const QVariantList &r : rows) ds->appendRecord(r);
    return ds;
}

class ReportPdf : public ::testing::Test {
protected:
    QString pdf(Report &report, const QString &name = QStringLiteral("report.pdf"))
    {
        const QString file = m_dir.filePath(name);
        writePdf(report.run(), file);
        return file;
    }
    QTemporaryDir m_dir;
};

// Units A, B and C of 25, 30 and 40 visitors on Letter pages with 5 mm
// rows: B does not fit below A but fits on a page, and so does C below B.
TEST_F(ReportPdf, GroupedListingCountsPagesAndKeepsGroupsTogether)
{
    QList<QVariantList> rows;
    for (const auto &[unit, count] : {std::pair{"A", 25}, {"B", 30}, {"C", 40}})
        for (int n = 1; n <= count; ++n)
            rows << QVariantList{QString::fromLatin1(unit), QStringLiteral("%1-%2").arg(QLatin1String(unit)).arg(n, 2, 10, QChar(u'0'))};
    auto visitors = table({{QStringLiteral("UNIT"), plat::DataType::String}, {QStringLiteral("NAME"), plat::DataType::String}}, rows);
    Pipeline pipe(visitors.get());

    Report r;
    r.title = QStringLiteral("Visitors by unit");
    r.pipeline = &pipe;
    r.titleBand = {8, {label({0, 0, 100, 8}, QStringLiteral("Visitors by unit"))}};
    r.pageHeader = {6, {label({100, 0, 30, 6}, QStringLiteral("Rows here:")), variableItem({130, 0, 10, 6}, QStringLiteral("OnPage"))}};
    r.pageFooter = {6, {systemItem(Item::Kind::PageNofM, {0, 0, 60, 6})}};
    r.variables = {
        {QStringLiteral("OnPage"), Variable::Calc::Count, {}, {}, Variable::Reset::Page, {}, true},
        {QStringLiteral("InUnit"), Variable::Calc::Count, {}, {}, Variable::Reset::Group, QStringLiteral("UNIT")},
        {QStringLiteral("UnitTotal"), Variable::Calc::Count, {}, {}, Variable::Reset::Group, QStringLiteral("UNIT"), true},
        {QStringLiteral("All"), Variable::Calc::Count},
    };
    Group unit;
    unit.field = QStringLiteral("UNIT");
    unit.keepTogether = true;
    Item unitName = field({20, 0, 20, 5}, &pipe, QStringLiteral("UNIT"));
    unitName.onGetText = [](QString &t) { t = QStringLiteral("Unit ") + t; };
    unit.header = {5, {unitName, variableItem({40, 0, 30, 5}, QStringLiteral("UnitTotal"))}};
    unit.footer = {5, {label({20, 0, 30, 5}, QStringLiteral("Count:")), variableItem({50, 0, 20, 5}, QStringLiteral("InUnit")),
                       field({75, 0, 20, 5}, &pipe, QStringLiteral("UNIT"))}};
    r.groups = {unit};
    r.detail = {5, {variableItem({0, 0, 10, 5}, QStringLiteral("InUnit")), field({20, 0, 40, 5}, &pipe, QStringLiteral("NAME"))}};
    r.summary = {5, {label({20, 0, 30, 5}, QStringLiteral("Total:")), variableItem({50, 0, 20, 5}, QStringLiteral("All"))}};

    const QStringList pages = testsupport::pdfPages(pdf(r));
    ASSERT_EQ(pages.size(), 3);
    const QStringList units{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QList<int> counts{25, 30, 40};
    static const QRegularExpression detail(QStringLiteral(R"(^\s*(\d+)\s+([ABC])-(\d\d)\s*$)"));
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QString &text = pages[p];
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
        // The page's row count, known in its header from the first pass.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Rows here:\s+%1\n)").arg(counts[p]))));
        // Each unit has a page of its own, its total known in its header.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Unit %1\s+%2\n)").arg(units[p]).arg(counts[p]))));
        // The footer's fields are its own group's, not the next one's.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(R"(Count:\s+%1\s+%2\n)").arg(counts[p]).arg(units[p]))));
        int rowsHere = 0;
        for (const QString &line : text.split(u'\n')) {
            const auto m = detail.match(line);
            if (!m.hasMatch()) continue;
            ++rowsHere;
            EXPECT_EQ(m.captured(2), units[p]);
            // The running count restarts with each unit.
            EXPECT_EQ(m.captured(1).toInt(), m.captured(3).toInt()) << line.toStdString();
        }
        EXPECT_EQ(rowsHere, counts[p]);
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Visitors by unit")));
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral(R"(Total:\s+95\n)"))));
}

// Each inmate row prints its own visits below it through a sub-report
// linked on the booking number; an inmate without visits prints none.
TEST_F(ReportPdf, SubReportPrintsEachMastersOwnRows)
{
    auto inmates = table({{QStringLiteral("BOOKNO"), plat::DataType::String}, {QStringLiteral("NAME"), plat::DataType::String}},
                         {{QStringLiteral("B1"), QStringLiteral("Inmate1")},
                          {QStringLiteral("B2"), QStringLiteral("Inmate2")},
                          {QStringLiteral("B3"), QStringLiteral("Inmate3")}});
    auto visits = table({{QStringLiteral("BOOKNO"), plat::DataType::String}, {QStringLiteral("VISITOR"), plat::DataType::String}},
                        {{QStringLiteral("B3"), QStringLiteral("Visitor3a")},
                         {QStringLiteral("B1"), QStringLiteral("Visitor1a")},
                         {QStringLiteral("B3"), QStringLiteral("Visitor3b")},
                         {QStringLiteral("B1"), QStringLiteral("Visitor1b")}});
    Pipeline master(inmates.get()), detail(visits.get());
    detail.setMaster(&master, QStringLiteral("BOOKNO"));

    Report sub;
    sub.pipeline = &detail;
    sub.detail = {5, {field({10, 0, 40, 5}, &detail, QStringLiteral("VISITOR"))}};
    sub.variables = {{QStringLiteral("Visits"), Variable::Calc::Count}};
    sub.summary = {5, {label({10, 0, 20, 5}, QStringLiteral("Visits:")), variableItem({30, 0, 10, 5}, QStringLiteral("Visits"))}};
    Report r;
    r.pipeline = &master;
    r.detail = {5, {field({0, 0, 40, 5}, &master, QStringLiteral("NAME"))}, {&sub}};

    QStringList lines;
    for (const QString &l : testsupport::pdfPages(pdf(r)).join(QString()).split(u'\n'))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    EXPECT_EQ(lines, QStringList({"Inmate1", "Visitor1a", "Visitor1b", "Visits: 2", "Inmate2", "Visits: 0", "Inmate3",
                                  "Visitor3a", "Visitor3b", "Visits: 2"}));
}

// Twelve labels five across: rows of five, five and two, in order.
TEST_F(ReportPdf, ColumnsFillAcrossThenDown)
{
    QList<QVariantList> rows;
    for (int n = 1; n <= 12; ++n) rows << QVariantList{QStringLiteral("L%1").arg(n, 2, 10, QChar(u'0'))};
    auto labels = table({{QStringLiteral("TAG"), plat::DataType::String}}, rows);
    Pipeline pipe(labels.get());
    Report r;
    r.pipeline = &pipe;
    r.columns = 5;
    r.detail = {10, {field({0, 0, 30, 10}, &pipe, QStringLiteral("TAG"))}};
    r.summary = {5, {label({0, 0, 30, 5}, QStringLiteral("End"))}};

    QStringList lines;
    for (const QString &l : testsupport::pdfPages(pdf(r)).join(QString()).split(u'\n'))
        if (!l.trimmed().isEmpty()) lines << l.simplified();
    EXPECT_EQ(lines, QStringList({"L01 L02 L03 L04 L05", "L06 L07 L08 L09 L10", "L11 L12", "End"}));
}

// A memo grows with a long text and pushes the next row down; an empty
// (null) one keeps its band at its own height.
TEST_F(ReportPdf, MemoStretchesOnlyWithText)
{
    const QString longText = QStringLiteral("word ").repeated(60).trimmed();
    auto notes = table({{QStringLiteral("KEY"), plat::DataType::String}, {QStringLiteral("NOTE"), plat::DataType::String}},
                       {{QStringLiteral("Row1"), QVariant()}, {QStringLiteral("Row2"), longText}, {QStringLiteral("Row3"), QVariant()},
                        {QStringLiteral("Row4"), QStringLiteral("short")}});
    Pipeline pipe(notes.get());
    Report r;
    r.pipeline = &pipe;
    r.detail = {6, {field({0, 0, 20, 6}, &pipe, QStringLiteral("KEY"), Qt::AlignLeft | Qt::AlignTop),
                    memo({30, 0, 40, 6}, &pipe, QStringLiteral("NOTE"))}};

    const testsupport::PdfLayout layout = testsupport::pdfLayout(pdf(r));
    auto top = [&](const char *word) {
        const auto found = layout.find(QLatin1String(word));
        return found.isEmpty() ? -1.0 : found.first().y / kPointsPerMm;
    };
    EXPECT_NEAR(top("Row2") - top("Row1"), 6.0, 0.2);   // the null memo did not stretch
    EXPECT_GT(top("Row3") - top("Row2"), 20.0);         // 60 words over 40 mm take many lines
    EXPECT_NEAR(top("Row4") - top("Row3"), 6.0, 0.2);
}

// A date-time prints in its item's format, or in the site's short date and
// time formats without one; a time-only value (on 1899-12-30) prints as a
// time whatever its format, unless the format shows times alone.
TEST_F(ReportPdf, DateTimesPrintAsTheSiteShowsThem)
{
    const QDate timeDay(1899, 12, 30);
    auto visits = table({{QStringLiteral("AT"), plat::DataType::DateTime}},
                        {{QDateTime(timeDay, QTime(16, 9))}, {QDateTime(QDate(2026, 12, 17), QTime(15, 39))}});
    Pipeline pipe(visits.get());
    Report r;
    r.pipeline = &pipe;
    Item dated = field({50, 0, 45, 6}, &pipe, QStringLiteral("AT"));
    dated.displayFormat = QStringLiteral("M/d/yyyy h:mm AP");
    Item timed = field({100, 0, 30, 6}, &pipe, QStringLiteral("AT"));
    timed.displayFormat = QStringLiteral("hh:mm 'and' ss");
    r.detail = {6, {field({0, 0, 45, 6}, &pipe, QStringLiteral("AT")), dated, timed}};
    auto printed = [&] {
        QStringList lines;
        for (const QString &l : testsupport::pdfPages(pdf(r)).join(QString()).split(u'\n'))
            if (!l.trimmed().isEmpty()) lines << l.simplified();
        return lines;
    };
    EXPECT_EQ(printed(), QStringList({"4:09 PM 4:09 PM 16:09 and 00", "12/17/2026 3:39 PM 12/17/2026 3:39 PM 15:39 and 00"}));

    plat::Values::setShownFormats(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm"));
    const QStringList site = printed();
    plat::Values::setShownFormats(QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm AP"));
    EXPECT_EQ(site, QStringList({"16:09 16:09 16:09 and 00", "17.12.2026 15:39 12/17/2026 3:39 PM 15:39 and 00"}));
}

// Asked to, a memo breaks a word too long for its width where it reaches the
// edge, and only that word: the others still wrap between words, and the
// band grows to hold every line.
TEST_F(ReportPdf, MemoBreaksOnlyAWordTooLongForItsWidth)
{
    const QString passes = QStringLiteral("4827319056").repeated(4); // about 80 mm
    const QString note = QStringLiteral("Pass numbers of the visit: ") + passes + QStringLiteral(" then the booth.");
    auto notes = table({{QStringLiteral("KEY"), plat::DataType::String}, {QStringLiteral("NOTE"), plat::DataType::String}},
                       {{QStringLiteral("Row1"), note}, {QStringLiteral("Row2"), QVariant()}});
    Pipeline pipe(notes.get());
    Report r;
    r.pipeline = &pipe;
    Item breaking = memo({30, 0, 30, 6}, &pipe, QStringLiteral("NOTE"));
    breaking.breakLongWords = true;
    r.detail = {6, {field({0, 0, 20, 6}, &pipe, QStringLiteral("KEY"), Qt::AlignLeft | Qt::AlignTop), breaking}};

    const QString file = pdf(r);
    const QStringList cut = testsupport::cutWords(file, 10);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    const testsupport::PdfLayout layout = testsupport::pdfLayout(file);
    QList<testsupport::PdfWord> memoWords;
    for (const testsupport::PdfWord &w : layout.words)
        if (w.x > 39 * kPointsPerMm) memoWords << w;
    std::sort(memoWords.begin(), memoWords.end(), [](const auto &a, const auto &b) { return a.y < b.y - 1 || (a.y < b.y + 1 && a.x < b.x); });
    QString printed;
    for (const testsupport::PdfWord &w : memoWords) printed += w.text;
    EXPECT_EQ(printed, QString(note).remove(u' '));
    for (const char *word : {"Pass", "numbers", "visit:", "then", "booth."}) EXPECT_EQ(layout.find(QLatin1String(word)).size(), 1) << word;
    ASSERT_FALSE(memoWords.isEmpty());
    const auto next = layout.find(QStringLiteral("Row2"));
    ASSERT_EQ(next.size(), 1);
    EXPECT_GT(next.first().y, memoWords.last().bottom - 0.5);
}

// Reports name their font and scripts/setup installs it with every face they
// print in. Without one, a report is laid out in fontconfig's fallback family
// or a slanted copy of the upright face, and measures differently from every
// other machine's.
TEST(ReportFonts, EveryFaceReportsPrintInIsTheNamedFamilysOwn)
{
    const QString family = Item::defaultFont().family();
    ASSERT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString() << " is not installed: reports fall back to "
                                                  << QFontInfo(Item::defaultFont()).family().toStdString();
    const QStringList styles = QFontDatabase::styles(family);
    for (const bool bold : {false, true}) {
        for (const bool italic : {false, true}) {
            SCOPED_TRACE(std::string(bold ? "bold " : "") + (italic ? "italic" : "upright"));
            QFont font = fontOf(9, bold);
            font.setItalic(italic);
            EXPECT_EQ(QFontInfo(font).family(), family);
            // DejaVu's slanted faces are oblique ones: either slant counts.
            EXPECT_TRUE(std::any_of(styles.begin(), styles.end(), [&](const QString &style) {
                const QFont face = QFontDatabase::font(family, style, 9);
                return face.bold() == bold && (face.style() != QFont::StyleNormal) == italic;
            })) << "no face of its own among: " << styles.join(QStringLiteral(", ")).toStdString();
        }
    }
}

// Rich text prints its fonts at their point sizes, as plain text does: twenty
// lines of 9 points take what twenty plain lines take, on the page and in
// the PDF, whatever the screen's resolution. A hidden item prints nothing and
// does not stretch its band.
TEST_F(ReportPdf, RichTextAtItsPointSizeAndHiddenItems)
{
    QFont font = Item::defaultFont();
    font.setPointSizeF(9);
    QStringList lines;
    for (int i = 1; i <= 20; ++i) lines << QStringLiteral("Line%1").arg(i);
    Item rich = memo({0, 0, 150, 5}, nullptr, QString());
    rich.kind = Item::Kind::RichText;
    rich.text = lines.join(QStringLiteral("<br>"));
    rich.font = font;
    Item hidden = memo({0, 0, 150, 5}, nullptr, QString());
    hidden.text = QStringLiteral("hidden ").repeated(400);
    hidden.visible = false;
    Report r;
    r.titleBand = {5, {rich, hidden, label({0, 2, 20, 5}, QStringLiteral("After"))}};
    r.summary = {5, {label({0, 0, 20, 5}, QStringLiteral("Below"))}};

    const Document doc = r.run();
    ASSERT_EQ(doc.pages.size(), 1u);
    // 20 lines of 9 points at about 1.2 times their size: some 76 mm, not a third more.
    const double lineMm = 9 * 25.4 / 72.0;
    double height = 0;
    for (const PageItem &i : doc.pages[0].items)
        if (i.kind == PageItem::Kind::RichText) height = i.rect.height();
    EXPECT_GT(height, 20 * lineMm);
    EXPECT_LT(height, 20 * lineMm * 1.3);
    for (const PageItem &i : doc.pages[0].items) EXPECT_FALSE(i.text.contains(QStringLiteral("hidden"))) << "a hidden item printed";

    const testsupport::PdfLayout layout = testsupport::pdfLayout(pdf(r));
    const auto first = layout.find(QStringLiteral("Line1")), last = layout.find(QStringLiteral("Line20")),
               below = layout.find(QStringLiteral("Below"));
    ASSERT_FALSE(first.isEmpty() || last.isEmpty() || below.isEmpty());
    EXPECT_NEAR((last.first().y - first.first().y) / kPointsPerMm, height * 19 / 20, 3);
    // The band grew with the rich text only.
    EXPECT_NEAR(below.first().y / kPointsPerMm - 10, height, 3);
}

// A card of 144.78 x 76.2 mm comes out at that size, with its bar code,
// check box and picture drawn.
TEST_F(ReportPdf, CustomPageSizeAndDrawnItems)
{
    Report r;
    r.pageSize = QSizeF(144.78, 76.2);
    r.margins = QMarginsF(5, 5, 5, 5);
    Item bars;
    bars.kind = Item::Kind::Barcode;
    bars.rect = {0, 10, 60, 12};
    bars.text = QStringLiteral("BK000123");
    Item box;
    box.kind = Item::Kind::CheckBox;
    box.rect = {70, 10, 4, 4};
    box.checked = true;
    QImage photo(40, 50, QImage::Format_RGB32);
    photo.fill(Qt::darkGray);
    Item picture;
    picture.kind = Item::Kind::Picture;
    picture.rect = {100, 0, 30, 40};
    picture.picture = photo;
    Item rich;
    rich.kind = Item::Kind::RichText;
    rich.rect = {0, 30, 80, 5};
    rich.text = QStringLiteral("<b>Bold</b> and <i>plain</i>");
    r.titleBand = {60, {label({0, 0, 60, 6}, QStringLiteral("INMATE CARD")), bars, box, picture, rich}};

    const Document doc = r.run();
    ASSERT_EQ(doc.pages.size(), 1u);
    int barCount = 0, lines = 0, images = 0;
    for (const PageItem &i : doc.pages[0].items) {
        if (i.kind == PageItem::Kind::Bars) {
            barCount = int(i.bars.size());
            // The symbol spans its box.
            EXPECT_NEAR(i.bars.front().left(), 5.0, 1e-6);
            EXPECT_NEAR(i.bars.back().right(), 65.0, 1e-6);
        }
        lines += i.kind == PageItem::Kind::Line;
        images += i.kind == PageItem::Kind::Image && !i.image.isNull();
    }
    // Start B, "B", "K", shift to set C, "00", "01", "23", check: 3 bars
    // each; the stop has 4.
    EXPECT_EQ(barCount, 8 * 3 + 4);
    EXPECT_EQ(lines, 2); // the check mark
    EXPECT_EQ(images, 1);

    const QString file = m_dir.filePath(QStringLiteral("card.pdf"));
    writePdf(doc, file);
    const testsupport::PdfLayout layout = testsupport::pdfLayout(file);
    ASSERT_EQ(layout.pageSizes.size(), 1);
    EXPECT_NEAR(layout.pageSizes[0].width() / kPointsPerMm, 144.78, 0.05);
    EXPECT_NEAR(layout.pageSizes[0].height() / kPointsPerMm, 76.2, 0.05);
    EXPECT_FALSE(layout.find(QStringLiteral("Bold")).isEmpty());
}

TEST(Code128, UncodableTextGivesNoBars)
{
    EXPECT_TRUE(code128Bars(QString(), QRectF(0, 0, 50, 10)).empty());
    EXPECT_FALSE(code128Bars(QStringLiteral("A1"), QRectF(0, 0, 50, 10)).empty());
}

// Text and spreadsheet exports carry the lines of the pages; an unknown
// ending is refused.
TEST_F(ReportPdf, ExportsByFileEnding)
{
    auto rows = table({{QStringLiteral("A"), plat::DataType::String}, {QStringLiteral("B"), plat::DataType::Integer}},
                      {{QStringLiteral("one"), 1}, {QStringLiteral("two"), 2}});
    Pipeline pipe(rows.get());
    Report r;
    r.pipeline = &pipe;
    r.detail = {5, {field({0, 0, 30, 5}, &pipe, QStringLiteral("A")), field({40, 0, 30, 5}, &pipe, QStringLiteral("B"))}};
    const Document doc = r.run();
    EXPECT_EQ(documentText(doc), QStringLiteral("one 1\ntwo 2\n"));
    const QString xlsx = m_dir.filePath(QStringLiteral("r.xlsx"));
    plat::exportReport(doc, xlsx);
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "PK"); // a zip package
    EXPECT_THROW(plat::exportReport(doc, m_dir.filePath(QStringLiteral("r.doc"))), ReportError);
}

// The preview is modal and maximised and pages through the report.
TEST(ReportPreview, ShowsModalMaximisedAndPages)
{
    Report r;
    r.titleBand = {300, {label({0, 0, 50, 5}, QStringLiteral("Tall"))}};
    r.summary = {5, {label({0, 0, 50, 5}, QStringLiteral("End"))}};
    const Document doc = r.run();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<plat::ReportPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        seen = w->isModal() && (w->windowState() & Qt::WindowMaximized) && w->pageCount() == 2;
        w->findChild<QPushButton *>(QStringLiteral("btnNext"))->click();
        EXPECT_EQ(w->pageIndex(), 1);
        w->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    });
    plat::ReportPreview::preview(doc);
    EXPECT_TRUE(seen);
}

} // namespace
