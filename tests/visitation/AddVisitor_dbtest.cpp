/*
 * Drives the visitor commands against a demo jail database and checks both what the desk user sees
 * and what lands in the tables. The fixture replaces the dialogs with lambdas and a scripted
 * lookup list that read its members when called, so a test sets its answers first, brings the
 * inmate page or the banned page to the front, then runs the command. Passing false to the command
 * adds the picked person to the inmate's list, and passing true bans that person. Results are read
 * back by counting visit rows, ban history rows and logged events, next to the recorded prompts
 * and warnings.
 */
#include "foundation/QvDataSetLib.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/seam/LookupDialog.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/AddVisitorDataModule.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/desk/PXDeskLists.h"
#include "visitation/commands/PXVisitorCommands.h"

// Adding a visitor and banning a person through the desk's Add Visitor
// command, on the demo site of both engines, with a scripted person picker,
// scripted warnings, relationship list and ban dialogs.
namespace {

using plat::Button;
using visittest::VisitSite;

using testsupport::p;

// The relationship list: the row of the given relationship is chosen; empty
// cancels (closes) the list.
class ScriptedRelationships : public plat::LookupDialog {
public:
    // Consumed from the front, one per showing of the list. Once it runs out, a further showing
    // counts as cancelled, just like an empty entry.
    QStringList answers;
    QList<plat::LookupRequest> asked;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        // Recorded before the answer is looked at, so a cancelled showing counts too, and a list
        // shown twice leaves two requests.
        asked << request;
        Result r;
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isEmpty()) return r;
        // locate moves the dataset to the matching row, and the bookmark is taken while it stands
        // there. A relationship missing from the table leaves the result not accepted, which the
        // command sees as a cancel.
        r.accepted = rows.locate(QStringLiteral("RELATIONSHIP"), answer);
        if (r.accepted) r.selected << rows.bookmark();
        return r;
    }
};

// One showing of the warnings dialog, with the flags in the order the dialog receives them. The
// defaulted comparison lets a test check a whole list at once, so {true, false, false, false}
// means that only the keep-from panel was shown.
struct Warned {
    bool keepFrom, victim, banned, wasIncarcerated;
    bool operator==(const Warned &) const = default;
};

