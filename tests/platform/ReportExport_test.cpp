#include "platform/db/Dataset.h"
#include "platform/report/DocumentExport.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "tests/platform/UiDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace plat::report;

namespace {

// Reads an exported file back with a reader of its own kind and prints what
// it found as JSON: the rows of cells in order and, where the kind has pages,
// how many. CSV and TSV through Python's csv module, HTML through its HTML
// parser, XML through ElementTree, rich text through unrtf (its HTML output).
const char *const kReader = R"py(
import csv, json, re, subprocess, sys
from html.parser import HTMLParser
import xml.etree.ElementTree as ET

class Tables(HTMLParser):
    def __init__(self):
        super().__init__()
        self.pages, self.rows, self.cell = 0, [], None
    def handle_starttag(self, tag, attrs):
        if tag == "table": self.pages += 1
        elif tag == "tr": self.rows.append([])
        elif tag == "td": self.cell = ""
    def handle_endtag(self, tag):
        if tag == "td": self.rows[-1].append(self.cell.strip()); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data

# unrtf's HTML: a paragraph ends in <br>, a tab is a run of blanks.
class Lines(HTMLParser):
    def __init__(self):
        super().__init__()
        self.lines = [""]
    def handle_starttag(self, tag, attrs):
        if tag == "br": self.lines.append("")
    def handle_data(self, data):
        self.lines[-1] += data

def read(kind, name):
    out = {"pages": None, "rows": []}
    if kind in ("csv", "tsv"):
        with open(name, newline="", encoding="utf-8") as f:
            out["rows"] = [r for r in csv.reader(f, delimiter="," if kind == "csv" else "\t")]
    elif kind == "html":
        p = Tables()
        with open(name, encoding="utf-8") as f: p.feed(f.read())
        out["pages"], out["rows"] = p.pages, p.rows
    elif kind == "xml":
        pages = ET.parse(name).getroot().findall("page")
        out["pages"] = len(pages)
        for page in pages:
            line, top = [], None
            for t in page.findall("text"):
                y = float(t.get("y"))
                if line and abs(y - top) > 1.5:
                    out["rows"].append(line)
                    line = []
                if not line: top = y
                line.append(t.text or "")
            if line: out["rows"].append(line)
    elif kind == "rtf":
        html = subprocess.run(["unrtf", "--html", name], capture_output=True, text=True, check=True).stdout
        p = Lines()
        p.feed(html[html.find("<body"):])
        for line in p.lines:
            cells = [c.strip() for c in re.split(r"[\xa0\s]{2,}", line.replace("\n", "  ")) if c.strip()]
            if cells: out["rows"].append(cells)
    return out

# Pairs of kind and file name; one answer each, in order.
print(json.dumps([read(sys.argv[i], sys.argv[i + 1]) for i in range(1, len(sys.argv), 2)]))
)py";

struct ReadBack {
    int pages = -1;
    QList<QStringList> rows;
    QString error;
};

// Each (kind, file) read back, in order; one reader process for all of them.
QList<ReadBack> readBack(const QList<std::pair<QString, QString>> &files)
{
    QStringList args{QStringLiteral("-c"), QString::fromUtf8(kReader)};
    for (const auto &[kind, file] : files) args << kind << file;
    QProcess p;
    p.start(QStringLiteral("python3"), args);
    QList<ReadBack> out(files.size());
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        for (ReadBack &r : out) r.error = QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    const QJsonArray all = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QJsonObject json = all.at(i).toObject();
        if (!json.value(QStringLiteral("pages")).isNull()) out[i].pages = json.value(QStringLiteral("pages")).toInt();
        for (const QJsonValue &row : json.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray()) cells << cell.toString();
            out[i].rows << cells;
        }
    }
    return out;
}

