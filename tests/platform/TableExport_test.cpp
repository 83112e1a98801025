/*
 * Checks how a TextTable is exported as HTML, quoted text, tab-separated text and an xlsx
 * workbook. The text formats are compared as strings, while workbooks are written to a temporary
 * folder and their XML parts read back out of the zip. The later tests add typed values and date
 * formats to the table and follow each cell from the sheet to its style to its format code. They
 * rely on the site's shown date formats, which are shared state that one test changes and sets
 * back.
 */
#include "platform/db/Value.h"
#include "platform/report/Page.h"
#include "platform/report/TableExport.h"
#include "tests/support/ZipText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The texts are chosen to trip each format: angle brackets and a ready-made entity for HTML,
// double quotes and a tab for the delimited texts, and a leading equals sign for the workbook.
const plat::TextTable kTable{QStringLiteral("Inmates <all>"),
                             {QStringLiteral("Last Name"), QStringLiteral("Cell No")},
                             {{QStringLiteral("O'Brien <b>&amp;"), QStringLiteral("A-1")},
                              {QStringLiteral("Say \"hi\"\tthere"), QStringLiteral("=SUM(A1:A2)")}}};

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison with the expected text. Opening without text mode keeps the \r\n line ends as
// written.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(TableExport, HtmlEscapesEveryText)
{
    const QString html = plat::tableToHtml(kTable);
    // The apostrophe may be written either way, both being valid HTML. The entity in the source
    // text is escaped once more, so &amp; becomes &amp;amp; and a browser shows the original
    // characters.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>O&#x27;Brien &lt;b&gt;&amp;amp;</td>")) ||
                html.contains(QStringLiteral("<td>O'Brien &lt;b&gt;&amp;amp;</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Inmates &lt;all&gt;</title>")));
    // The source text contains this tag, so finding it here would mean a text got through as
    // markup.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Last Name</th><th>Cell No</th>")));
    // Alternating rows.
    EXPECT_EQ(html.count(QStringLiteral("<tr style=")), 1);
}

TEST(TableExport, TextsQuoteTheirFields)
{
    // Here every field is quoted, headings included, inner quotes are doubled and lines end in
    // \r\n.
    EXPECT_EQ(plat::tableToText(kTable), QStringLiteral("\"Last Name\",\"Cell No\"\r\n"
                                                        "\"O'Brien <b>&amp;\",\"A-1\"\r\n"
                                                        "\"Say \"\"hi\"\"\tthere\",\"=SUM(A1:A2)\"\r\n"));
    // The tab form quotes only where needed: of these fields just the one holding quotes and a tab
    // is wrapped, since a bare tab would split it into two columns. Lines end in \n alone.
    EXPECT_EQ(plat::tableToTabText(kTable), QStringLiteral("Last Name\tCell No\n"
                                                           "O'Brien <b>&amp;\tA-1\n"
                                                           "\"Say \"\"hi\"\"\tthere\"\t=SUM(A1:A2)\n"));
}

TEST(TableExport, WritesFilesThatReadBack)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("list.txt"));
    plat::writeTableText(kTable, text);
    EXPECT_EQ(readAll(text), plat::tableToText(kTable));

    const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
    plat::writeTableXlsx(kTable, xlsx);
    // Text cells of a workbook hold an index into this shared list, so the words are looked for
    // here and the cell structure in the sheet.
    const QString strings = testsupport::zipText(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    const QString sheet = testsupport::zipText(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Stops here if the sheet could not be read, because the check for an absent formula would
    // pass on empty text.
    ASSERT_FALSE(sheet.isEmpty());
    for (const char *s : {"Last Name", "Cell No", "O'Brien &lt;b&gt;&amp;amp;", "A-1", "=SUM(A1:A2)"})
        EXPECT_TRUE(strings.contains(QLatin1String(s))) << s;
    // Three rows of string cells; the text that looks like a formula is no formula.
    EXPECT_EQ(sheet.count(QRegularExpression(QStringLiteral("<row "))), 3);
    EXPECT_FALSE(sheet.contains(QStringLiteral("<f>")));

    // The parent folder does not exist, and the writer must report that rather than create it or
    // fail silently.
    EXPECT_THROW(plat::writeTableHtml(kTable, dir.filePath(QStringLiteral("missing/folder/list.html"))), plat::report::ReportError);
}

} // namespace