// The fixture shares its name with the global function, and inside a test the class name is found
// first. That is why the direct calls further down are written ::AddVisitor.
class AddVisitor : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check is
        // needed to stop here before visit() is used.
        if (HasFatalFailure()) return;
        m_access = std::make_unique<TdtmAccess>();
        // The global is a plain pointer into an object owned by the fixture. TearDown has to clear
        // it before the object goes.
        dtmAccess = m_access.get();
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        TdtmVisit &v = visit();
        v.xsPXLoginName = QStringLiteral("CMORGAN");
        v.xsAllowOrDisallowAccess = QStringLiteral("FA");
        v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
        v.xtTableInUse = v.tblHoldmark;
        v.qryAllVisitors->params().set(QStringLiteral("FACICODE"), QStringLiteral("MAIN"));
        v.qryBanVisitors->params().set(QStringLiteral("FACICODE"), QStringLiteral("MAIN"));
        // The scripted list finds its answer with locate, so COUSIN must exist as a row. Without
        // it, each scripted COUSIN would turn into a cancel.
        m_jail.exec(QStringLiteral("INSERT INTO CfgRelationship (RELATIONSHIP, UNIQUEKEY) VALUES ('COUSIN', :K)"), p(QStringLiteral("K"), GetUniqueID()));

        TVisitorCommandDialogs d;
        // An empty queue returns an empty string, the same as closing the picker. A test must
        // therefore queue one person for each run of the command that is meant to get past it.
        d.PickPerson = [this](const QString &user, const QString &description) {
            m_pickedFor << user + u'|' + description;
            return m_picks.isEmpty() ? QString() : m_picks.takeFirst();
        };
        d.ShowAddVisitorWarnings = [this](const QString &, const QString &, bool k, bool vi, bool b, bool w) {
            m_warned << Warned{k, vi, b, w};
            // Read when the dialog is shown, not when the lambda is made, so a test can change the
            // answer between two runs of the same command object.
            return m_continue;
        };
        d.ShowDisallowedExpiration = [this](const TDisallowProperties &) { return m_expiration; };
        d.ConfirmVisitorBan = [this](const QString &name, plat::Dataset &inmates) {
            m_confirmName = name;
            m_confirmRows.clear();
            // Copies the booking numbers during the call, because the dataset is only lent to the
            // dialog. The walk leaves it standing at its end.
            for (inmates.first(); !inmates.eof(); inmates.next()) m_confirmRows << inmates.fieldByName(QStringLiteral("INM_BOOKNO")).asString();
            return m_confirm;
        };
        d.BanDuration = [this] {
            ++m_durationAsked;
            return m_terms;
        };
        // Kept for the test that calls ::AddVisitor directly and has to pass the dialogs itself.
        m_dialogs = d;
        m_commands = std::make_unique<TPXVisitorCommands>(v, d);
        // Picks an unreleased booking of the main jail that may have visits. A null NAMERELEAS
        // counts as not released, and the ordering makes the choice repeatable.
        m_inmate = text(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND COALESCE(NAMERELEAS, 0) = 0 "
                                       "AND ALLOWVISIT <> 0 ORDER BY BOOKNO LIMIT 1"));
        m_inmateMni = text(QStringLiteral("SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), m_inmate));
    }
    void TearDown() override
    {
        // The command object works on the visit module and the dialogs, so it goes first. The
        // globals are then cleared before their owners are reset, so that they never point at a
        // destroyed object.
        m_commands.reset();
        dtmSharedINI = nullptr;
        dtmAccess = nullptr;
        m_shared.reset();
        m_access.reset();
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
        // A scripted answer that was never asked for fails the test. This is how a question that
        // should have come up but did not is noticed.
        EXPECT_EQ(m_prompt.pendingAnswers(), 0);
        VisitSite::TearDown();
    }

    // A person of the index who is on no list, no inmate and was none.
    QString newPerson(const QString &last, bool warrant = false)
    {
        // Pads the counter to four digits, so the first person of a test is TV0001 and the second
        // TV0002. Each test has its own fixture object, and so starts again at 1.
        const QString number = QStringLiteral("TV%1").arg(++m_persons, 4, 10, QLatin1Char('0'));
        m_jail.exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, MNAME, FullName, DOB, SEX, WEIGHT, HENRY_TOP, WARACT, UNIQUEKEY) "
                                   "VALUES (:V, :L, 'ANN', 'B', :F, :D, 'F', '140', 'AB', :W, :K)"),
                    {{QStringLiteral("V"), number},
                     {QStringLiteral("L"), last},
                     {QStringLiteral("F"), last + QStringLiteral(" ANN B")},
                     {QStringLiteral("D"), QDateTime(QDate(1990, 5, 17), QTime(0, 0))},
                     {QStringLiteral("W"), warrant ? 1 : 0},
                     {QStringLiteral("K"), GetUniqueID()}});
        return number;
    }
    // Ties the person to the fixture's inmate through KPF_MNINO, while VORNID on the same row is
    // the inmate's own number. Swapping the two would reverse who is kept from whom.
    void keptFrom(const QString &person)
    {
        m_jail.exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_MNINO, LNAME, UNIQUEKEY) VALUES (:B, :V, :K, 'X', :U)"),
                    {{QStringLiteral("B"), m_inmate}, {QStringLiteral("V"), m_inmateMni}, {QStringLiteral("K"), person}, {QStringLiteral("U"), GetUniqueID()}});
    }
    // Has the same shape as the keep-from row, with the person in VICVORNID and the inmate in
    // VORNID.
    void aVictim(const QString &person)
    {
        m_jail.exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES (:B, :V, :K, :U)"),
                    {{QStringLiteral("B"), m_inmate}, {QStringLiteral("V"), m_inmateMni}, {QStringLiteral("K"), person}, {QStringLiteral("U"), GetUniqueID()}});
    }
    void allowKeepFrom(bool on) { m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), on); }
    // The inmate page in front, on the inmate.
    void inmatePage()
    {
        TdtmVisit &v = visit();
        v.SetTblVisit(v.qryFilteredVisit);
        // The bookings are refreshed before the locate, so that the search runs on current rows.
        // The visitor list is opened last, for the booking that has just been made current.
        RefreshQuery(*v.tblHoldmark, true);
        ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), m_inmate));
        ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), m_inmate);
    }
    void bannedPage()
    {
        TdtmVisit &v = visit();
        v.SetTblVisit(v.qryBanVisitors);
        RefreshQuery(*v.qryBanVisitors, true);
    }
    // Counts the person's visit rows across all bookings and facilities unless the condition
    // narrows it. The condition is pasted after AND, so one with a top-level OR needs its own
    // brackets. The parameter name V is taken: it is set last and replaces a V passed in more.
    int rowsOf(const QString &person, const QString &condition = QStringLiteral("1 = 1"), const plat::ParamList &more = {})
    {
        plat::ParamList params = more;
        params.set(QStringLiteral("V"), person);
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :V AND ") + condition, params);
    }
    // Both adding and banning log their event under the note 'Add Visitor', so this one count
    // serves both kinds of test.
    int addEvents(const QString &person)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Visitor' AND EVENT_TABLE = 'HMVISIT' "
                                    "AND KEY1 = :V AND USER_ID = 'CMORGAN'"),
                     p(QStringLiteral("V"), person));
    }
    int history(const QString &person, const QString &condition = QStringLiteral("1 = 1"))
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :V AND ") + condition, p(QStringLiteral("V"), person));
    }
    // The person on the lists of three inmates of the main jail, allowed.
    QString onThreeLists()
    {
        // The rows are copied from HOLDMARK by booking number, so each carries the matching inmate
        // number. PERMANENTBAN and DATE are left out of the insert, and the failure test relies on
        // how they start.
        const QString person = newPerson(QStringLiteral("TRIPLE"));
        const QStringList books = column(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND COALESCE(NAMERELEAS, 0) = 0 "
                                                        "ORDER BY BOOKNO LIMIT 3"));
        for (const QString &b : books)
            m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, ALLOWED, FACICODE, UNIQUEKEY) "
                                       "SELECT BOOKNO, VORNID, :P, 'TRIPLE', 'ANN', 1, 1, 'MAIN', :K FROM HOLDMARK WHERE BOOKNO = :B"),
                        {{QStringLiteral("P"), person}, {QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("B"), b}});
        return person;
    }

    std::unique_ptr<TdtmAccess> m_access;
    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TPXVisitorCommands> m_commands;
    TVisitorCommandDialogs m_dialogs;
    // Must be declared before the scope below, which is initialised with it. Members are destroyed
    // in reverse order, so the scope ends while the dialog still exists.
    ScriptedRelationships m_relationships;
    plat::LookupDialogScope m_lookupScope{m_relationships};
    QString m_inmate, m_inmateMni;
    int m_persons = 0;
    QStringList m_picks, m_pickedFor;
    QList<Warned> m_warned;
    bool m_continue = true;
    std::optional<TDisallowProperties> m_expiration;
    QString m_confirmName;
    QStringList m_confirmRows;
    bool m_confirm = true;
    // Empty stands for a cancelled duration dialog. A value holds the permanent flag first and the
    // expiry second.
    std::optional<TBanTerms> m_terms;
    int m_durationAsked = 0;
};

