#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/commands/PXVisitorCommands.h"

// The visitor commands on the demo site of both engines: lifting a ban on
// every row of the person with its history, a failure that leaves everything
// as it was, deleting a visitor-list row, and allowing and disallowing with
// the expiration and the override question.
namespace {

using plat::Button;
using visittest::VisitSite;

using testsupport::p;

// m_jail, m_prompt, visit() and the query helpers text(), count() and madeAt() are inherited from
// VisitSite; this class adds the command object and its expiration dialog.
class Commands : public VisitSite {
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base only returns from the base's SetUp, so the fatal state is
        // tested here before anything is built on a site that did not come up.
        VisitSite::SetUp();
        if (HasFatalFailure()) return;
        m_access = std::make_unique<TdtmAccess>();
        // dtmAccess is a plain global pointer that owns nothing. It must be cleared before
        // m_access is destroyed.
        dtmAccess = m_access.get();
        // This login is what the tests later expect as USER_ID in the event row and as
        // DisallowedBy in the visitor row.
        visit().xsPXLoginName = QStringLiteral("CMORGAN");
        TVisitorCommandDialogs dialogs;
        // Stands in for the expiration dialog: it counts the call, keeps what it was shown and
        // returns m_expiration. An empty optional plays the officer cancelling.
        dialogs.ShowDisallowedExpiration = [this](const TDisallowProperties &props) {
            ++m_expirationAsked;
            m_expirationShown = props;
            return m_expiration;
        };
        m_commands = std::make_unique<TPXVisitorCommands>(visit(), dialogs);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the commands go first, then the global is cleared before the
        // module behind it is destroyed. GoogleTest runs TearDown after a failed SetUp too, and
        // then these resets act on null pointers and do nothing.
        m_commands.reset();
        dtmAccess = nullptr;
        m_access.reset();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        // An answer still waiting means a command asked fewer questions than the test expected.
        EXPECT_EQ(m_prompt.pendingAnswers(), 0);
        VisitSite::TearDown();
    }

    // A person of the main jail on several visitor lists, none of them visiting.
    QString personOnSeveralLists()
    {
        // At least two rows are needed to tell "every row of the person" from "the row in front".
        // MAX(ACTIVE) = 0 rules out anyone with a visit running on any list, and the ordering
        // makes the choice repeatable.
        return text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE FACICODE = 'MAIN' AND VVORNID IS NOT NULL GROUP BY VVORNID "
                                   "HAVING COUNT(*) >= 2 AND MAX(ACTIVE) = 0 ORDER BY VVORNID LIMIT 1"));
    }
    // The person banned on all his rows, with `open` history rows not cleared.
    void ban(const QString &person, int open)
    {
        // The ban ends 30 days after the site was made, so lifting it is a real change and not the
        // tidying of an expired one.
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, EXPIRED = :E, PERMANENTBAN = 1 WHERE VVORNID = :V"),
                    {{QStringLiteral("E"), madeAt().addDays(30)}, {QStringLiteral("V"), person}});
        // Old history goes first, so the number of open rows afterwards is exactly `open`.
        m_jail.exec(QStringLiteral("DELETE FROM BannedVisitorHistory WHERE VisitorMni = :V"), p(QStringLiteral("V"), person));
        // Start days step backwards: with open = 2 the rows begin one and two days before
        // madeAt().
        for (int i = 0; i < open; ++i)
            m_jail.exec(QStringLiteral("INSERT INTO BannedVisitorHistory (UniqueKey, VisitorMni, Started, StartedBy) VALUES (:K, :V, :S, 'JDOE')"),
                        {{QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("V"), person}, {QStringLiteral("S"), madeAt().addDays(-i - 1)}});
    }
    // The banned page in front, on the person's row.
    void bannedPage(const QString &person)
    {
        // The rows were changed behind the dataset's back through m_jail, so the parameter is set
        // and the query refreshed before the person is looked up. The helper returns void because
        // ASSERT_TRUE needs that.
        TdtmVisit &v = visit();
        v.SetTblVisit(v.qryBanVisitors);
        v.qryBanVisitors->params().set(QStringLiteral("FACICODE"), QStringLiteral("MAIN"));
        RefreshQuery(*v.qryBanVisitors, true);
        ASSERT_TRUE(v.qryBanVisitors->locate(QStringLiteral("VVORNID"), person));
    }
    // The visitor-list row in front on the inmate page.
    void inFront(const QString &key)
    {
        // The list is filtered by inmate, so the booking number is first read from the visitor row
        // itself; then the cursor is placed on that row. Call this again after each direct update
        // of the row, or the dataset keeps the old values.
        TdtmVisit &v = visit();
        v.SetTblVisit(v.qryFilteredVisit);
        ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"),
                           text(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)));
        ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), key));
    }
    // Not one the demo site put on the waiting list (which rows those are depends on when the site was made).
    QString anAllowedVisitor()
    {
        // STATUS is 1 for allowed, 0 for disallowed and 2 for banned in these tests. The join
        // keeps only rows whose inmate is in HOLDMARK.
        return text(QStringLiteral("SELECT V.UNIQUEKEY FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                   "WHERE V.FACICODE = 'MAIN' AND V.STATUS = 1 AND V.ACTIVE = 0 "
                                   "AND NOT EXISTS (SELECT 1 FROM HMVisitWaiting W WHERE W.HMVisitFKey = V.UNIQUEKEY) "
                                   "ORDER BY V.UNIQUEKEY LIMIT 1"));
    }
    // The condition is pasted into the SQL, so pass only text written in the test; "1 = 1" counts
    // all the person's rows.
    int rowsOf(const QString &person, const QString &condition)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :V AND ") + condition, p(QStringLiteral("V"), person));
    }
    // Reads the dataset in front, not the table, to check that the list itself was brought up to
    // date.
    QVariant valueOf(const QString &field) { return visit().tblVisit->fieldByName(field).value(); }
    // Counts over the whole log, whoever the visitor is.
    int events(const QString &note) { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), p(QStringLiteral("N"), note)); }

    std::unique_ptr<TdtmAccess> m_access;
    std::unique_ptr<TPXVisitorCommands> m_commands;
    std::optional<TDisallowProperties> m_expiration;
    TDisallowProperties m_expirationShown;
    int m_expirationAsked = 0;
};

