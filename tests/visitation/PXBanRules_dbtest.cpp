/*
 * Runs the ban rules against a demo jail database and reads the outcome back with plain SQL, so
 * that the rules are not judged by their own queries alone. A person can have several HMVISIT rows
 * under one VVORNID, and Ban, SetTerms and Lift have to treat them as one and answer with the
 * number of rows they changed. BannedVisitorHistory holds the bans over time, each open as long as
 * Cleared is null. The database tests pick a person from the demo data, and those that check row
 * counts take the expected number from his rows beforehand.
 */
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/QvMSAccess.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/commands/PXBanRules.h"

#include "platform/db/DbError.h"

// The ban rules on the demo site of both engines: a ban tags every row of the
// person with one open history row, also when he is banned again; a lift
// closes every open row; a failure leaves everything as it was; only a ban
// that is permanent or not yet expired counts.
namespace {

using visittest::VisitSite;

using testsupport::p;

class BanRules : public VisitSite {
protected:
    // Takes the lowest VVORNID with at least two rows, so the choice is repeatable. With a single
    // row, a rule that changes just one of them would go unnoticed.
    QString personOnSeveralLists()
    {
        return text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE VVORNID IS NOT NULL GROUP BY VVORNID "
                                   "HAVING COUNT(*) >= 2 ORDER BY VVORNID LIMIT 1"));
    }
    // The condition is pasted into the SQL as it stands, and its values come in through the
    // parameters in more. V is set last and belongs to the person, so a condition must not use
    // that name for something else.
    int rowsOf(const QString &person, const QString &condition, const plat::ParamList &more = {})
    {
        plat::ParamList params = more;
        params.set(QStringLiteral("V"), person);
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :V AND ") + condition, params);
    }
    int openHistory(const QString &person)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND Cleared IS NULL"),
                     p(QStringLiteral("V"), person));
    }
    int history(const QString &person)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V"), p(QStringLiteral("V"), person));
    }
    // A new object for each call, so a later answer cannot rest on something an earlier object
    // kept.
    TPXBanRules rules() { return TPXBanRules(*visit().dbJail); }
};

TEST(BanRulesCount, OnlyAPermanentOrUnexpiredBanCounts)
{
    const QDateTime now(QDate(2024, 5, 16), QTime(10, 30));
    struct Case {
        const char *what;
        int status;
        bool permanent;
        QDateTime expired;
        bool counts;
        int effective;
    };
    // The moment of expiry still counts: a ban that expires exactly now holds, while one that
    // expired 60 seconds ago does not, and its status 2 reads as 1, allowed. The permanent flag
    // matters only with status 2, so the allowed row with the flag set stays 1.
    const QList<Case> cases{
        {"permanent, long expired", 2, true, now.addYears(-1), true, 2},
        {"permanent without expiry", 2, true, QDateTime(), true, 2},
        {"expires in a minute", 2, false, now.addSecs(60), true, 2},
        {"expires now", 2, false, now, true, 2},
        {"expired a minute ago", 2, false, now.addSecs(-60), false, 1},
        {"banned without an end", 2, false, QDateTime(), true, 2},
        {"allowed", 1, true, now.addDays(1), false, 1},
        {"disallowed", 0, false, now.addDays(1), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TPXBanRules::BanCountsNow(c.status, c.permanent, c.expired, now), c.counts);
        EXPECT_EQ(TPXBanRules::EffectiveStatus(c.status, c.permanent, c.expired, now), c.effective);
    }
}