// The refusals in their order: each case shows only its own message and adds nothing.
TEST_F(AddVisitor, RefusalsComeFirstInTheirOrder)
{
    inmatePage();
    const QString listed = newPerson(QStringLiteral("LISTED"));
    m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, STATUS, FACICODE, UNIQUEKEY) VALUES (:B, :I, :V, 1, 'MAIN', :K)"),
                {{QStringLiteral("B"), m_inmate}, {QStringLiteral("I"), m_inmateMni}, {QStringLiteral("V"), listed}, {QStringLiteral("K"), GetUniqueID()}});
    const QString kept = newPerson(QStringLiteral("KEPT"));
    const QString victim = newPerson(QStringLiteral("VICTIM"));
    // Excludes the fixture's inmate, who would otherwise be refused for visiting himself. The
    // facility is left open, so a current inmate of any jail will do.
    const QString otherInmate = text(QStringLiteral("SELECT VORNID FROM HOLDMARK WHERE COALESCE(NAMERELEAS, 0) = 0 AND VORNID <> :V LIMIT 1"),
                                     p(QStringLiteral("V"), m_inmateMni));
    // Every one of them is also kept from the inmate and his victim: the earlier refusal wins.
    for (const QString &person : {m_inmateMni, listed, kept})
        keptFrom(person);
    // The victim has no keep-from row and the kept person no victim row, because each of them must
    // reach their own refusal. The first two carry both conditions to prove the order.
    for (const QString &person : {m_inmateMni, listed, victim})
        aVictim(person);
    // With the setting off, a keep-from entry is a refusal. With it on, as in the next test, the
    // same entry only raises a warning.
    allowKeepFrom(false);
    // A pending warrant has a message of its own, as the ban of LONER shows. Clearing the flag
    // keeps it from disturbing the count of exactly one prompt.
    m_jail.exec(QStringLiteral("UPDATE MNI SET WARACT = 0 WHERE VORNID IN (:A, :B)"),
                {{QStringLiteral("A"), m_inmateMni}, {QStringLiteral("B"), otherInmate}});
    struct Case {
        const char *what;
        QString person;
        QString heard;
    };
    const QList<Case> cases{
        {"himself", m_inmateMni, QStringLiteral("Inmate can't visit himself.")},
        {"already listed", listed, QStringLiteral("This person is already on the visitors list.")},
        {"a current inmate", otherInmate, QStringLiteral("The person you selected is currently an inmate and cannot be added as a visitor.")},
        {"kept from, the setting off", kept, QStringLiteral("Visitor currently on Keep From list of Inmate. Visitation not allowed.")},
        {"a victim, without the right", victim,
         QStringLiteral("This person is or was a victim on one of the inmates cases. You do not have access to add the victim!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The listed person already has a row, so the count is compared with its earlier value and
        // not with zero.
        const int before = rowsOf(c.person);
        m_prompt.clear();
        m_picks = {c.person};
        EXPECT_FALSE(m_commands->AddVisitor(false));
        // Fatal, because the next line reads the last prompt and needs one to exist.
        ASSERT_EQ(m_prompt.calls().size(), 1) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(m_prompt.last().text, c.heard);
        EXPECT_EQ(rowsOf(c.person), before);
        EXPECT_EQ(addEvents(c.person), 0);
    }
    // Holds for all the cases together: a refusal ends the command before the warnings dialog is
    // reached.
    EXPECT_TRUE(m_warned.isEmpty());
    EXPECT_EQ(m_pickedFor.first(), QStringLiteral("CMORGAN|Parlane Record"));
}

// The warnings: keep-from with the setting on, then on continue the row;
// nothing is asked of a person with no condition; cancelled warnings add nothing.
TEST_F(AddVisitor, KeepFromWithTheSettingOnWarnsAndAddsOnContinue)
{
    inmatePage();
    allowKeepFrom(true);
    const QString kept = newPerson(QStringLiteral("KEPT"));
    keptFrom(kept);

    m_picks = {kept};
    m_continue = false;
    // No relationship and no choice are queued for this run, since cancelling the warnings must
    // end the command there.
    EXPECT_FALSE(m_commands->AddVisitor(false));
    EXPECT_EQ(m_warned, (QList<Warned>{{true, false, false, false}}));
    EXPECT_EQ(rowsOf(kept), 0);

    m_picks = {kept};
    m_continue = true;
    m_relationships.answers = {QStringLiteral("COUSIN")};
    m_prompt.answerChoice(2); // " Allow Visitor " (the first caption stands right-most)
    EXPECT_TRUE(m_commands->AddVisitor(false));
    EXPECT_EQ(m_prompt.last().caption, QStringLiteral("Inmate Visitors List"));
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Allow or disallow visitor KEPT ANN B to visit inmate: ") +
                                        currentValue(visit().tblHoldmark, QStringLiteral("FullName")).toString() + u'?');
    // The person's details are copied from the index into the visit row. Born on 17 May 1990, she
    // is 33 from 17 May 2023 to 16 May 2024, so the expected age depends on the test's date lying
    // in that span. The HENRY_TOP value 'AB' arrives as 'AB/'.
    EXPECT_EQ(rowsOf(kept, QStringLiteral("STATUS = 1 AND ALLOWED = 1 AND INM_BOOKNO = :B AND RELATIONSHIP = 'COUSIN' AND USERNAME = 'CMORGAN' "
                                          "AND FACICODE = 'MAIN' AND AGE = '33' AND WEIGHT = 140 AND HENRY = 'AB/'"),
                     p(QStringLiteral("B"), m_inmate)),
              1);
    // The event is keyed by visitor, then booking, then the inmate's own number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Visitor' AND KEY1 = :V AND KEY2 = :B AND KEY3 = :I"),
                    {{QStringLiteral("V"), kept}, {QStringLiteral("B"), m_inmate}, {QStringLiteral("I"), m_inmateMni}}),
              1);
    // The new visitor is on the inmate's list in front, and is its current row.
    EXPECT_EQ(currentValue(visit().qryFilteredVisit, QStringLiteral("VVORNID")).toString(), kept);
}

