// The printed suicide screening results of the demo site's filled booking.

#include "custody/screening/SuicideResults.h"
#include "custody/screening/SuicideTest.h"
#include "foundation/QvDateTimeFormats.h"
#include "tests/support/DemoPrintSite.h"

#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace {

using DemoSuicidePrint = testsupport::DemoBookingPrintSite;

// The booking's points test prints its booking, times and officer, every
// question with its comment (or that there is none) and points, and the score
// beside the range of the test taken.
TEST_F(DemoSuicidePrint, TheResultsShowTheTestsAnswersWhole)
{
    ASSERT_FALSE(show(false).isEmpty());
    TdtmHoldmark &m = *m_holdmark;
    // The query has no ORDER BY and only its first row is read, so the test relies on the booking
    // having a single screening.
    QSqlQuery test = m_jail.exec(QStringLiteral("SELECT SURVEYDATE, SURVEYTIMESTART, SUIC_ID FROM HMSUISUM WHERE BOOKNO = :B"),
                                 {{QStringLiteral("B"), m_bookNo}});
    ASSERT_TRUE(test.next());
    // These three variables are declared outside the test and tell the results which screening is
    // current. They are set before TSuicideResults is created and opened, and CurrentTestId is
    // used again below to find the score range.
    CurrentTestDate = plat::Values::fromDb(test.value(0), plat::DataType::DateTime).toDateTime();
    CurrentTestStartTime = plat::Values::fromDb(test.value(1), plat::DataType::DateTime).toDateTime();
    CurrentTestId = test.value(2);
    TSuicideResults results(m);
    results.Open();
    // The totals are read while the results are still open, and compared with the booking's stored
    // answer rows.
    ASSERT_EQ(results.Totals().Questions, count(QStringLiteral("SELECT COUNT(*) FROM HMSURRES WHERE BOOKNO = :B"),
                                                {{QStringLiteral("B"), m_bookNo}}));
    results.Print();
    results.Close();
    const QStringList pages = printedPages();
    ASSERT_FALSE(pages.isEmpty());

    expectShown(pages, values(QStringLiteral("HMSUISUM"), {QStringLiteral("BOOKNO"), QStringLiteral("VORNID")}), "suicide results");
    expectShown(pages, values(QStringLiteral("HOLDMARK"), {QStringLiteral("LNAME"), QStringLiteral("FNAME")}), "suicide results");
    // EmpMast is searched by personnel number, not by booking, so the officer is reached through
    // the screening's COMPLETEDBYNO.
    expectShown(pages, values(QStringLiteral("EmpMast"), {QStringLiteral("LNAME"), QStringLiteral("FNAME")},
                              QStringLiteral("PERNO IN (SELECT COMPLETEDBYNO FROM HMSUISUM WHERE BOOKNO = :B)")),
                "suicide results");
    expectShown(pages, moments(QStringLiteral("HMSUISUM"), {QStringLiteral("SURVEYDATE")}, QvDateTimeFormats::ShortDate()), "suicide results");
    expectShown(pages, moments(QStringLiteral("HMSUISUM"), {QStringLiteral("SURVEYTIMESTART"), QStringLiteral("SURVEYTIMEEND")},
                               QStringLiteral("h:mm:ss AP")),
                "suicide results");
    expectShown(pages, values(QStringLiteral("HMSURRES"), {QStringLiteral("QUESTDESC")}), "suicide results");
    // NULL comments are left out here because they have no text of their own to find; the loop
    // below expects "No Comment Entered." for them.
    expectShown(pages, values(QStringLiteral("HMSURRES"), {QStringLiteral("COMMENTS")}, QStringLiteral("BOOKNO = :B AND COMMENTS IS NOT NULL")),
                "suicide results");
    QStringList texts{GetAgencyInfo(QStringLiteral("NAME")).trimmed(), QStringLiteral("Suicide Test - Based On Points"), m.xsHMUserName};
    // Each answer's points in the order asked, and "No Comment Entered." where there is none.
    QSqlQuery answers = m_jail.exec(QStringLiteral("SELECT POINTS, COMMENTS FROM HMSURRES WHERE BOOKNO = :B ORDER BY QUESTION"),
                                    {{QStringLiteral("B"), m_bookNo}});
    // Counts the answers as they are read. Being raised before use, it numbers them from 1, and
    // after the loop it is the expected total.
    int questions = 0;
    while (answers.next()) {
        // The number printed is the position in QUESTION order, not the stored QUESTION value: a
        // third row worth 2 points gives "Question 3" and "Point Value: 2".
        texts << QStringLiteral("Question %1").arg(++questions) << QStringLiteral("Point Value: %1").arg(answers.value(0).toInt());
        if (answers.value(1).isNull()) texts << QStringLiteral("No Comment Entered.");
    }
    // Only rows with ANSWER = 1 score, though every row's points are listed above. With points 1,
    // 1 and 2 and the second row not answered 1, the score is 3, not 4.
    const int score = count(QStringLiteral("SELECT SUM(POINTS) FROM HMSURRES WHERE BOOKNO = :B AND ANSWER = 1"), {{QStringLiteral("B"), m_bookNo}});
    QSqlQuery range = m_jail.exec(QStringLiteral("SELECT LOW_RANGE, HIGH_RANGE FROM CFGSUICTEST WHERE SUIC_ID = :S"),
                                  {{QStringLiteral("S"), CurrentTestId}});
    ASSERT_TRUE(range.next());
    // Each arg() fills the lowest numbered marker left, so score, low and high must stay in this
    // order.
    texts << QStringLiteral("Total Questions: %1").arg(questions)
          << QStringLiteral("Score: %1. Scores with the range of %2 to %3 indicate Suicidal Tendencies")
                 .arg(score)
                 .arg(range.value(0).toInt())
                 .arg(range.value(1).toInt());
    // The site's closing text.
    const QString closing = QTextDocumentFragment::fromHtml(dtmJAILCFG->GetCustomReportText(TSuicideResults::kCustomTextKey)).toPlainText();
    // An empty closing text would make the search for it on the pages meaningless, so the site
    // must have one.
    EXPECT_FALSE(closing.trimmed().isEmpty());
    texts << closing;
    expectShown(pages, texts, "suicide results");
}

} // namespace
