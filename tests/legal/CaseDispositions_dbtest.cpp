/*
 * Checks against a test database how dispositions are added, saved and deleted together with their
 * moves, and how a case goes to the court. The fixture opens the dispositions of one case and
 * builds the rules object on the same booking module, so the tests edit the dataset directly and
 * then call the rules on it. Answers to questions are queued on the prompt before the call that
 * asks them, and the texts it gathered are compared afterwards. Results are read back with SQL,
 * which shows what was really stored rather than what the dataset holds. Where a test changes a
 * case by SQL, it reopens the cases before calling the rules again.
 */
#include "legal/cases/CaseDispositions.h"
#include "tests/legal/CaseSite.h"

using holdmarktest::MeanwhilePrompt;
using legaltest::CaseSite;

// The dispositions of CASE0001 open in the booking module; the officer PAT
// (E100) may be chosen.
class CaseDispositions : public CaseSite {
protected:
    // The base set-up runs first because both the rules object and the open query work on
    // module().
    void SetUp() override
    {
        CaseSite::SetUp();
        m_dispositions = std::make_unique<TCaseDispositions>(module());
        openDispositions();
    }
    // The names in the semicolon list pair by position with the values: BookNo takes the module's
    // current booking number and CaseNo takes CASE0001.
    void openDispositions()
    {
        TdtmHoldmark &m = module();
        ReopenAllWithParam({m.qryHMDispo}, QStringLiteral("BookNo;CaseNo"), QVariantList{m.xsHMNO, QStringLiteral("CASE0001")});
    }
    plat::Dataset &dispo() { return *module().qryHMDispo; }
    // A new disposition, asked and answered Yes, with its description.
    void add(const QString &description)
    {
        // The answer must be queued before AddNewDisposition, which asks its question during the
        // call. A failed ASSERT leaves this helper but not the test that called it.
        m_prompt.answerButton(plat::Button::Yes);
        ASSERT_TRUE(m_rules().AddNewDisposition());
        dispo().fieldByName(QStringLiteral("DISPODESC")).setValue(description);
    }
    void nextDay(const QDateTime &at)
    {
        // A new disposition is already being edited, while one that was just saved may not be, so
        // the helper serves both before and after a save.
        if (!dispo().isEditing()) dispo().edit();
        // Day and time live in two columns. 2024-07-05 09:30 is stored as that day at midnight,
        // and as 09:30 on the fixed day that stands for a pure time.
        dispo().fieldByName(QStringLiteral("NEXTDISPODAY")).setValue(QDateTime(at.date(), QTime(0, 0)));
        dispo().fieldByName(QStringLiteral("NEXTDISPOTIME")).setValue(QDateTime(plat::Values::timeOnlyDay(), at.time()));
    }
    // The moves of the booking: "scheduled day|destination|type|linked to a disposition".
    QStringList moves()
    {
        // Ordering by MOVENO keeps the rows in a fixed order, so a test can compare the whole list
        // at once.
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT SCHMOVDATE, DEST, MOVETYPE, FK_DISPO, MOVELINK FROM HMMOVE ORDER BY MOVENO"));
        QStringList rows;
        while (q.next()) {
            const QVariant day = plat::Values::fromDb(q.value(0), plat::DataType::DateTime);
            // A move counts as linked when FK_DISPO equals MOVELINK and is not null. The null
            // check is needed because two NULL columns both turn into empty strings and would
            // compare as equal.
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(day.isNull() ? QStringLiteral("-") : day.toDateTime().toString(QStringLiteral("yyyy-MM-dd")), q.value(1).toString(),
                             q.value(2).toString(),
                             QLatin1String(q.value(3).toString() == q.value(4).toString() && !q.value(3).isNull() ? "linked" : "loose"));
        }
        return rows;
    }

    // Gives -1 when the case has no status, which keeps NULL apart from a stored 0.
    int status()
    {
        const QVariant v = caseValue("TransmitStatusKey");
        return v.isNull() || !v.isValid() ? -1 : v.toInt();
    }

    // Held by pointer because it can be built only in SetUp, once the module is there. m_rules()
    // dereferences it, so it must not be called earlier.
    std::unique_ptr<TCaseDispositions> m_dispositions;
    TCaseDispositions &m_rules() { return *m_dispositions; }
};