namespace {

// The number format a cell of the sheet carries: its style's format code
// ("0.00" also when the spreadsheet knows it by its built-in number 2).
QString cellFormat(const QString &styles, const QString &sheet, const QString &cell)
{
    // The s attribute is an index into the cellXfs list, not a format number. A cell without it
    // has no style of its own and is reported as "none".
    const QRegularExpressionMatch c = QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]* s=\"(\\d+)\"").arg(cell)).match(sheet);
    if (!c.hasMatch()) return QStringLiteral("none");
    // Cut down to the cellXfs block first: cellStyleXfs holds xf elements as well, and counting
    // those would shift the index.
    const QString xfs = styles.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<xf [^>]*numFmtId=\"(\\d+)\"")).globalMatch(xfs);
    QStringList ids;
    while (it.hasNext()) ids << it.next().captured(1);
    // An index beyond the list yields an empty id instead of an error, and the result is then
    // "builtin " with nothing after it, which matches no expected format.
    const QString id = ids.value(c.captured(1).toInt());
    const QRegularExpressionMatch code = QRegularExpression(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id)).match(styles);
    if (code.hasMatch()) return code.captured(1);
    return id == u"2" ? QStringLiteral("0.00") : QStringLiteral("builtin ") + id;
}

} // namespace

// A workbook sums and sorts what the list showed: numbers are numbers,
// dates are dates shown in the list's format, texts (codes with leading
// zeros, masked cells, a text that looks like a number) stay texts.
TEST(TableExport, WorkbookCellsKeepTheirKinds)
{
    // The rows hold the texts as the list shows them; values and dateFormats are set separately
    // below and must line up with the same columns.
    plat::TextTable table{QStringLiteral("Inmates"),
                          {QStringLiteral("Booking No"), QStringLiteral("Bond"), QStringLiteral("Charges"), QStringLiteral("Booked"),
                           QStringLiteral("Released"), QStringLiteral("SSN")},
                          {{QStringLiteral("00123"), QStringLiteral("1234.50"), QStringLiteral("3"), QStringLiteral("03/05/2024"),
                            QStringLiteral("3/5/2024 2:30 PM"), QStringLiteral("***")}}};
    // An empty QVariant marks a cell that has no typed value, so its shown text is written. That
    // keeps the zeros of 00123 and the masked SSN.
    table.values = {{QVariant(), QVariant::fromValue(plat::Money::fromCents(123450)), 3, QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                     QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QVariant()}};
    // Only Booked names a format. Released has none and falls back to the site's short date and
    // time formats.
    table.dateFormats = {QString(), QString(), QString(), QStringLiteral("MM/dd/yyyy"), QString(), QString()};
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("inmates.xlsx"));
    plat::writeTableXlsx(table, xlsx);
    const QString sheet = testsupport::zipText(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString styles = testsupport::zipText(xlsx, QStringLiteral("xl/styles.xml"));
    const QString strings = testsupport::zipText(xlsx, QStringLiteral("xl/sharedStrings.xml"));

    struct Case {
        const char *cell;
        // Text cells match any digits, because the stored number is just a position in the shared
        // strings. Dates are stored as day numbers: March 5, 2024 is 45356, and 14:30 adds 14.5 /
        // 24 = 0.604166.
        const char *value; // a pattern of the stored value
        bool text;
        const char *format;
    };
    const Case cases[] = {
        {"A2", "\\d+", true, "none"},
        {"B2", "1234\\.5", false, "0.00"},
        {"C2", "3", false, "none"},
        {"D2", "45356", false, "mm/dd/yyyy"},
        {"E2", "45356\\.604166\\d*", false, "m/d/yyyy h:mm AM/PM"},
        {"F2", "\\d+", true, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        // The first group catches the cell's remaining attributes, where t="s" marks a shared
        // string; the second catches the stored value.
        const QRegularExpression stored(QStringLiteral("<c r=\"%1\"([^>]*)><v>(%2)</v></c>").arg(QLatin1String(c.cell), QLatin1String(c.value)));
        const QRegularExpressionMatch m = stored.match(sheet);
        ASSERT_TRUE(m.hasMatch()) << sheet.toStdString();
        EXPECT_EQ(m.captured(1).contains(QStringLiteral("t=\"s\"")), c.text);
        EXPECT_EQ(cellFormat(styles, sheet, QLatin1String(c.cell)), QLatin1String(c.format));
    }
    for (const char *s : {"00123", "***", "Booking No"}) EXPECT_TRUE(strings.contains(QLatin1String(s))) << s;
    // The shown text 1234.50 must not appear among the strings, since the cell stores 1234.5 and
    // its format supplies the last zero.
    EXPECT_FALSE(strings.contains(QStringLiteral("1234.50"))) << "the bond is a number, not a text";
}

// The list's date-time formats in the spreadsheet's words.
TEST(TableExport, DateFormatsReadAsTheListShowsThem)
{
    // Case separates month from minute in Qt (MM against mm), while the spreadsheet writes both as
    // mm. Milliseconds turn from zzz into 000, either case of the AP marker into AM/PM, and single
    // quotes around literal words into double quotes.
    const std::pair<const char *, const char *> cases[] = {
        {"MM/dd/yyyy", "mm/dd/yyyy"},
        {"M/d/yyyy h:mm AP", "m/d/yyyy h:mm AM/PM"},
        {"HH:mm", "hh:mm"},
        {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-mm-dd hh:mm:ss.000"},
        {"dd MMM yyyy 'at' h:mm ap", "dd mmm yyyy \"at\" h:mm AM/PM"},
    };
    for (const auto &[qt, sheet] : cases) EXPECT_EQ(plat::spreadsheetDateFormat(QLatin1String(qt)), QLatin1String(sheet)) << qt;
}

// A time alone (on 1899-12-30) shows in the list as a time, whatever the
// column's format, and so it does in the workbook; a date without a format
// of its own takes the site's short formats, as the list shows it.
TEST(TableExport, WorkbookTimesAloneShowAsTimes)
{
    // The day part is the marker for a time alone. It counts as day 0 in the workbook, so just the
    // fraction is stored: 16:09 is 16.15 / 24 = 0.6729166.
    const QDateTime time(plat::Values::timeOnlyDay(), QTime(16, 9));
    plat::TextTable table{QStringLiteral("Visits"),
                          {QStringLiteral("Plain"), QStringLiteral("Dated"), QStringLiteral("Timed"), QStringLiteral("Day"),
                           QStringLiteral("Day and time")},
                          {{QStringLiteral("16.09"), QStringLiteral("16.09"), QStringLiteral("16:09"), QStringLiteral("05.03.2024"),
                            QStringLiteral("05.03.2024 14.30")}}};
    // The same time stands under three column formats: none, date with time, and time only. The
    // last two columns have no format, one value at midnight and one at 14:30.
    table.values = {{time, time, time, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(14, 30))}};
    table.dateFormats = {QString(), QStringLiteral("M/d/yyyy h:mm AP"), QStringLiteral("HH:mm"), QString(), QString()};
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("visits.xlsx"));
    // Dots instead of slashes and colons make the site's formats distinguishable from the columns'
    // own. They have to be in place before the workbook is written, because the writer takes them
    // up then.
    plat::Values::setShownFormats(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH.mm"));
    plat::writeTableXlsx(table, xlsx);
    // Puts back the formats that the Released column of the earlier workbook test expects, so the
    // order of the tests does not matter.
    plat::Values::setShownFormats(QStringLiteral("M/d/yyyy"), QStringLiteral("h:mm AP"));
    const QString sheet = testsupport::zipText(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString styles = testsupport::zipText(xlsx, QStringLiteral("xl/styles.xml"));

    // B drops its column's date format for the site's time format, while C keeps its own, which is
    // already a time. D is at midnight and shows the date alone; E joins the site's date and time
    // formats with a blank.
    const struct {
        const char *cell;
        const char *value;
        const char *format;
    } cases[] = {
        {"A2", "0\\.6729166\\d*", "hh.mm"},
        {"B2", "0\\.6729166\\d*", "hh.mm"},
        {"C2", "0\\.6729166\\d*", "hh:mm"},
        {"D2", "45356", "dd.mm.yyyy"},
        {"E2", "45356\\.604166\\d*", "dd.mm.yyyy hh.mm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const QRegularExpression stored(QStringLiteral("<c r=\"%1\"[^>]*><v>%2</v></c>").arg(QLatin1String(c.cell), QLatin1String(c.value)));
        EXPECT_TRUE(stored.match(sheet).hasMatch()) << sheet.toStdString();
        EXPECT_EQ(cellFormat(styles, sheet, QLatin1String(c.cell)), QLatin1String(c.format));
    }
}
