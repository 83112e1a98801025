#include "platform/report/Page.h"
#include "platform/report/TableExport.h"
#include "tests/support/ZipText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const plat::TextTable kTable{QStringLiteral("Inmates <all>"),
                             {QStringLiteral("Last Name"), QStringLiteral("Cell No")},
                             {{QStringLiteral("O'Brien <b>&amp;"), QStringLiteral("A-1")},
                              {QStringLiteral("Say \"hi\"\tthere"), QStringLiteral("=SUM(A1:A2)")}}};

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(TableExport, HtmlEscapesEveryText)
{
    const QString html = plat::tableToHtml(kTable);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>O&#x27;Brien &lt;b&gt;&amp;amp;</td>")) ||
                html.contains(QStringLiteral("<td>O'Brien &lt;b&gt;&amp;amp;</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Inmates &lt;all&gt;</title>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Last Name</th><th>Cell No</th>")));
    // Alternating rows.
    EXPECT_EQ(html.count(QStringLiteral("<tr style=")), 1);
}

TEST(TableExport, TextsQuoteTheirFields)
{
    EXPECT_EQ(plat::tableToText(kTable), QStringLiteral("\"Last Name\",\"Cell No\"\r\n"
                                                        "\"O'Brien <b>&amp;\",\"A-1\"\r\n"
                                                        "\"Say \"\"hi\"\"\tthere\",\"=SUM(A1:A2)\"\r\n"));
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
    const QString strings = testsupport::zipText(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    const QString sheet = testsupport::zipText(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    for (const char *s : {"Last Name", "Cell No", "O'Brien &lt;b&gt;&amp;amp;", "A-1", "=SUM(A1:A2)"})
        EXPECT_TRUE(strings.contains(QLatin1String(s))) << s;
    // Three rows of string cells; the text that looks like a formula is no formula.
    EXPECT_EQ(sheet.count(QRegularExpression(QStringLiteral("<row "))), 3);
    EXPECT_FALSE(sheet.contains(QStringLiteral("<f>")));

    EXPECT_THROW(plat::writeTableHtml(kTable, dir.filePath(QStringLiteral("missing/folder/list.html"))), plat::report::ReportError);
}

} // namespace
