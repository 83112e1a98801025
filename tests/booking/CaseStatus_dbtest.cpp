/*
 * Exercises the status changes of TdtmHoldmark on cases, dispositions and visitors, with a fixed
 * clock and scripted answers to its questions. CaseStatus stores a booking and signs in an
 * officer; VisitorPermission builds on it and replaces the expiry window by a function that
 * returns a prepared answer. A test inserts rows by SQL, opens the list, moves it to the row and
 * calls the module, which works on the current row. Answers have to be queued before the call that
 * asks. state and row then read the table back as short texts.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;
using plat::Button;

namespace {

// A time in 2024, at midnight unless an hour is given. The fixture's clock stands at 15 June
// 10:00, so a date passed here lies before or after that moment.
QDateTime at(int month, int day, int hour = 0) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); }

} // namespace

// P1's booking B24-0001 in hand, 15 June 2024 10:00, the officer POFFICER signed in.
class CaseStatus : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        withAccessModule();
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
    }
    // CASEInt is the last digit of the case number, so CASE0002 gives 2 and the cases of one test
    // must differ in that digit. A case group other than 0 makes the case a sentenced one. Bond
    // satisfaction is NULL by default, which is not the same as 0.
    void addCase(const QString &caseNo, int caseGroup = 0, const QVariant &bondSatisfied = QVariant(QMetaType::fromType<int>()))
    {
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, CaseGroup, BONDSATISFIED, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :C, :I, :G, :S, :K)"),
             {{QStringLiteral("C"), caseNo}, {QStringLiteral("I"), caseNo.right(1).toInt()}, {QStringLiteral("G"), caseGroup},
              {QStringLiteral("S"), bondSatisfied}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // To be called after the cases are inserted, since the list does not show rows added later by
    // SQL.
    void openCases() { ReopenWithParam(*module().qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001")); }
    QString state(const QString &caseNo)
    {
        // Reads as active and cancelled, then bond satisfaction, then first appearance: "10/-1/0"
        // is an open case whose bond satisfaction was never set. The -1 keeps NULL apart from a
        // stored 0.
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT ACTIVE, CANCEL, COALESCE(BONDSATISFIED, -1), FIRSTAPPEARANCEDONE FROM HMCASE "
                                                         "WHERE CASENO = :C"),
                                          {{QStringLiteral("C"), caseNo}});
        if (!q.next()) return QStringLiteral("gone");
        return QStringLiteral("%1%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toInt());
    }
};

// Open, close and dismiss; a sentenced case asks first and a No changes nothing.
TEST_F(CaseStatus, CasesOpenCloseAndDismissASentencedOneAfterAYes)
{
    addCase(QStringLiteral("CASE0001"));
    addCase(QStringLiteral("CASE0002"), 7);
    openCases();
    TdtmHoldmark &m = module();
    struct Row {
        const char *caseNo;
        int what;
        QList<Button> answers;
        const char *expected;
    };
    // The rows build on each other, each starting from the state the one before left, so their
    // order matters. Code 0 opens, 1 closes, 2 dismisses and 3 turns bond satisfaction over: from
    // unset to 1, then to 0. Opening the sentenced case again asks nothing; only closing and
    // dismissing it do.
    const QList<Row> rows = {
        {"CASE0001", 1, {}, "00/-1/0"},              // closed, nothing asked
        {"CASE0001", 0, {}, "10/-1/0"},              // opened again
        {"CASE0001", 2, {}, "01/-1/0"},              // dismissed
        {"CASE0002", 1, {Button::No}, "10/-1/0"},    // sentenced: No keeps it open
        {"CASE0002", 1, {Button::Yes}, "00/-1/0"},   // Yes closes
        {"CASE0002", 0, {}, "10/-1/0"},
        {"CASE0002", 2, {Button::No}, "10/-1/0"},
        {"CASE0002", 2, {Button::Yes}, "01/-1/0"},
        {"CASE0001", 3, {}, "01/1/0"},               // unset bond satisfaction becomes set
        {"CASE0001", 3, {}, "01/0/0"},
    };
    for (const Row &r : rows) {
        // Emptied for each row so that the number of questions counted below is that of this row
        // alone.
        m_prompt.clear();
        for (Button b : r.answers) m_prompt.answerButton(b);
        ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QLatin1String(r.caseNo)));
        m.OpenCloseOrCancelCase(r.what);
        EXPECT_EQ(state(QLatin1String(r.caseNo)), QLatin1String(r.expected)) << r.caseNo << " " << r.what;
        // As many questions as answers: an unsentenced case must ask none, and a sentenced one
        // asks once.
        EXPECT_EQ(m_prompt.calls().size(), r.answers.size()) << r.caseNo << " " << r.what;
        if (!r.answers.isEmpty()) {
            EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("A Sentence has already been set for this Case, Are you sure")));
        }
        // Also after a No, the list must not be left in edit mode.
        EXPECT_FALSE(m.qryCases->isEditing());
    }
}

// The first appearance completes the booking's pending first-appearance movements.
TEST_F(CaseStatus, FirstAppearanceCompletesPendingMovements)
{
    addCase(QStringLiteral("CASE0001"));
    // FIRSTAPPEAR is set and COMPLETE is left out, which makes this a pending first-appearance
    // movement.
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, FIRSTAPPEAR, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MOV0001', 1, 1, 'M1')"));
    openCases();
    TdtmHoldmark &m = module();
    // Code 5 marks the first appearance as done; the case itself stays open, as the leading 10
    // below shows.
    m.OpenCloseOrCancelCase(5);
    EXPECT_EQ(state(QStringLiteral("CASE0001")), QStringLiteral("10/-1/1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COMPLETE FROM HMMOVE")).toInt(), 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Related First Appearance Pending Movements have been set as Completed")});
}

// A case's bond is exact; the booking's totals are the database's sums however
// often the list is read again.
TEST_F(CaseStatus, CaseBondAndTotalsAreExact)
{
    addCase(QStringLiteral("CASE0001"));
    addCase(QStringLiteral("CASE0002"));
    openCases();
    TdtmHoldmark &m = module();
    // Goes through the module's list and not through SQL, so that whatever the module does on a
    // post takes part. BONDAMOUNT is not set here, yet it has to come out as 100 + 250.50 =
    // 350.50.
    auto bonds = [&](const char *caseNo, const char *officer, const char *judge) {
        ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QLatin1String(caseNo)));
        m.qryCases->edit();
        m.qryCases->fieldByName(QStringLiteral("BONDLEOAMOUNT")).setMoney(plat::Money::parse(QLatin1String(officer)));
        m.qryCases->fieldByName(QStringLiteral("BONDJUDGEAMOUNT")).setMoney(plat::Money::parse(QLatin1String(judge)));
        m.qryCases->post();
    };
    bonds("CASE0001", "100", "250.5");
    // Binary floating point cannot hold 0.1 or 0.2 exactly, so amounts kept that way could drift;
    // as money the sums are 100.10, 250.70 and 350.80.
    bonds("CASE0002", "0.1", "0.2");
    EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT BONDAMOUNT FROM HMCASE WHERE CASENO = 'CASE0001'")), plat::DataType::Money)
                  .value<plat::Money>()
                  .toString(),
              QStringLiteral("350.50"));
    // Read three times over: totals that were added up while walking the rows would grow with each
    // round.
    for (int redraw = 0; redraw < 3; ++redraw) {
        RefreshDataSet(*m.qryCases);
        // The body is empty on purpose; moving through the rows is all that is wanted.
        for (m.qryCases->first(); !m.qryCases->eof(); m.qryCases->next()) {
        }
        EXPECT_EQ(m.xcBONDAMOUNTSTOTAL.toString(), QStringLiteral("350.80"));
        EXPECT_EQ(m.xcBONLEOAMOUNTTOTAL.toString(), QStringLiteral("100.10"));
        EXPECT_EQ(m.xcBONJUDAMOUNTTOTAL.toString(), QStringLiteral("250.70"));
    }
}

// A disposition's only movement takes its next date and comments; several are left alone.
TEST_F(CaseStatus, DispositionMovementFollowsItsDisposition)
{
    // DISPO1 gets one movement below and DISPO2 two, with the same date and time, so only the
    // number of movements tells the cases apart.
    exec(QStringLiteral("INSERT INTO HMDISPO (BOOKNO, CASENO, NEXTDISPODAY, NEXTDISPOTIME, DISPOCOMMENTS, UNIQUEKEY) VALUES "
                        "('B24-0001', 'CASE0001', :D, :T, 'Moved up', 'DISPO1'), ('B24-0001', 'CASE0001', :D, :T, 'Twice', 'DISPO2')"),
         {{QStringLiteral("D"), at(7, 2)}, {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 30))}});
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, MOVENO, MOVEInt, FK_DISPO, DEST, UNIQUEKEY) VALUES "
                        "('B24-0001', 'MOV0001', 1, 'DISPO1', 'Court', 'M1'), ('B24-0001', 'MOV0002', 2, 'DISPO2', 'Court', 'M2'), "
                        "('B24-0001', 'MOV0003', 3, 'DISPO2', 'Court', 'M3')"));
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.qryHMDispo, QStringLiteral("BookNo;CaseNo"), QVariantList{QStringLiteral("B24-0001"), QStringLiteral("CASE0001")});
    // The list is put on the disposition before the call, although the key is passed as well.
    ASSERT_TRUE(m.qryHMDispo->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("DISPO1")));
    EXPECT_TRUE(m.EditDispositionMove(QStringLiteral("DISPO1")));
    QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT DEST, COMMENTS, SCHMOVDATE FROM HMMOVE WHERE UNIQUEKEY = 'M1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Disposition Move"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Moved up"));
    // The scheduled date is compared at midnight: the 09:30 of the disposition is not part of this
    // column.
    EXPECT_EQ(plat::Values::fromDb(q.value(2), plat::DataType::DateTime).toDateTime(), at(7, 2));
    // Ends the reading query before the module writes to the same table again.
    q.finish();
    ASSERT_TRUE(m.qryHMDispo->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("DISPO2")));
    // Leaving several movements alone is no failure, so the answer is still true; the count below
    // shows that both kept their destination.
    EXPECT_TRUE(m.EditDispositionMove(QStringLiteral("DISPO2")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE DEST = 'Court'")).toInt(), 2);
}

class VisitorPermission : public CaseStatus {
protected:
    void SetUp() override
    {
        CaseStatus::SetUp();
        TdtmHoldmark &m = module();
        // The module calls this function in place of a real window. It captures the fixture, which
        // outlives the calls made in the test body.
        m.ShowDisallowedExpiration = [this](const TdtmHoldmark::TDisallowExpiry &props) -> std::optional<TdtmHoldmark::TDisallowExpiry> {
            ++m_windowShown;
            m_shownProps = props;
            return m_windowAnswer;
        };
    }
    // Status 0 is disallowed, 1 allowed and 2 banned, and ALLOWED is 1 for status 1 only. Comment
    // and author are filled only along with an expiry, so a visitor without one has nothing to
    // clear. The key also serves as the visitor's person number.
    void visitor(const QString &key, int status, const QVariant &expires = QVariant(QMetaType::fromType<QDateTime>()))
    {
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, STATUS, ALLOWED, DisAllowedExpirationDate, "
                            "DisAllowedComment, DisallowedBy, UNIQUEKEY) VALUES ('B24-0001', 'P1', :V, :S, :A, :E, :C, :B, :K)"),
             {{QStringLiteral("V"), key}, {QStringLiteral("S"), status}, {QStringLiteral("A"), status == 1 ? 1 : 0}, {QStringLiteral("E"), expires},
              {QStringLiteral("C"), expires.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("Contraband"))},
              {QStringLiteral("B"), expires.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("SGTLEE"))},
              {QStringLiteral("K"), key}});
    }
    // Reopens the list, which a test needs after changing rows by SQL, then moves to the visitor.
    void onVisitor(const QString &key)
    {
        TdtmHoldmark &m = module();
        ReopenWithParam(*m.qryVisit, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
        ASSERT_TRUE(m.qryVisit->locate(QStringLiteral("UNIQUEKEY"), key));
    }
    // Status and allowed mark, expiry as month and day, comment and author: "00 06-20 Threats
    // POFFICER". With none of the last three it reads "11 -  ", the two blanks at the end standing
    // before the empty texts. The hour of the expiry is not shown.
    QString row(const QString &key)
    {
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT STATUS, ALLOWED, DisAllowedExpirationDate, COALESCE(DisAllowedComment, ''), "
                                                         "COALESCE(DisallowedBy, '') FROM HMVISIT WHERE UNIQUEKEY = :K"),
                                          {{QStringLiteral("K"), key}});
        if (!q.next()) return QStringLiteral("gone");
        const QDateTime expires = plat::Values::fromDb(q.value(2), plat::DataType::DateTime).toDateTime();
        return QStringLiteral("%1%2 %3 %4 %5")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toInt())
            .arg(expires.isValid() ? expires.toString(QStringLiteral("MM-dd")) : QStringLiteral("-"))
            .arg(q.value(3).toString().trimmed(), q.value(4).toString().trimmed());
    }

    int m_windowShown = 0;
    TdtmHoldmark::TDisallowExpiry m_shownProps;
    std::optional<TdtmHoldmark::TDisallowExpiry> m_windowAnswer;
};

// A banned visitor is neither allowed nor disallowed here, even when the list shows him otherwise.
TEST_F(VisitorPermission, BannedVisitorCanBeNeitherAllowedNorDisallowed)
{
    visitor(QStringLiteral("V1"), 2);
    visitor(QStringLiteral("V2"), 1);
    TdtmHoldmark &m = module();
    for (const char *key : {"V1", "V2"}) {
        onVisitor(QLatin1String(key));
        // Changes both rows behind the open list. V2 was opened as allowed, so the list still
        // shows it so, and the module has to look at the table to find the ban.
        exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 2, ALLOWED = 0"));
        for (int what : {0, 1}) {
            m_prompt.clear();
            m.AllowOrDisallowVisitor(what);
            EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral(" Visitor is already Banned, allow/disallow visitation is not allowed")});
            EXPECT_EQ(row(QLatin1String(key)), QStringLiteral("20 -  ")) << key;
        }
    }
}

// Disallowing asks for an expiry: No disallows and clears an old one; Yes sets the window's.
TEST_F(VisitorPermission, DisallowingSetsOrClearsTheExpiry)
{
    // Allowed, but with an old expiry, comment and author still in the row, so that a No has
    // something to clear.
    visitor(QStringLiteral("V1"), 1, at(6, 1));
    TdtmHoldmark &m = module();
    onVisitor(QStringLiteral("V1"));
    m_prompt.answerButton(Button::No);
    m.AllowOrDisallowVisitor(1);
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Do you want to set an expiration time for disallowed visitation privileges ? "));
    EXPECT_EQ(row(QStringLiteral("V1")), QStringLiteral("00 -  "));
    EXPECT_EQ(m_windowShown, 0);

    // Cancelling the window leaves the row as it was.
    exec(QStringLiteral("UPDATE HMVISIT SET STATUS = 1, ALLOWED = 1"));
    // The row was changed by SQL just above, so the list has to be read again before the next
    // call.
    onVisitor(QStringLiteral("V1"));
    m_prompt.answerButton(Button::Yes);
    // No window answer is set yet, so the Yes opens the window and the window comes back
    // cancelled.
    m.AllowOrDisallowVisitor(1);
    EXPECT_EQ(row(QStringLiteral("V1")), QStringLiteral("11 -  "));

    m_windowAnswer = TdtmHoldmark::TDisallowExpiry{QDate(2024, 6, 20), QTime(17, 0), QStringLiteral("Threats")};
    m_prompt.answerButton(Button::Yes);
    m.AllowOrDisallowVisitor(1);
    // The author is the signed-in officer: the window's answer holds only date, time and comment.
    EXPECT_EQ(row(QStringLiteral("V1")), QStringLiteral("00 06-20 Threats POFFICER"));
    // Once for the cancelled window and once for the answered one; the No at the start did not
    // open it.
    EXPECT_EQ(m_windowShown, 2);
}

// Allowing during a disallowance asks to override: No keeps it, Yes allows and clears it.
TEST_F(VisitorPermission, AllowingDuringADisallowanceAsksToOverride)
{
    // With the clock at 15 June 10:00, V1 is disallowed until noon on the 16th and still
    // restricted, while V2's term ended at noon on the 14th.
    visitor(QStringLiteral("V1"), 0, at(6, 16, 12));
    visitor(QStringLiteral("V2"), 0, at(6, 14, 12));
    TdtmHoldmark &m = module();
    onVisitor(QStringLiteral("V1"));
    m_prompt.answerButton(Button::No);
    m.AllowOrDisallowVisitor(0);
    // The date between the two checked ends is left out, so the test does not depend on how it is
    // written.
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("This Inmate has been placed on visitation restrictions until ")));
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral("\r\nBy: SGTLEE\r\nComments: Contraband\r\n\r\n Do you wish to override? ")));
    EXPECT_EQ(row(QStringLiteral("V1")), QStringLiteral("00 06-16 Contraband SGTLEE"));

    m_prompt.answerButton(Button::Yes);
    m.AllowOrDisallowVisitor(0);
    EXPECT_EQ(row(QStringLiteral("V1")), QStringLiteral("11 -  "));

    // An expired disallowance asks nothing.
    onVisitor(QStringLiteral("V2"));
    // Drops the questions asked about V1, so that an empty list speaks for V2 alone.
    m_prompt.clear();
    m.AllowOrDisallowVisitor(0);
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    // Compares only status and allowed mark, and says nothing about what becomes of the expired
    // date.
    EXPECT_EQ(row(QStringLiteral("V2")).left(2), QStringLiteral("11"));
}