// Every row of the person becomes allowed, without expiry or permanent ban, and
// every open history row is closed with the reason and the officer; an officer
// who says no or gives no reason changes nothing.
TEST_F(Commands, RemoveBanLiftsEveryRowAndClosesTheHistory)
{
    const QString person = personOnSeveralLists();
    ASSERT_FALSE(person.isEmpty());
    // Counted once, as ban() changes the rows but never their number.
    const int rows = rowsOf(person, QStringLiteral("1 = 1"));
    struct Case {
        const char *what;
        QList<Button> confirm;
        std::optional<QString> reason;
        bool lifted;
    };
    // The lifting case has to stay last: the event count expects 0 in the cases before it, and the
    // final look at the banned list needs the ban gone.
    const QList<Case> cases{{"the officer says no", {Button::No}, std::nullopt, false},
                            {"no reason given", {Button::Yes}, std::nullopt, false},
                            {"lifted", {Button::Yes}, QStringLiteral("Paid restitution"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ban(person, 2);
        bannedPage(person);
        // Without this, calls().first() below could be the question of the case before.
        m_prompt.clear();
        for (Button b : c.confirm) m_prompt.answerButton(b);
        // The reason is asked only after Yes. Queueing one after No would leave an answer nobody
        // takes.
        if (c.confirm.first() == Button::Yes) {
            if (c.reason) m_prompt.answerText(*c.reason);
            else m_prompt.answerCancel();
        }
        EXPECT_EQ(m_commands->DeleteVisitor(true), c.lifted);
        EXPECT_TRUE(m_prompt.calls().first().text.startsWith(QStringLiteral("Are you sure you want to remove the ban from this visitor (")));
        EXPECT_EQ(m_prompt.calls().first().defaultButton, Button::No) << "Enter keeps the ban";
        // ban() put STATUS 2 on every row, so a refused case must find none that match, and the
        // lifted one must find all.
        EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 1 AND EXPIRED IS NULL AND PERMANENTBAN = 0")), c.lifted ? rows : 0);
        // The history names the officer as '1002', while the event row below uses the login name.
        // Cleared must equal madeAt() exactly, and the 2 are the rows ban() opened.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND Cleared = :C "
                                       "AND ClearedBy = '1002' AND ClearedReason = 'Paid restitution'"),
                        {{QStringLiteral("V"), person}, {QStringLiteral("C"), madeAt()}}),
                  c.lifted ? 2 : 0);
        // One event for the person, not one for each row, although the person has at least two
        // rows.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Remove Ban from Visitor' AND EVENT = 2 "
                                       "AND KEY1 = :V AND EVENT_TABLE = 'HMVISIT' AND USER_ID = 'CMORGAN'"),
                        p(QStringLiteral("V"), person)),
                  c.lifted ? 1 : 0);
    }
    // The banned list no longer shows him.
    EXPECT_FALSE(visit().qryBanVisitors->locate(QStringLiteral("VVORNID"), person));
}