// Three pages: a heading on each, 120 visitors with their number and a
// remark holding the characters each kind must escape, and "Page n of 3".
Document threePages(plat::Dataset &rows, Pipeline &pipe)
{
    rows.addField(QStringLiteral("NAME"), plat::DataType::String);
    rows.addField(QStringLiteral("NO"), plat::DataType::Integer);
    rows.addField(QStringLiteral("REMARK"), plat::DataType::String);
    rows.createDataSet();
    for (int n = 1; n <= 120; ++n)
        rows.appendRecord({QStringLiteral("Visitor %1").arg(n, 3, 10, QChar(u'0')), n,
                           n == 7 ? QStringLiteral("says \"hi\", <b>&</b> {brace} \\ caf\u00e9") : QString()});
    pipe.setDataset(&rows);
    Report r;
    r.title = QStringLiteral("Visitor list");
    r.pipeline = &pipe;
    r.pageHeader = {10, {label({0, 0, 80, 8}, QStringLiteral("Visitor list"))}};
    r.detail = {5,
                {field({0, 0, 40, 5}, &pipe, QStringLiteral("NAME")), field({50, 0, 20, 5}, &pipe, QStringLiteral("NO")),
                 field({80, 0, 100, 5}, &pipe, QStringLiteral("REMARK"))}};
    r.pageFooter = {6, {systemItem(Item::Kind::PageNofM, {0, 0, 60, 6})}};
    return r.run();
}

} // namespace

// Every kind the engine writes besides PDF, text and .xlsx is read back by a
// reader of its own kind: the same rows in the same order, the cells where
// they belong, the escaped characters as they were, and the pages where the
// kind has pages.
TEST(ReportExport, EachKindReadsBackThroughAReaderOfItsOwn)
{
    plat::Dataset rows;
    Pipeline pipe;
    const Document doc = threePages(rows, pipe);
    ASSERT_EQ(doc.pages.size(), 3u);
    QTemporaryDir tmp;
    const struct {
        ExportFormat format;
        const char *file;
        const char *reader;
        int pages; // -1: the kind has none
    } cases[] = {
        {ExportFormat::Csv, "r.csv", "csv", -1},   {ExportFormat::TabSeparated, "r.tsv", "tsv", -1},
        {ExportFormat::Html32, "r.htm", "html", 3}, {ExportFormat::Html40, "r.html", "html", 3},
        {ExportFormat::Xml, "r.xml", "xml", 3},    {ExportFormat::Rtf, "r.rtf", "rtf", -1},
    };
    const QString remark = QStringLiteral("says \"hi\", <b>&</b> {brace} \\ caf\u00e9");
    QList<std::pair<QString, QString>> files;
    for (const auto &c : cases) {
        files.append({QLatin1String(c.reader), tmp.filePath(QLatin1String(c.file))});
        exportDocument(doc, files.last().second, c.format);
    }
    const QList<ReadBack> read = readBack(files);
    for (qsizetype i = 0; i < read.size(); ++i) {
        const auto &c = cases[i];
        const ReadBack &back = read[i];
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(back.error.isEmpty()) << back.error.toStdString();
        EXPECT_EQ(back.pages, c.pages);
        // The visitors' rows in order, each with its number (and the remark) beside the name.
        QList<QStringList> visitors;
        for (QStringList row : back.rows) {
            row.removeAll(QString());
            static const QRegularExpression numbered(QStringLiteral("^Visitor \\d{3}$"));
            if (!row.isEmpty() && numbered.match(row[0]).hasMatch()) visitors << row;
        }
        ASSERT_EQ(visitors.size(), 120);
        for (int n = 1; n <= 120; ++n) {
            const QStringList expected = n == 7 ? QStringList{QStringLiteral("Visitor 007"), QStringLiteral("7"), remark}
                                                : QStringList{QStringLiteral("Visitor %1").arg(n, 3, 10, QChar(u'0')), QString::number(n)};
            EXPECT_EQ(visitors[n - 1], expected) << n;
        }
        int headings = 0, footers = 0;
        for (QStringList row : back.rows) {
            row.removeAll(QString());
            headings += row == QStringList{QStringLiteral("Visitor list")};
            footers += row.join(u' ').startsWith(QStringLiteral("Page ")) && row.join(u' ').endsWith(QStringLiteral(" of 3"));
        }
        EXPECT_EQ(headings, 3);
        EXPECT_EQ(footers, 3);
    }
}

