#include "custody/screening/SuicideTest.h"

#include "platform/db/Value.h"

#include <gtest/gtest.h>

namespace {

QVariant none() { return QVariant(QMetaType::fromType<QString>()); }

} // namespace

// How one answer is scored, by the kind of test and the question.
TEST(SuicideTest, ScoringOfOneAnswer)
{
    struct Case {
        const char *what;
        bool testHighRisk, testPoints, questionHighRisk;
        QVariant lowPoints, configured;
        bool answer;
        bool highRisk, correct;
        QVariant points;
    };
    const QList<Case> cases{
        // Points tests store the question's points for either answer; a question without points does not count.
        {"points, Yes", false, true, false, 3, none(), true, false, true, 3},
        {"points, No keeps the points", false, true, false, 3, none(), false, false, true, 3},
        {"points, a question of 0 points", false, true, false, 0, none(), true, false, false, 0},
        {"points, no points configured", false, true, false, QVariant(), none(), true, false, false, QVariant()},
        {"points, a high-risk mark is not copied", false, true, true, 2, none(), true, false, true, 2},
        // High-risk tests: the question's mark, triggered by its configured answer (Yes when none).
        {"high risk, no configured answer, Yes", true, false, true, 5, none(), true, true, true, QVariant()},
        {"high risk, no configured answer, No", true, false, true, 5, QString(), false, true, false, QVariant()},
        {"high risk, triggered by No", true, false, true, QVariant(), QStringLiteral("No"), false, true, true, QVariant()},
        {"high risk, configured No, answered Yes", true, false, true, QVariant(), QStringLiteral(" no "), true, true, false, QVariant()},
        {"high risk, configured Y", true, false, true, QVariant(), QStringLiteral("y"), true, true, true, QVariant()},
        {"high risk, configured 0", true, false, true, QVariant(), QStringLiteral("0"), false, true, true, QVariant()},
        {"high risk, an answer that names neither counts as none", true, false, true, QVariant(), QStringLiteral("maybe"), true, true,
         true, QVariant()},
        {"high risk test, an ordinary question", true, false, false, QVariant(), none(), true, false, false, QVariant()},
        // The high-risk rule decides when a test carries both flags, as the results do.
        {"both flags: the high-risk rule", true, true, true, 4, none(), true, true, true, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto score = TSuicideTest::Score(c.testHighRisk, c.testPoints, c.questionHighRisk, c.lowPoints, c.configured, c.answer);
        ASSERT_TRUE(score.has_value());
        EXPECT_EQ(score->HighRisk, c.highRisk);
        EXPECT_EQ(score->Correct, c.correct);
        EXPECT_EQ(score->Points.isNull(), c.points.isNull());
        if (!c.points.isNull()) {
            EXPECT_EQ(score->Points.toInt(), c.points.toInt());
        }
    }
    // A test with neither flag stores no score.
    EXPECT_FALSE(TSuicideTest::Score(false, false, true, 3, QStringLiteral("Yes"), true).has_value());
}

// A test's day and start time: whole seconds on the time-only day, whatever the milliseconds.
TEST(SuicideTest, StartTimeIsCutToWholeSeconds)
{
    const QDateTime now(QDate(2024, 6, 15), QTime(23, 59, 59, 999));
    EXPECT_EQ(TSuicideTest::TestDay(now), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(TSuicideTest::TestTime(now), QDateTime(plat::Values::timeOnlyDay(), QTime(23, 59, 59)));
    EXPECT_EQ(TSuicideTest::TestTime(QDateTime(QDate(2024, 6, 15), QTime(10, 0, 0, 1))),
              TSuicideTest::TestTime(QDateTime(QDate(2023, 1, 2), QTime(10, 0, 0, 998))));
}