// A permanent ban on every row, then a dated one: each leaves exactly one open
// history row, the earlier ban's row closed by the officer.
TEST_F(BanRules, BanTagsEveryRowWithOneOpenHistoryRow)
{
    const QString person = personOnSeveralLists();
    ASSERT_FALSE(person.isEmpty());
    const int rows = rowsOf(person, QStringLiteral("1 = 1"));
    // DATE is compared with midnight of the day, while Started in the history is compared with the
    // full time of madeAt().
    const QDateTime today(madeAt().date(), QTime(0, 0));

    EXPECT_EQ(rules().Ban(person, {true, {}}, QStringLiteral("CMORGAN"), QStringLiteral("1002")), rows);
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 1 AND DATE = :D AND USERNAME = 'CMORGAN'"),
                     p(QStringLiteral("D"), today)),
              rows);
    EXPECT_EQ(openHistory(person), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND Started = :S AND StartedBy = '1002'"),
                    {{QStringLiteral("V"), person}, {QStringLiteral("S"), madeAt()}}),
              1);
    ASSERT_TRUE(rules().CurrentBan(person));
    EXPECT_TRUE(rules().CurrentBan(person)->Permanent);

    const QDateTime until(madeAt().date().addDays(10), QTime(0, 0));
    EXPECT_EQ(rules().Ban(person, {false, until}, QStringLiteral("JDOE"), QStringLiteral("1001")), rows);
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 0 AND EXPIRED = :E AND USERNAME = 'JDOE'"),
                     p(QStringLiteral("E"), until)),
              rows);
    EXPECT_EQ(openHistory(person), 1);
    // The second ban closes the first one's history row under its own officer, 1001, and not under
    // 1002, who opened it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND ClearedBy = '1001'"),
                    p(QStringLiteral("V"), person)),
              1);
    ASSERT_TRUE(rules().CurrentBan(person));
    EXPECT_FALSE(rules().CurrentBan(person)->Permanent);
    EXPECT_EQ(rules().CurrentBan(person)->Expires, until);

    // New terms for the same ban: every row, the history untouched.
    const QDateTime later = until.addDays(5);
    const int historyRows = history(person);
    EXPECT_EQ(rules().SetTerms(person, {false, later}), rows);
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 0 AND EXPIRED = :E"), p(QStringLiteral("E"), later)), rows);
    EXPECT_EQ(rules().SetTerms(person, {true, {}}), rows);
    // The permanent terms came without a date, yet EXPIRED still holds the earlier one: SetTerms
    // leaves the column alone in that case.
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 1 AND EXPIRED = :E"), p(QStringLiteral("E"), later)), rows);
    EXPECT_EQ(openHistory(person), 1);
    EXPECT_EQ(history(person), historyRows);
}

// Of several ban rows a permanent one wins, else the latest expiry; rows whose
// ban ran out a minute ago do not count.
TEST_F(BanRules, CurrentBanReadsTheStrongestRowThatCounts)
{
    const QString person = personOnSeveralLists();
    const QStringList keys = column(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE VVORNID = :V ORDER BY UNIQUEKEY"),
                                    p(QStringLiteral("V"), person));
    ASSERT_GE(keys.size(), 2);
    // Writes a ban straight into one row, past the rules, so that the rows of one person can
    // differ, which Ban would not leave behind.
    auto set = [&](const QString &key, bool permanent, const QDateTime &expired) {
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, PERMANENTBAN = :P, EXPIRED = :E WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("P"), permanent ? 1 : 0}, {QStringLiteral("E"), expired}, {QStringLiteral("K"), key}});
    };
    set(keys[0], false, madeAt().addSecs(-60));
    set(keys[1], false, madeAt().addSecs(-120));
    // Both rows still have STATUS 2; their expired dates alone end the ban.
    EXPECT_FALSE(rules().CurrentBan(person));
    EXPECT_FALSE(rules().IsBanned(person));

    set(keys[0], false, madeAt().addDays(2));
    set(keys[1], false, madeAt().addDays(5));
    ASSERT_TRUE(rules().CurrentBan(person));
    EXPECT_EQ(rules().CurrentBan(person)->Expires, madeAt().addDays(5));

    set(keys[0], true, madeAt().addDays(-5));
    // The permanent row wins although its date lies five days back and the other row runs for five
    // days more.
    ASSERT_TRUE(rules().CurrentBan(person));
    EXPECT_TRUE(rules().CurrentBan(person)->Permanent);
}