// A person banned (a ban that counts) shows only the banned panel and is added
// banned with that ban's terms, without the allow question; a ban that ran
// out a minute ago is no ban.
TEST_F(AddVisitor, ABanThatCountsIsCarriedOverAndAnExpiredOneIsNot)
{
    inmatePage();
    const QString banned = newPerson(QStringLiteral("BANNED"));
    const QString lapsed = newPerson(QStringLiteral("LAPSED"));
    const QDateTime until = madeAt().addDays(20);
    // The earlier bans belong to no booking and to facility OTHER, so the one that counts must be
    // found by person alone. Neither is permanent, so the expiry decides: one lies 20 days ahead,
    // the other 60 seconds back.
    for (const auto &[person, expiry] : {std::pair{banned, until}, std::pair{lapsed, madeAt().addSecs(-60)}})
        m_jail.exec(QStringLiteral("INSERT INTO HMVISIT (VVORNID, STATUS, EXPIRED, PERMANENTBAN, FACICODE, UNIQUEKEY) VALUES (:V, 2, :E, 0, 'OTHER', :K)"),
                    {{QStringLiteral("V"), person}, {QStringLiteral("E"), expiry}, {QStringLiteral("K"), GetUniqueID()}});

    m_picks = {banned};
    m_relationships.answers = {QStringLiteral("COUSIN")};
    EXPECT_TRUE(m_commands->AddVisitor(false));
    EXPECT_EQ(m_warned, (QList<Warned>{{false, false, true, false}}));
    // The booking number in the condition leaves out the seeded ban, which has none. The single
    // match is the new row, carrying the same expiry.
    EXPECT_EQ(rowsOf(banned, QStringLiteral("INM_BOOKNO = :B AND STATUS = 2 AND ALLOWED = 0 AND EXPIRED = :E AND PERMANENTBAN = 0"),
                     {{QStringLiteral("B"), m_inmate}, {QStringLiteral("E"), until}}),
              1);

    m_warned.clear();
    m_picks = {lapsed};
    m_relationships.answers = {QStringLiteral("COUSIN")};
    m_prompt.answerChoice(1).answerButton(Button::Yes); // " Disallow Visitor ", then an expiration
    m_expiration = TDisallowProperties{madeAt().date().addDays(2), QTime(9, 0), QStringLiteral("Threats")};
    EXPECT_TRUE(m_commands->AddVisitor(false));
    EXPECT_TRUE(m_warned.isEmpty());
    // A disallowed visitor has STATUS 0, not 2, and the end date goes to DisAllowedExpirationDate
    // while EXPIRED stays null. The stored moment joins the dialog's date and time: two days ahead
    // at 9:00.
    EXPECT_EQ(rowsOf(lapsed, QStringLiteral("INM_BOOKNO = :B AND STATUS = 0 AND ALLOWED = 0 AND EXPIRED IS NULL AND DisAllowedExpirationDate = :E "
                                            "AND DisAllowedComment = 'Threats' AND DisallowedBy = 'CMORGAN'"),
                     {{QStringLiteral("B"), m_inmate}, {QStringLiteral("E"), QDateTime(madeAt().date().addDays(2), QTime(9, 0))}}),
              1);
}

