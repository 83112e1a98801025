/*
 * Checks two helpers for signed reports: one merges sub-report parameters into the main list, the
 * other builds the export file name.
 */
#include "devices/utSignedReport.h"

#include <gtest/gtest.h>

TEST(SignedReport, SubReportParametersAreAppendedEmpty)
{
    struct Case {
        QString names;
        QVariant values;
        QString sub;
        QString mergedNames;
        QStringList mergedValues;
        int original;
    };
    // Names are split at either separator and come back joined by semicolons. A lone string counts
    // as one value, and an added name gets an empty value, so names and values stay equal in
    // number: A and B plus S1 and S2 give four.
    const QList<Case> cases{
        {QStringLiteral("A;B"), QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("S1;S2"),
         QStringLiteral("A;B;S1;S2"), {QStringLiteral("a"), QStringLiteral("b"), QString(), QString()}, 2},
        {QStringLiteral("RecNo"), QStringLiteral("v"), QStringLiteral("S1,S2"), QStringLiteral("RecNo;S1;S2"),
         {QStringLiteral("v"), QString(), QString()}, 1},
        {QStringLiteral("A,B"), QStringList{QStringLiteral("a"), QStringLiteral("b")}, QString(), QStringLiteral("A;B"),
         {QStringLiteral("a"), QStringLiteral("b")}, 2},
    };
    for (const Case &c : cases) {
        const TSignedReportParams m = MergeSubReportParams(c.names, c.values, c.sub);
        EXPECT_EQ(m.names, c.mergedNames);
        EXPECT_EQ(m.values, c.mergedValues) << c.names.toStdString();
        // The original count is also the index at which the appended parameters begin.
        EXPECT_EQ(m.originalCount, c.original);
        EXPECT_EQ(m.newCount, c.mergedValues.size());
    }
}

TEST(SignedReport, ExportNamesStayInsideTheirFolder)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    // Outer blanks and slashes are removed, inner dots kept. A name of dots alone leaves an empty
    // stem, so the result starts with the blank before Signed. The stamp pads its parts to two
    // digits: 14:07:09 ends it as 140709.
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("Medical"), QStringLiteral("Medical Signed 260305140709.pdf")},
        {QStringLiteral("  Medical  "), QStringLiteral("Medical Signed 260305140709.pdf")},
        {QStringLiteral("../../etc/x"), QStringLiteral("....etcx Signed 260305140709.pdf")},
        {QStringLiteral(".."), QStringLiteral(" Signed 260305140709.pdf")},
    };
    for (const auto &[name, expected] : cases) EXPECT_EQ(SignedExportFileName(name, eftPDF, at), expected);
    EXPECT_TRUE(SignedExportFileName(QStringLiteral("M"), eftRTF, at).endsWith(QLatin1String(".rtf")));
    // A workbook is named as what it is.
    EXPECT_TRUE(SignedExportFileName(QStringLiteral("M"), eftXLS, at).endsWith(QLatin1String(".xlsx")));
}