// A failure in the middle shows the error and leaves every row as it was, with no event.
TEST_F(Commands, AFailedRemoveBanLeavesEveryRowAndWritesNoEvent)
{
    const QString person = personOnSeveralLists();
    ban(person, 1);
    bannedPage(person);
    // With the table renamed, a statement that names it fails, which gives the command a database
    // error partway through its work.
    m_jail.exec(QStringLiteral("ALTER TABLE BannedVisitorHistory RENAME TO BannedVisitorHistoryAway"));
    // Both questions get a good answer, so only the failing table can stop the command.
    m_prompt.answerButton(Button::Yes).answerText(QStringLiteral("Paid restitution"));
    // The result is kept and checked later, so that the table has its name back before any
    // expectation reads from it.
    const bool lifted = m_commands->DeleteVisitor(true);
    m_jail.exec(QStringLiteral("ALTER TABLE BannedVisitorHistoryAway RENAME TO BannedVisitorHistory"));
    EXPECT_FALSE(lifted);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
    // Equal counts mean that each row still carries the whole ban, whatever the number of rows.
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 1 AND EXPIRED IS NOT NULL")),
              rowsOf(person, QStringLiteral("1 = 1")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND Cleared IS NULL"),
                    p(QStringLiteral("V"), person)),
              1);
    EXPECT_EQ(events(QStringLiteral("Remove Ban from Visitor")), 0);
}

// Deleting a visitor-list row takes its waiting row with it and writes the
// event; a visiting visitor is refused.
TEST_F(Commands, DeleteVisitorTakesItsWaitingRow)
{
    const QString key = anAllowedVisitor();
    // anAllowedVisitor() picks someone without a waiting row, so this is the only one the deletion
    // has to remove.
    m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:V, :A, :K)"),
                {{QStringLiteral("V"), key}, {QStringLiteral("A"), madeAt()}, {QStringLiteral("K"), GetUniqueID()}});
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1 WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));
    inFront(key);
    // No answer is queued: the refusal must come without asking first.
    EXPECT_FALSE(m_commands->DeleteVisitor(false));
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Can't Delete Visitors Inmates"));

    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));
    // Reloads the list so that the command sees ACTIVE back at 0.
    inFront(key);
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m_commands->DeleteVisitor(false));
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("Are you sure you want to delete this visitor (")));
    EXPECT_TRUE(m_prompt.last().text.endsWith(u')' + QStringLiteral("?"))) << m_prompt.last().text.toStdString();
    EXPECT_FALSE(m_prompt.last().text.contains(QStringLiteral("  "))) << "one blank between the names";
    EXPECT_EQ(m_prompt.last().defaultButton, Button::No) << "Enter keeps the visitor";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), p(QStringLiteral("K"), key)), 0);
    // Exactly one, so the refused attempt above wrote no event.
    EXPECT_EQ(events(QStringLiteral("Delete Visitor")), 1);
}