// A lift closes every open history row (none or several) and allows every row.
TEST_F(BanRules, LiftClosesEveryOpenHistoryRow)
{
    const QString person = personOnSeveralLists();
    const int rows = rowsOf(person, QStringLiteral("1 = 1"));
    for (int open : {0, 1, 3}) {
        SCOPED_TRACE(open);
        // Each round starts from a banned person again, since the lift of the round before set the
        // rows to allowed and left closed history rows behind.
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, PERMANENTBAN = 1 WHERE VVORNID = :V"), p(QStringLiteral("V"), person));
        m_jail.exec(QStringLiteral("DELETE FROM BannedVisitorHistory WHERE VisitorMni = :V"), p(QStringLiteral("V"), person));
        for (int i = 0; i < open; ++i)
            m_jail.exec(QStringLiteral("INSERT INTO BannedVisitorHistory (UniqueKey, VisitorMni, Started, StartedBy) VALUES (:K, :V, :S, '1')"),
                        {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("V"), person}, {QStringLiteral("S"), madeAt().addDays(-i - 1)}});
        // Lift answers with the visit rows it allowed, not with the history rows it closed: with
        // three open bans the number is still rows.
        EXPECT_EQ(rules().Lift(person, QStringLiteral("Court order"), QStringLiteral("1002")), rows);
        EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 1 AND PERMANENTBAN = 0 AND EXPIRED IS NULL")), rows);
        EXPECT_EQ(openHistory(person), 0);
        // The count of closed rows equals that of the open ones, so with none open the lift must
        // not add a row with this reason.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND ClearedReason = 'Court order' "
                                       "AND ClearedBy = '1002' AND Cleared = :C"),
                        {{QStringLiteral("V"), person}, {QStringLiteral("C"), madeAt()}}),
                  open);
    }
}

// The history cannot be written: the ban throws and no row is tagged; inside a
// caller's transaction that rolls back, a lift leaves the ban as it was.
TEST_F(BanRules, AFailureLeavesEveryRowAsItWas)
{
    const QString person = personOnSeveralLists();
    const int rows = rowsOf(person, QStringLiteral("1 = 1"));
    const int banned = rowsOf(person, QStringLiteral("STATUS = 2"));
    // Renaming the table makes the history write fail inside Ban while the visit rows stay
    // writable. It gets its name back before the next ban, which needs it.
    m_jail.exec(QStringLiteral("ALTER TABLE BannedVisitorHistory RENAME TO BannedVisitorHistoryAway"));
    EXPECT_THROW(rules().Ban(person, {true, {}}, QStringLiteral("CMORGAN"), QStringLiteral("1002")), plat::DbError);
    m_jail.exec(QStringLiteral("ALTER TABLE BannedVisitorHistoryAway RENAME TO BannedVisitorHistory"));
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2")), banned);

    rules().Ban(person, {true, {}}, QStringLiteral("CMORGAN"), QStringLiteral("1002"));
    {
        // The lift has to join the caller's transaction: if it committed on its own, the rollback
        // could not bring the ban back.
        plat::Transaction outer(*visit().dbJail);
        rules().Lift(person, QStringLiteral("Court order"), QStringLiteral("1002"));
        outer.rollback();
    }
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 1")), rows);
    EXPECT_EQ(openHistory(person), 1);
}

// A ban without an end counts: the add path sees it and the banned list shows
// it, so that it can be lifted there.
TEST_F(BanRules, ABanWithoutAnEndCountsAndIsListed)
{
    // Someone without any banned row, so that a hit in the list below comes from the update and
    // not from the demo data.
    const QString person = text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE FACICODE = 'MAIN' AND STATUS <> 2 AND VVORNID IS NOT NULL "
                                               "AND VVORNID NOT IN (SELECT VVORNID FROM HMVISIT WHERE STATUS = 2) ORDER BY VVORNID LIMIT 1"));
    ASSERT_FALSE(person.isEmpty());
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, PERMANENTBAN = 0, EXPIRED = NULL WHERE VVORNID = :V"), p(QStringLiteral("V"), person));
    ASSERT_TRUE(rules().CurrentBan(person));
    EXPECT_FALSE(rules().CurrentBan(person)->Permanent);
    EXPECT_FALSE(rules().CurrentBan(person)->Expires.isValid());
    TdtmVisit &v = visit();
    // The facility is a parameter of the query and has to be set before it is opened; MAIN is
    // where the person was picked.
    v.qryBanVisitors->params().set(QStringLiteral("FACICODE"), QStringLiteral("MAIN"));
    v.qryBanVisitors->open();
    EXPECT_TRUE(v.qryBanVisitors->locate(QStringLiteral("VVORNID"), person));
}

} // namespace