// The file's ending names its kind; an .xls or a Word name is refused by
// name, and nothing is written under it.
TEST(ReportExport, EndingsNameTheKindAndOlderOfficeNamesAreRefused)
{
    const struct {
        const char *file;
        std::optional<ExportFormat> format;
    } cases[] = {
        {"a.pdf", ExportFormat::Pdf},  {"a.TXT", ExportFormat::Text},  {"a.xlsx", ExportFormat::Xlsx},
        {"a.csv", ExportFormat::Csv},  {"a.tsv", ExportFormat::TabSeparated}, {"a.htm", ExportFormat::Html40},
        {"a.html", ExportFormat::Html40}, {"a.rtf", ExportFormat::Rtf}, {"a.xml", ExportFormat::Xml},
        {"a.xls", std::nullopt},        {"a.doc", std::nullopt},       {"a.odt", std::nullopt},
    };
    for (const auto &c : cases) {
        if (c.format) {
            EXPECT_EQ(exportFormatOfFile(QLatin1String(c.file)), *c.format) << c.file;
            continue;
        }
        EXPECT_THROW(exportFormatOfFile(QLatin1String(c.file)), ReportError) << c.file;
    }
    try {
        exportFormatOfFile(QStringLiteral("list.xls"));
    } catch (const ReportError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Spreadsheets are written as Excel workbooks (.xlsx); a .xls file cannot be written."));
    }
    QTemporaryDir tmp;
    EXPECT_THROW(plat::exportReport(Document{}, tmp.filePath(QStringLiteral("list.xls"))), ReportError);
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("list.xls"))));
}

// The preview's export offers the report's title in the officer's own folder,
// not the folder the program was started from, and a name typed without an
// ending, or with the ending of another kind, is written as the kind chosen.
TEST(ReportExport, ThePreviewOffersTheTitleAtHomeAndANameWithoutAnEndingTakesTheKindChosen)
{
    const QByteArray oldHome = qgetenv("HOME");
    plat::Dataset rows;
    Pipeline pipe;
    Document doc = threePages(rows, pipe);
    doc.title = QStringLiteral("Visit Log");
    plat::ReportPreview preview(doc);
    const struct {
        const char *typed; // nullptr: the name offered
        const char *kind;  // nullptr: the kind offered
        const char *written;
    } cases[] = {
        {nullptr, nullptr, "Visit Log.pdf"},
        {"monday", nullptr, "monday.pdf"},
        {"tuesday", "Comma-separated values (*.csv)", "tuesday.csv"},
        {nullptr, "Spreadsheet (*.xlsx)", "Visit Log.xlsx"},
        {"wednesday.txt", nullptr, "wednesday.txt"},
    };
    for (const auto &c : cases) {
        // A home of its own per case: no file of an earlier case is there to be
        // picked in the list while the name is typed.
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        QString offeredFolder;
        QString offeredName;
        uitest::onModal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            offeredFolder = dialog->directory().absolutePath();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(name && kinds);
            offeredName = name->text();
            if (c.kind) {
                // As an officer picks a kind: by the keyboard on the list of kinds.
                kinds->setFocus();
                for (int i = 0; i < kinds->count() && kinds->currentText() != QLatin1String(c.kind); ++i)
                    QTest::keyClick(kinds, Qt::Key_Down);
                ASSERT_EQ(kinds->currentText(), QLatin1String(c.kind));
            }
            if (c.typed) {
                name->clear();
                QTest::keyClicks(name, QLatin1String(c.typed));
            }
            QTest::keyClick(name, Qt::Key_Return);
        });
        preview.exportFile();
        EXPECT_EQ(offeredFolder, QDir(home.path()).absolutePath()) << c.written;
        EXPECT_EQ(offeredName, QStringLiteral("Visit Log.pdf")) << c.written;
        EXPECT_TRUE(QFile::exists(home.filePath(QLatin1String(c.written)))) << c.written;
    }
    qputenv("HOME", oldHome);
}