// Cancelling the relationship list or the picker adds nothing and writes no event.
TEST_F(AddVisitor, ACancelledRelationshipAddsNothing)
{
    inmatePage();
    const QString person = newPerson(QStringLiteral("PLAIN"));
    // An empty pick closes the picker, so the relationship list is not reached. Only the second
    // run shows it, which is why a single request is expected after both.
    m_picks = {QString()};
    EXPECT_FALSE(m_commands->AddVisitor(false));
    m_picks = {person};
    m_relationships.answers = {QString()};
    EXPECT_FALSE(m_commands->AddVisitor(false));
    ASSERT_EQ(m_relationships.asked.size(), 1);
    EXPECT_TRUE(m_relationships.asked.first().cancelButton);
    EXPECT_EQ(m_relationships.asked.first().caption, QStringLiteral("Select Relationship To Inmate"));
    EXPECT_EQ(rowsOf(person), 0);
    EXPECT_EQ(addEvents(person), 0);
    // No prompt at all, because the allow question comes only after a relationship has been
    // chosen.
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A victim, with the right to add one: the victim panel; a person with only
// past bookings: the was-in-jail panel. Without the right to allow, the row
// is disallowed with the notice.
TEST_F(AddVisitor, VictimAndWasInJailWarnWithTheRight)
{
    inmatePage();
    const QString victim = newPerson(QStringLiteral("VICTIM"));
    aVictim(victim);
    // Someone with a past booking and no unreleased one. A current booking would lead to the
    // current inmate refusal instead of the was-in-jail panel.
    const QString released = text(QStringLiteral("SELECT VORNID FROM HMHISTO H WHERE NOT EXISTS (SELECT 1 FROM HOLDMARK C WHERE C.VORNID = H.VORNID "
                                                 "AND COALESCE(C.NAMERELEAS, 0) = 0) ORDER BY VORNID LIMIT 1"));
    ASSERT_FALSE(released.isEmpty());
    // The history table may name a person whom the index lacks, so a row is added only where none
    // exists and demo data is left as it is.
    m_jail.exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, UNIQUEKEY) SELECT :V, 'FORMER', 'INMATE', :K "
                               "WHERE NOT EXISTS (SELECT 1 FROM MNI WHERE VORNID = :V)"),
                {{QStringLiteral("V"), released}, {QStringLiteral("K"), GetUniqueID()}});
    TInmateInfo inmate{m_inmate, m_inmateMni, QStringLiteral("THE INMATE"), 0, QString()};
    TFacilityInfo facility{QStringLiteral("MAIN"), QStringLiteral("Main Jail")};
    // The two flags give this user the right to add a victim but not the right to allow visitors.
    // Calling the function directly lets the test set such rights without going through the login.
    TUserInfo user{QStringLiteral("CMORGAN"), true, false};
    TdtmVisit &v = visit();
    v.dbMNI->open();
    for (const QString &person : {victim, released}) {
        SCOPED_TRACE(person.toStdString());
        m_relationships.answers = {QStringLiteral("COUSIN")};
        m_prompt.clear();
        EXPECT_FALSE(::AddVisitor(inmate, facility, user, v.dbMNI, v.dbJail, person, m_dialogs).isEmpty());
        EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("You do not have access to allow or disallow visitors, therefore")));
        EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 0 AND ALLOWED = 0 AND CELLKEY IS NULL")), 1);
    }
    // One entry per person in the order of the loop: the victim panel first, then the was-in-jail
    // panel.
    EXPECT_EQ(m_warned, (QList<Warned>{{false, true, false, false}, {false, false, false, true}}));
    // An unknown person and an empty number are told apart by the exception type, and neither is
    // answered with a prompt or an empty result.
    EXPECT_THROW(::AddVisitor(inmate, facility, user, v.dbMNI, v.dbJail, QStringLiteral("NOBODY"), m_dialogs), std::runtime_error);
    EXPECT_THROW(::AddVisitor(inmate, facility, user, v.dbMNI, v.dbJail, QString(), m_dialogs), std::invalid_argument);
}

