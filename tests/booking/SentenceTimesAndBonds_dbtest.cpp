/*
 * Runs the sentencing updates and the bond totals against a database. Each test rewrites HMCASE
 * for the one stored booking, calls the code under test, then reads the result back from HOLDMARK
 * or takes it as a returned amount. The weekender and release tests share m_sentencing, and the
 * bond test passes the holdmark module to free functions. HOLDMARK is read and reset without a
 * WHERE clause, so the fixture must keep it at a single booking.
 */
#include "booking/HMBondTotals.h"
#include "booking/dmHoldmark.h"
#include "booking/dmSentencingNew.h"
#include "foundation/QvUniqueID.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;

namespace {

// A null that still carries the QDateTime type, so a missing time is bound as a null date-time and
// not as an untyped variant.
QVariant noSentenceTime() { return QVariant(QMetaType::fromType<QDateTime>()); }
QDateTime juneAt(int day, int hour = 0) { return QDateTime(QDate(2024, 6, day), QTime(hour, 0)); }

} // namespace

// Booking B24-0001 of P1 on 15 June 2024, 10:00.
class SentenceTimes : public HoldmarkSite {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the booking row and the sentencing module are built on
        // top of it.
        HoldmarkSite::SetUp();
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        m_sentencing = std::make_unique<TdtmSentencingNew>();
    }
    void TearDown() override
    {
        // Released before the base takes its site down, the reverse of SetUp. Left to the
        // destructor, the module would outlive TearDown.
        m_sentencing.reset();
        HoldmarkSite::TearDown();
    }
    // The defaults describe an active, uncancelled, incomplete full-time case. The tables fill the
    // fields by position, so {start, end, 1} is part-time and {start, end, 0, 0, 1, 1} is
    // cancelled; a field added in the middle shifts every row.
    struct Case {
        QVariant start, end;
        int partTime = 0, complete = 0, active = 1, cancel = 0;
    };
    // Replaces all cases, so rows of a table do not affect each other. Cases are numbered from 1
    // as CASE0001, CASE0002, and an invalid start or end is stored as null.
    void cases(const QList<Case> &list)
    {
        exec(QStringLiteral("DELETE FROM HMCASE"));
        int n = 0;
        for (const Case &c : list) {
            ++n;
            exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, CaseStartTime, CaseEndTime, CasePartTimeFlag, "
                                "CaseCompleteFlag, ACTIVE, CANCEL, UNIQUEKEY) VALUES ('B24-0001', 'P1', :N, :I, :S, :E, :P, :C, :A, :X, :K)"),
                 {{QStringLiteral("N"), QStringLiteral("CASE%1").arg(n, 4, 10, QChar(u'0'))},
                  {QStringLiteral("I"), n},
                  {QStringLiteral("S"), c.start.isValid() ? c.start : noSentenceTime()},
                  {QStringLiteral("E"), c.end.isValid() ? c.end : noSentenceTime()},
                  {QStringLiteral("P"), c.partTime},
                  {QStringLiteral("C"), c.complete},
                  {QStringLiteral("A"), c.active},
                  {QStringLiteral("X"), c.cancel},
                  {QStringLiteral("K"), GetUniqueID()}});
        }
    }
    // COALESCE makes a null flag read as 0, so the tests do not tell null from cleared.
    int weekender() { return scalar(QStringLiteral("SELECT COALESCE(WEEKENER, 0) FROM HOLDMARK")).toInt(); }
    QDateTime releaseTime()
    {
        return plat::Values::fromDb(scalar(QStringLiteral("SELECT InmateReleaseTime FROM HOLDMARK")), plat::DataType::DateTime).toDateTime();
    }

    std::unique_ptr<TdtmSentencingNew> m_sentencing;
};

// A weekender has a part-time case that has started and is not served yet.
TEST_F(SentenceTimes, WeekenderFollowsStartedIncompletePartTimeCases)
{
    struct Row {
        const char *what;
        QList<Case> cases;
        int expected;
    };
    // The dates are placed around 15 June 2024, 10:00: 14 June 18:00 has passed and 16 June 18:00
    // is still to come.
    const QList<Row> rows = {
        {"started yesterday", {{juneAt(14, 18), QVariant(), 1}}, 1},
        {"starts tomorrow", {{juneAt(16, 18), QVariant(), 1}}, 0},
        {"started, served", {{juneAt(14, 18), QVariant(), 1, 1}}, 0},
        {"full-time case", {{juneAt(14, 18), QVariant(), 0}}, 0},
        {"one of two", {{juneAt(16, 18), QVariant(), 1}, {juneAt(1, 18), QVariant(), 1}}, 1},
        {"no case", {}, 0},
    };
    for (const Row &r : rows) {
        cases(r.cases);
        // Starts from the opposite of the expected flag: a row expecting 1 begins at 0 and the
        // reverse. An update that writes nothing therefore fails the row.
        exec(QStringLiteral("UPDATE HOLDMARK SET WEEKENER = :W"), {{QStringLiteral("W"), 1 - r.expected}});
        m_sentencing->UpdateWeekenderStatus(QStringLiteral("B24-0001"));
        EXPECT_EQ(weekender(), r.expected) << r.what;
    }
}