// Without an officer nothing is saved and no move is made; with one, the
// first save makes the move (no scheduled day without a next day) and the
// second brings it to the next day, still one move.
TEST_F(CaseDispositions, OneMoveFollowsItsDisposition)
{
    add(QStringLiteral("SET FOR TRIAL"));
    EXPECT_FALSE(m_rules().SaveDispo());
    EXPECT_EQ(m_prompt.last().text, TCaseDispositions::kOfficerNeeded);
    // The refused save leaves the record in edit, so the description is kept and the next
    // SaveDispo stores this same disposition.
    EXPECT_TRUE(dispo().isEditing());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMDISPO")), 0);
    EXPECT_TRUE(moves().isEmpty());

    m_rules().OfficerChosen(QStringLiteral("PAT"), QStringLiteral("E100"));
    // Clearing drops the officer message, so the list compared below holds just what this save
    // says.
    m_prompt.clear();
    ASSERT_TRUE(m_rules().SaveDispo()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("A movement record has been created for this disposition.\r\n\r\nNOTE: You can see "
                                                           "it on the Inmate Record - Move / Transportation tab.")});
    EXPECT_EQ(moves(), QStringList{QStringLiteral("-|Disposition Move|D|linked")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT OFFICERNO FROM HMDISPO")).toString(), QStringLiteral("E100"));

    // The move exists by now, so this save updates it without a message: its day goes from none to
    // 2024-07-05, and the later save shifts it to 2024-07-09.
    nextDay(QDateTime(QDate(2024, 7, 5), QTime(9, 30)));
    m_prompt.clear();
    ASSERT_TRUE(m_rules().SaveDispo());
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(moves(), QStringList{QStringLiteral("2024-07-05|Disposition Move|D|linked")});
    nextDay(QDateTime(QDate(2024, 7, 9), QTime(8, 0)));
    ASSERT_TRUE(m_rules().SaveDispo());
    EXPECT_EQ(moves(), QStringList{QStringLiteral("2024-07-09|Disposition Move|D|linked")});
}

// The disposition and its move are stored in one transaction, the move's
// number drawn inside it after the moves other workstations stored: a move
// that cannot be written stores neither, the officer is told, and the
// disposition can be saved again.
TEST_F(CaseDispositions, ADispositionAndItsMoveAreStoredTogether)
{
    // These three moves are written past the module and take the numbers 1 to 3, so the next one
    // drawn must be MOV0004. A number worked out from stale data would collide or differ.
    for (int n = 1; n <= 3; ++n)
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, MOVENO, MOVEInt, UNIQUEKEY) VALUES ('B24-0001', :N, :I, :K)"),
             {{QStringLiteral("N"), TdtmJailGetNextNumber::FormatNumber(QStringLiteral("MOV"), n, 4)},
              {QStringLiteral("I"), n},
              {QStringLiteral("K"), GetUniqueID()}});
    add(QStringLiteral("SET FOR TRIAL"));
    m_rules().OfficerChosen(QStringLiteral("PAT"), QStringLiteral("E100"));
    // Only inserts into HMMOVE are made to fail. The disposition's own insert is not blocked, so
    // finding no row in HMDISPO afterwards proves that it was undone along with the move.
    refuse(QStringLiteral("HMMOVE"), QStringLiteral("INSERT"));
    m_prompt.clear();
    EXPECT_FALSE(m_rules().SaveDispo());
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.texts().first().endsWith(QStringLiteral(" / procedure: TfraCases.bbSaveDispoClick"))) << m_prompt.texts().first().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMDISPO")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE")), 3);
    allow(QStringLiteral("HMMOVE"), QStringLiteral("INSERT"));

    // The second attempt adds the disposition and names the officer anew. A single row at the end
    // shows that nothing of the failed attempt was stored.
    add(QStringLiteral("SET FOR TRIAL"));
    m_rules().OfficerChosen(QStringLiteral("PAT"), QStringLiteral("E100"));
    ASSERT_TRUE(m_rules().SaveDispo()) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMDISPO")), 1);
    // The destination picks out the new move, since the three inserted above have none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MOVENO FROM HMMOVE WHERE DEST = 'Disposition Move'")).toString().trimmed(), QStringLiteral("MOV0004"));
}