// ---------------------------------------------------------------- bans

// A person on three lists, banned for good: the three inmates confirmed, every
// row banned with today's date, one history row and the event.
TEST_F(AddVisitor, ABanOnThreeListsTagsEveryRowWithOneHistoryRow)
{
    const QString person = onThreeLists();
    bannedPage();
    m_picks = {person};
    m_terms = TBanTerms{true, {}};
    EXPECT_TRUE(m_commands->AddVisitor(true));
    EXPECT_EQ(m_confirmName, QStringLiteral("TRIPLE, ANN B"));
    EXPECT_EQ(m_confirmRows.size(), 3);
    // DATE holds the day at midnight, so the comparison value is built from the date alone. The
    // time of day in madeAt() would never match.
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 1 AND DATE = :D AND USERNAME = 'CMORGAN'"),
                     p(QStringLiteral("D"), QDateTime(madeAt().date(), QTime(0, 0)))),
              3);
    EXPECT_EQ(history(person), 1);
    // Together with the count above, this shows that the one history row is still open, as Cleared
    // is null.
    EXPECT_EQ(history(person, QStringLiteral("Cleared IS NULL AND StartedBy = '1002'")), 1);
    EXPECT_EQ(addEvents(person), 1);
    // The banned page shows him at once.
    EXPECT_TRUE(visit().qryBanVisitors->locate(QStringLiteral("VVORNID"), person));

    // Banned again, for a while: still one open history row.
    m_picks = {person};
    m_terms = TBanTerms{false, QDateTime(madeAt().date().addDays(30), QTime(0, 0))};
    EXPECT_TRUE(m_commands->AddVisitor(true));
    EXPECT_EQ(history(person, QStringLiteral("Cleared IS NULL")), 1);
    // The new terms replace the old ones on all three rows: the permanent flag drops to 0 and an
    // expiry appears.
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND PERMANENTBAN = 0 AND EXPIRED IS NOT NULL")), 3);
}