// No release time while an active case has no end; otherwise the latest end.
TEST_F(SentenceTimes, ReleaseTimeIsTheLatestEndOnceEveryActiveCaseHasOne)
{
    struct Row {
        const char *what;
        QList<Case> cases;
        QDateTime expected;
    };
    // Two ended cases give the later of 20 June 09:00 and 25 June 17:00. In the cancelled and
    // closed rows the case without an end is left out, so 20 June 09:00 stands.
    const QList<Row> rows = {
        {"one active case without an end", {{juneAt(1), QVariant()}}, QDateTime()},
        {"an open case among ended ones", {{juneAt(1), juneAt(20, 9)}, {juneAt(1), QVariant()}}, QDateTime()},
        {"two ended cases", {{juneAt(1), juneAt(20, 9)}, {juneAt(1), juneAt(25, 17)}}, juneAt(25, 17)},
        {"a cancelled case without an end", {{juneAt(1), juneAt(20, 9)}, {juneAt(1), QVariant(), 0, 0, 1, 1}}, juneAt(20, 9)},
        {"a closed case without an end", {{juneAt(1), juneAt(20, 9)}, {juneAt(1), QVariant(), 0, 0, 0, 0}}, juneAt(20, 9)},
        {"no case", {}, QDateTime()},
    };
    for (const Row &r : rows) {
        cases(r.cases);
        // 30 June is expected by no row, so a time left over from before the call shows up, also
        // where the result must be empty.
        exec(QStringLiteral("UPDATE HOLDMARK SET InmateReleaseTime = :T"), {{QStringLiteral("T"), juneAt(30)}});
        m_sentencing->UpdateInmateReleaseTime(QStringLiteral("B24-0001"));
        EXPECT_EQ(releaseTime(), r.expected) << r.what;
    }
    // Through the weekender update too, with the case list opened on the booking.
    cases({{juneAt(1), juneAt(22, 8)}});
    m_sentencing->UpdateWeekenderStatus(QStringLiteral("B24-0001"));
    EXPECT_EQ(releaseTime(), juneAt(22, 8));
    // The query still holds the booking's single case after the call.
    EXPECT_EQ(m_sentencing->qryHMCase_SelectAll->recordCount(), 1);
}

// Exact totals from a table of bonds, flags, seals and cancellations.
TEST_F(SentenceTimes, BondTotalsAreExactOverUnsealedOpenCases)
{
    struct Bond {
        const char *vornid;
        const char *leo, *judge;
        int leoFlag, judgeFlag, seal, cancel;
    };
    // The combined total honours the flags: 100 + 250.50 + 0.10 + 9 = 359.60. The two separate
    // totals do not: the officer's is 100 + 0.10 + 7 = 107.10 and the judge's 250.50 + 40 + 9 =
    // 299.50. They add up to 406.60, which is more by the unflagged 7 and 40.
    const QList<Bond> bonds = {
        {"P1", "100", "250.5", 1, 1, 0, 0},   // both count
        {"P1", "0.10", "40", 1, 0, 0, 0},     // the judge bond is not set
        {"P1", "7", "9", 0, 1, 0, 0},         // the officer bond is not set
        {"P1", "1000", "1000", 1, 1, 1, 0},   // sealed
        {"P1", "2000", "2000", 1, 1, 0, 1},   // cancelled
        {"P2", "3000", "3000", 1, 1, 0, 0},   // another person
    };
    exec(QStringLiteral("DELETE FROM HMCASE"));
    int n = 0;
    for (const Bond &b : bonds) {
        ++n;
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, BONDLEOAMOUNT, BONDJUDGEAMOUNT, BONDLEO, BONDJUD, SEAL, "
                            "CANCEL, UNIQUEKEY) VALUES ('B24-0001', :V, :N, :I, :L, :J, :LF, :JF, :S, :X, :K)"),
             {{QStringLiteral("V"), QLatin1String(b.vornid)},
              {QStringLiteral("N"), QStringLiteral("CASE%1").arg(n)},
              {QStringLiteral("I"), n},
              {QStringLiteral("L"), QVariant::fromValue(plat::Money::parse(QLatin1String(b.leo)))},
              {QStringLiteral("J"), QVariant::fromValue(plat::Money::parse(QLatin1String(b.judge)))},
              {QStringLiteral("LF"), b.leoFlag},
              {QStringLiteral("JF"), b.judgeFlag},
              {QStringLiteral("S"), b.seal},
              {QStringLiteral("X"), b.cancel},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    TdtmHoldmark &m = module();
    const QString book = QStringLiteral("B24-0001"), person = QStringLiteral("P1");
    // The second pass must give the same figures, so nothing may accumulate between calls.
    for (int redraw = 0; redraw < 2; ++redraw) {
        EXPECT_EQ(CalculateBondTotal(m, book, person).toString(), QStringLiteral("359.60"));
        EXPECT_EQ(CalculateLEOBondTotal(m, book, person).toString(), QStringLiteral("107.10"));
        EXPECT_EQ(CalculateJUDGEBondTotal(m, book, person).toString(), QStringLiteral("299.50"));
    }
    // A person without cases gets a zero amount.
    EXPECT_EQ(CalculateBondTotal(m, book, QStringLiteral("P9")), plat::Money());
    EXPECT_TRUE(m.qryCalculateBonds->sql().isEmpty());
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}