// Disallowing: with no expiration, with one, and with the expiration dialog
// cancelled, which leaves the row as it was.
TEST_F(Commands, DisallowWithAndWithoutExpiration)
{
    const QString key = anAllowedVisitor();
    const QDateTime until(madeAt().date().addDays(3), QTime(17, 0));
    // `status` is also the expected ALLOWED value, since both columns move together; `expiration`
    // and `by` are what the row must hold after the case.
    struct Case {
        const char *what;
        Button expire;
        std::optional<TDisallowProperties> chosen;
        int status;
        QDateTime expiration;
        QString by;
    };
    // The order matters, because the loop resets only STATUS and ALLOWED. "no expiration"
    // therefore still expects the date that the case before it stored, and "cancelled" runs while
    // the row has neither date nor officer.
    const QList<Case> cases{
        {"cancelled", Button::Yes, std::nullopt, 1, QDateTime(), QString()},
        {"until a moment", Button::Yes, TDisallowProperties{until.date(), until.time(), QStringLiteral("Threats")}, 0, until,
         QStringLiteral("CMORGAN")},
        {"no expiration", Button::No, std::nullopt, 0, until, QStringLiteral("CMORGAN")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 1, ALLOWED = 1 WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));
        inFront(key);
        m_expiration = c.chosen;
        m_prompt.answerButton(c.expire);
        EXPECT_EQ(m_commands->DisallowVisitor(), c.status == 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE UNIQUEKEY = :K AND STATUS = :S AND ALLOWED = :A"),
                        {{QStringLiteral("K"), key}, {QStringLiteral("S"), c.status}, {QStringLiteral("A"), c.status}}),
                  1);
        QSqlQuery row = m_jail.exec(QStringLiteral("SELECT DisAllowedExpirationDate, DisallowedBy FROM HMVISIT WHERE UNIQUEKEY = :K"),
                                    p(QStringLiteral("K"), key));
        ASSERT_TRUE(row.next());
        // In the cancelled case the expected value is an invalid QDateTime, meaning that no date
        // was stored.
        EXPECT_EQ(plat::Values::fromDb(row.value(0), plat::DataType::DateTime).toDateTime(), c.expiration);
        EXPECT_EQ(row.value(1).toString(), c.by);
        EXPECT_EQ(valueOf(QStringLiteral("STATUS")).toInt(), c.status) << "the list shows what was stored";
    }
    // Two of the three cases answer Yes to the expiration question; No must not open the dialog.
    EXPECT_EQ(m_expirationAsked, 2);
}

// Allowing a visitor disallowed until tomorrow asks for the override: no
// leaves him disallowed, yes allows him and clears the expiration.
TEST_F(Commands, AllowingBeforeTheExpirationAsksForTheOverride)
{
    const QString key = anAllowedVisitor();
    const QDateTime tomorrow = madeAt().addDays(1);
    for (Button answer : {Button::No, Button::Yes}) {
        // The whole restriction is written again for each answer, so the Yes round does not depend
        // on what the No round left.
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 0, ALLOWED = 0, DisAllowedExpirationDate = :D, "
                                   "DisAllowedComment = 'Threats', DisallowedBy = 'JDOE' WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("D"), tomorrow}, {QStringLiteral("K"), key}});
        inFront(key);
        m_prompt.clear();
        m_prompt.answerButton(answer);
        EXPECT_EQ(m_commands->AllowVisitor(), answer == Button::Yes);
        EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("This Inmate has been placed on visitation restrictions until ")));
        EXPECT_TRUE(m_prompt.last().text.contains(QStringLiteral("\r\nBy: JDOE\r\nComments: Threats\r\n\r\n Do you wish to override? ")));
        // One number checks two things: after Yes both STATUS and the "no expiration" flag must be
        // 1, after No both must be 0.
        const int allowed = answer == Button::Yes ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE UNIQUEKEY = :K AND STATUS = :S AND "
                                       "CASE WHEN DisAllowedExpirationDate IS NULL THEN 1 ELSE 0 END = :S"),
                        {{QStringLiteral("K"), key}, {QStringLiteral("S"), allowed}}),
                  1);
    }
    // A banned visitor is neither allowed nor disallowed here.
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2 WHERE UNIQUEKEY = :K"), p(QStringLiteral("K"), key));
    inFront(key);
    m_prompt.clear();
    EXPECT_FALSE(m_commands->AllowVisitor());
    EXPECT_FALSE(m_commands->DisallowVisitor());
    // Two equal texts, one for each command, and nothing else: a banned visitor brings no override
    // or expiration question.
    EXPECT_EQ(m_prompt.texts(), QStringList(2, QStringLiteral("The visitor is banned. Changing the can visit flag is not permitted.")));
}

} // namespace