// A person on no list: the relationship list without Cancel (shown again when
// closed), then one banned row of no booking at the desk's facility.
TEST_F(AddVisitor, APersonOnNoListGetsABannedRowOfNoBooking)
{
    const QString person = newPerson(QStringLiteral("LONER"), true);
    bannedPage();
    m_picks = {person};
    // The empty answer closes the list and COUSIN answers the second showing, so two requests are
    // expected. An add would have ended at the first.
    m_relationships.answers = {QString(), QStringLiteral("COUSIN")};
    m_terms = TBanTerms{false, QDateTime(madeAt().date().addDays(7), QTime(0, 0))};
    EXPECT_TRUE(m_commands->AddVisitor(true));
    ASSERT_EQ(m_relationships.asked.size(), 2);
    EXPECT_FALSE(m_relationships.asked.first().cancelButton);
    EXPECT_TRUE(m_confirmRows.isEmpty());
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("VISITOR LONER, ANN B HAS A WARRANT PENDING!!!"));
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2 AND INM_BOOKNO IS NULL AND INM_VORNID IS NULL AND FACICODE = 'MAIN' "
                                            "AND RELATIONSHIP = 'COUSIN' AND EXPIRED = :E AND PERMANENTBAN = 0"),
                     p(QStringLiteral("E"), QDateTime(madeAt().date().addDays(7), QTime(0, 0)))),
              1);
    EXPECT_EQ(history(person, QStringLiteral("Cleared IS NULL")), 1);
    EXPECT_EQ(addEvents(person), 1);
    EXPECT_TRUE(visit().qryBanVisitors->locate(QStringLiteral("VVORNID"), person));
}

// A person whose only row belongs to no inmate (his own ban, lifted) has no
// inmate to confirm: nothing is banned, and no history row is started.
TEST_F(AddVisitor, APersonWhoseRowsHaveNoInmateIsNotBannedUnconfirmed)
{
    const QString person = newPerson(QStringLiteral("LIFTED"));
    bannedPage();
    m_picks = {person};
    m_relationships.answers = {QStringLiteral("COUSIN")};
    m_terms = TBanTerms{true, {}};
    // The starting state is made with the command itself: banning someone on no list creates the
    // row without a booking, which Lift then returns to STATUS 1.
    ASSERT_TRUE(m_commands->AddVisitor(true));
    TPXBanRules(*visit().dbJail).Lift(person, QStringLiteral("served"), QStringLiteral("1002"));
    ASSERT_EQ(rowsOf(person, QStringLiteral("STATUS = 1 AND INM_BOOKNO IS NULL")), 1);

    // The terms are still set and m_confirm is still true, so neither a cancelled duration nor a
    // refused confirmation can explain the false result below.
    m_picks = {person};
    m_confirmName.clear();
    EXPECT_FALSE(m_commands->AddVisitor(true));
    EXPECT_TRUE(m_confirmName.isEmpty()) << "no confirmation was asked";
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 2")), 0);
    // The first ban did start a history row. Lifting closed it, so a count of zero open rows shows
    // that the second attempt started no other.
    EXPECT_EQ(history(person, QStringLiteral("Cleared IS NULL")), 0);
}