// The court interface moves a case on while the officer answers the
// transmission's question: its status is read again inside the write, so a
// "Sent" case is never set back to "Pending", and a case another desk sent
// meanwhile is asked about as it now stands.
TEST_F(CaseDispositions, ACourtStatusSetMeanwhileIsNotOverwritten)
{
    // Each case gives the status written while the question is open, the answers in the order they
    // are used, the messages expected and the status left at the end.
    struct Case {
        const char *what;
        int meanwhile;
        QList<plat::Button> answers;
        QStringList told;
        int after;
    } cases[] = {
        {"sent by the court", 3, {plat::Button::Yes, plat::Button::Ok},
         {QStringLiteral("Are you sure you have added all the charges for this case?\r\n Click [Yes] to transmit the case to the Court, or "
                         "click [No] to add additional charges."),
          QStringLiteral("This Case is in the process of being transmitted to the Court and can not be retransmitted.")},
         3},
        {"transmitted by another desk", 2, {plat::Button::Yes, plat::Button::No},
         {QStringLiteral("Are you sure you have added all the charges for this case?\r\n Click [Yes] to transmit the case to the Court, or "
                         "click [No] to add additional charges."),
          QStringLiteral("This Case had already been transmitted to the Court; do you really want to retransmit?")},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts at status 1 with a tracking number, so the question about the charges
        // comes first. Reopening makes the dataset hold that 1 before the other desk changes the
        // row.
        exec(QStringLiteral("UPDATE HMCASE SET TransmitStatusKey = 1, OBTS = 'OB-1' WHERE CASENO = 'CASE0001'"));
        openCases();
        MeanwhilePrompt prompt;
        plat::PromptScope scope(prompt);
        for (plat::Button b : c.answers) prompt.answerButton(b);
        // The change goes through a private session of its own, as another workstation's would,
        // and must be set before TransmitToCourt is called.
        prompt.meanwhile = [&] {
            plat::Connection court;
            court.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
            court.setPrivateSession(true);
            court.exec(QStringLiteral("UPDATE HMCASE SET TransmitStatusKey = :S WHERE CASENO = 'CASE0001'"), {{QStringLiteral("S"), c.meanwhile}});
        };
        // In the first case the dataset holds 1 and the officer says Yes, but the row now reads 3,
        // so the refusal is told and 3 stays. In the second the row reads 2, so the retransmit
        // question follows, and No leaves it at 2.
        m_rules().TransmitToCourt();
        EXPECT_EQ(prompt.texts(), c.told);
        EXPECT_EQ(status(), c.after);
    }
}

// A disposition and its move go together, after two Yes; a No keeps both.
TEST_F(CaseDispositions, DeletingTakesTheMoveAlong)
{
    add(QStringLiteral("CONTINUED"));
    m_rules().OfficerChosen(QStringLiteral("PAT"), QStringLiteral("E100"));
    ASSERT_TRUE(m_rules().SaveDispo());
    struct Row {
        QList<plat::Button> answers;
        int left;
    };
    // All rows work on the same disposition, so the two that end in No must come before the one
    // that deletes it.
    const QList<Row> rows = {{{plat::Button::No}, 1}, {{plat::Button::Yes, plat::Button::No}, 1}, {{plat::Button::Yes, plat::Button::Yes}, 0}};
    for (const Row &r : rows) {
        m_prompt.clear();
        for (plat::Button b : r.answers) m_prompt.answerButton(b);
        m_rules().DeleteDisposition();
        // As many questions as answers: a No to the first question ends the matter without asking
        // the second.
        EXPECT_EQ(m_prompt.calls().size(), r.answers.size());
        EXPECT_EQ(m_prompt.calls().first().text, QStringLiteral("Delete Disposition: CONTINUED from the list?"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMDISPO")), r.left);
        EXPECT_EQ(int(moves().size()), r.left);
    }
}

// Transmit To Court by the case's status, its tracking number and the
// officer's answer; the status text is taken again after.
TEST_F(CaseDispositions, TransmittingToTheCourt)
{
    struct Row {
        const char *what;
        QVariant status, obts;
        QList<plat::Button> answers;
        const char *told;
        int after; // -1: none
    };
    // A typed null, so that the parameter is bound as NULL instead of 0, which is a status of its
    // own in the next row.
    const QVariant none(QMetaType::fromType<int>());
    const QList<Row> rows = {
        {"no tracking number", none, QString(), {}, "OBTS number must be provided before transmitting the case to the court.", -1},
        {"unsent, No", 0, QStringLiteral("OB-1"), {plat::Button::No},
         "Are you sure you have added all the charges for this case?\r\n Click [Yes] to transmit the case to the Court, or click [No] to add "
         "additional charges.",
         0},
        {"unsent, Yes", 1, QStringLiteral("OB-1"), {plat::Button::Yes},
         "Are you sure you have added all the charges for this case?\r\n Click [Yes] to transmit the case to the Court, or click [No] to add "
         "additional charges.",
         2},
        {"pending again", 2, QStringLiteral("OB-1"), {plat::Button::Yes},
         "This Case had already been transmitted to the Court; do you really want to retransmit?", 2},
        {"sent", 3, QStringLiteral("OB-1"), {},
         "This Case is in the process of being transmitted to the Court and can not be retransmitted.", 3},
    };
    for (const Row &r : rows) {
        exec(QStringLiteral("UPDATE HMCASE SET TransmitStatusKey = :S, OBTS = :O WHERE CASENO = 'CASE0001'"),
             {{QStringLiteral("S"), r.status}, {QStringLiteral("O"), r.obts}});
        // The update went past the dataset, so the case is opened again to let the rules see the
        // new status and tracking number.
        openCases();
        m_prompt.clear();
        for (plat::Button b : r.answers) m_prompt.answerButton(b);
        m_rules().TransmitToCourt();
        EXPECT_EQ(m_prompt.texts(), QStringList{QLatin1String(r.told)}) << r.what;
        EXPECT_EQ(status(), r.after) << r.what;
        // The text must match the status after the call: 2 reads Pending, 3 reads Sent, and NULL,
        // 0 and 1 all read Unsent. In the row "unsent, Yes" it therefore changes from Unsent to
        // Pending.
        EXPECT_EQ(module().qryCases->fieldByName(QStringLiteral("TransmitStatusKeyDescription")).asString(),
                  r.after == 2 ? QStringLiteral("Pending") : r.after == 3 ? QStringLiteral("Sent") : QStringLiteral("Unsent"))
            << r.what;
    }
    // The site's own name of the tracking number, and the setting that lets it go.
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("FingerPrintLabel"), QStringLiteral("AFIS"));
    exec(QStringLiteral("UPDATE HMCASE SET TransmitStatusKey = NULL, OBTS = NULL WHERE CASENO = 'CASE0001'"));
    openCases();
    m_prompt.clear();
    m_rules().TransmitToCourt();
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("AFIS number must be provided before transmitting the case to the court.")});
    // The case still has no tracking number. With the setting off that no longer stops it, so the
    // question about the charges is reached and its Yes brings the status from NULL to 2.
    setting("Booking", "OBTSOnCaseMandatory", false);
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    m_rules().TransmitToCourt();
    EXPECT_EQ(status(), 2);
}

// The reminder after a closing save: only an unsent case with charges.
TEST_F(CaseDispositions, ReminderOnlyForAnUnsentCaseWithCharges)
{
    // The callback stands in for the transmission and counts how often a Yes leads to it. The case
    // has no charges yet, so the first call asks nothing.
    int transmitted = 0;
    m_rules().CheckCaseNeedsToBESendToCourt([&] { ++transmitted; });
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    m_prompt.answerButton(plat::Button::Yes);
    m_rules().CheckCaseNeedsToBESendToCourt([&] { ++transmitted; });
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("This case has not been transmitted to the court. Are you ready to transmit to "
                                                           "court?, click [Yes] otherwise answer [No]")});
    EXPECT_EQ(transmitted, 1);
    // Status 2 means already transmitted, so although the charge is still there nothing is asked
    // and the counter stays at 1.
    exec(QStringLiteral("UPDATE HMCASE SET TransmitStatusKey = 2"));
    openCases();
    m_prompt.clear();
    m_rules().CheckCaseNeedsToBESendToCourt([&] { ++transmitted; });
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(transmitted, 1);
}