// Cancel in the confirmation or the duration, and a current inmate picked:
// nothing changes, no history row, no event.
TEST_F(AddVisitor, ACancelledBanChangesNothing)
{
    const QString person = onThreeLists();
    bannedPage();
    struct Case {
        const char *what;
        QString picked;
        bool confirm;
        std::optional<TBanTerms> terms;
    };
    const QString inmate = m_inmateMni;
    // Each case has just one reason to stop, with the other answers set to go ahead. The same
    // person can serve twice because the first case must leave the rows untouched.
    const QList<Case> cases{{"confirmation cancelled", person, false, TBanTerms{true, {}}},
                            {"duration cancelled", person, true, std::nullopt},
                            {"a current inmate", inmate, true, TBanTerms{true, {}}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        m_picks = {c.picked};
        m_confirm = c.confirm;
        m_terms = c.terms;
        EXPECT_FALSE(m_commands->AddVisitor(true));
        EXPECT_EQ(rowsOf(c.picked, QStringLiteral("STATUS = 2")), 0);
        EXPECT_EQ(history(c.picked), 0);
        EXPECT_EQ(addEvents(c.picked), 0);
    }
    // The prompts are cleared at the start of each case, so this message belongs to the last one,
    // the current inmate.
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("The person you selected is currently an inmate \r\nand cannot be banned as a visitor."));
}

// A failure while the third row is written leaves all three as they were, with
// no history row and no event, and shows the error.
TEST_F(AddVisitor, AFailureAfterTheSecondRowLeavesAllAsTheyWere)
{
    const QString person = onThreeLists();
    // The row with the highest VISITNO is the one that will refuse its update. Its key is written
    // into the trigger text, since a trigger definition takes no bound parameters.
    const QString third = text(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE VVORNID = :V ORDER BY VISITNO DESC LIMIT 1"), p(QStringLiteral("V"), person));
    // PostgreSQL needs a separate function for the trigger to call, while SQLite takes the body
    // inline.
    if (testsupport::testEngine() == plat::Engine::PostgreSQL) {
        m_jail.exec(QStringLiteral("CREATE FUNCTION refuse_third_ban() RETURNS trigger AS $$ BEGIN "
                                   "IF NEW.UNIQUEKEY = '%1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                        .arg(third));
        m_jail.exec(QStringLiteral("CREATE TRIGGER refuse_third BEFORE UPDATE ON HMVISIT FOR EACH ROW EXECUTE FUNCTION refuse_third_ban()"));
    } else {
        // ABORT undoes just the failing statement in SQLite and keeps earlier changes of the same
        // transaction. Rows already banned go back only if the command rolls the whole transaction
        // back.
        m_jail.exec(QStringLiteral("CREATE TRIGGER refuse_third BEFORE UPDATE ON HMVISIT WHEN NEW.UNIQUEKEY = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(third));
    }
    bannedPage();
    m_picks = {person};
    m_terms = TBanTerms{true, {}};
    EXPECT_FALSE(m_commands->AddVisitor(true));
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
    // These are the values the rows had when inserted, so a match on all three shows that no part
    // of the ban stayed behind.
    EXPECT_EQ(rowsOf(person, QStringLiteral("STATUS = 1 AND PERMANENTBAN = 0 AND DATE IS NULL")), 3);
    EXPECT_EQ(history(person), 0);
    EXPECT_EQ(addEvents(person), 0);
    // PostgreSQL wants the table named when a trigger is dropped, and SQLite does not accept it.
    m_jail.exec(testsupport::testEngine() == plat::Engine::PostgreSQL ? QStringLiteral("DROP TRIGGER refuse_third ON HMVISIT")
                                                         : QStringLiteral("DROP TRIGGER refuse_third"));
}

} // namespace
