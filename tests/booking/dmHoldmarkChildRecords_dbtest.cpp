/*
 * Runs the commands of TdtmHoldmark that add and delete a booking's child rows: cases, charges,
 * events, visitors, property and movements. The fixture stores two bookings, signs an officer in
 * and puts B24-0001 in hand; the tests insert rows straight into the tables, open the module's
 * dataset on them and locate a row, since the delete commands act on the current one. Answers are
 * queued in m_prompt before a command runs, and the texts it recorded are compared afterwards.
 * Results are mostly read back from the tables with count and scalar, so they show what was stored
 * and not just what a dataset holds.
 */
#include "booking/dmHoldmark.h"
#include "booking/dmJailGetNextNumber.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;
using plat::Button;

namespace {

// Compared whole with the recorded prompt, so the blank before the line break and the CR LF pair
// must match the module's text exactly.
const QString kSupervisor =
    QStringLiteral("A change can't be made to a canceled, closed or dismissed case. To do so, contact \r\nyour Supervisor.");
// Asked first, and only when the case has charges. A case with charges therefore needs three Yes
// answers, one without them two.
const QString kChargesQuestion = QStringLiteral(
    "Deleting this case will remove all associated charges, dispositions and victims. Are you sure you want to continue?");

// A null that still carries the type QString. It is bound as SQL NULL, which an empty string would
// not be, and the driver still knows that the parameter is text.
QVariant noneText() { return QVariant(QMetaType::fromType<QString>()); }

} // namespace

// The inmate in hand is P1 (booking B24-0001); P2 (B24-0002) is another
// inmate. The officer POFFICER is signed in.
class ChildRecords : public HoldmarkSite {
protected:
    // The order of the steps matters. The base fixture is built first, both bookings are stored
    // and their keys kept, and only then can inHand look a key up and open the row.
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        withAccessModule();
        // store returns the key of the booking's row. It is kept by booking number because the
        // booking dataset is opened with both values.
        m_keys.insert(QStringLiteral("B24-0001"), store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"),
                                                         QStringLiteral("JOHN"), QStringLiteral("Q")}));
        m_keys.insert(QStringLiteral("B24-0002"),
                      store({QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("AL"), {}}));
        TdtmHoldmark &m = module();
        m.SignIn(QStringLiteral("POFFICER"));
        inHand(QStringLiteral("B24-0001"));
    }
    // Puts a booking in hand as a screen would: opens its row by number and key, then sets the
    // module's public state that its commands read. The booking must be one that SetUp put into
    // m_keys, since QHash::value gives an empty string for any other.
    void inHand(const QString &bookNo)
    {
        TdtmHoldmark &m = module();
        ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{bookNo, m_keys.value(bookNo)});
        m.xsHMNO = bookNo;
        // Taken from the row opened just above, so it has to follow the reopening. For B24-0001 it
        // becomes P1.
        m.xsHMMNINO = m.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
        m.xsJailTableInUse = m.tblHoldmark;
    }
    // Stores a case of B24-0001 and returns its unique key, which a movement needs as its link.
    // The number and its integer are passed separately, so the caller keeps them in step, as in
    // CASE0004 with 4.
    QString addCase(const QString &caseNo, int caseInt, bool active = true, bool cancel = false)
    {
        const QString key = GetUniqueID();
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, CANCEL, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :C, :I, :A, :X, :K)"),
             {{QStringLiteral("C"), caseNo}, {QStringLiteral("I"), caseInt}, {QStringLiteral("A"), active ? 1 : 0},
              {QStringLiteral("X"), cancel ? 1 : 0}, {QStringLiteral("K"), key}});
        return key;
    }
    // Stores a charge of B24-0001 whose number is the integer padded to four digits: 2 becomes
    // CHRG0002. The integer is counted within a case, so two cases can both hold a CHRG0001.
    void addCharge(const QString &caseNo, int chargeInt)
    {
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :C, :N, :I, :K)"),
             {{QStringLiteral("C"), caseNo}, {QStringLiteral("N"), QStringLiteral("CHRG%1").arg(chargeInt, 4, 10, QChar(u'0'))},
              {QStringLiteral("I"), chargeInt}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // Stores a movement of B24-0001. The link is the unique key of a disposition or of a case, and
    // an empty one is stored as NULL, which ties the movement to nothing. The integer gives both
    // names of the row: 4 becomes MOV0004 as its number and MOVE4 as its key, so a test must not
    // use an integer twice.
    void addMove(int moveInt, const QString &link, bool firstAppear = false, bool complete = false, bool canceled = false)
    {
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, MOVELINK, FIRSTAPPEAR, COMPLETE, CANCELED, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :N, :I, :L, :F, :C, :X, :K)"),
             {{QStringLiteral("N"), QStringLiteral("MOV%1").arg(moveInt, 4, 10, QChar(u'0'))},
              {QStringLiteral("I"), moveInt},
              {QStringLiteral("L"), link.isEmpty() ? noneText() : QVariant(link)},
              {QStringLiteral("F"), firstAppear ? 1 : 0},
              {QStringLiteral("C"), complete ? 1 : 0},
              {QStringLiteral("X"), canceled ? 1 : 0},
              {QStringLiteral("K"), QStringLiteral("MOVE%1").arg(moveInt)}});
    }
    // Case CASE0001 with two charges, a victim, two dispositions each with its
    // movement and a movement of the case; CASE0002 (open) with a charge, a
    // disposition and their movements.
    void twoCases()
    {
        // The keys are kept because movements 3 and 5 link to the cases themselves and not to a
        // disposition.
        m_case1 = addCase(QStringLiteral("CASE0001"), 1);
        m_case2 = addCase(QStringLiteral("CASE0002"), 2);
        addCharge(QStringLiteral("CASE0001"), 1);
        addCharge(QStringLiteral("CASE0001"), 2);
        addCharge(QStringLiteral("CASE0002"), 1);
        exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, CASENO, VICVORNID, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'CASE0001', 'P7', 'VIC1'), ('B24-0001', 'P1', 'CASE0002', 'P8', 'VIC2')"));
        exec(QStringLiteral("INSERT INTO HMDISPO (BOOKNO, CASENO, DISPODESC, UNIQUEKEY) VALUES "
                            "('B24-0001', 'CASE0001', 'ARRAIGNMENT', 'DISPO1'), ('B24-0001', 'CASE0001', 'TRIAL', 'DISPO2'), "
                            "('B24-0001', 'CASE0002', 'HEARING', 'DISPO3')"));
        // Movements 1 to 3 belong to CASE0001, two through its dispositions and one directly; 4
        // and 5 belong to CASE0002 in the same two ways. Movement 6 has no link, so it must
        // outlive both cases.
        addMove(1, QStringLiteral("DISPO1"));
        addMove(2, QStringLiteral("DISPO2"));
        addMove(3, m_case1);
        addMove(4, QStringLiteral("DISPO3"));
        addMove(5, m_case2);
        addMove(6, QString());
        TdtmHoldmark &m = module();
        // Opened after the inserts, so that the dataset holds both cases and either can be
        // located.
        ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    // QVariant::toInt turns NULL into 0 as well, which matters where a column is read and not a
    // COUNT.
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // Rows of the two cases, in a fixed order: cases, charges, victims, dispositions, movements.
    QList<int> caseRows()
    {
        // Whole tables are counted, so the movement without a link is included. After twoCases the
        // list is 2, 3, 2, 3, 6.
        return {count(QStringLiteral("SELECT COUNT(*) FROM HMCASE")), count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE")),
                count(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM")), count(QStringLiteral("SELECT COUNT(*) FROM HMDISPO")),
                count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE"))};
    }
    // Makes the database itself refuse to delete rows of the table, with a text the test can look
    // for in the message shown. Inserts still work, and so does a DELETE that matches no row,
    // because the trigger fires once for each row. The table name is put into the text since an
    // identifier cannot be bound as a parameter.
    void refuseDeletes(const QString &table)
    {
        if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
            // A PostgreSQL trigger can only call a function, so the function that raises the error
            // is created first. OR REPLACE lets the helper be called for a second table.
            exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'table locked for audit'; END $$"));
            exec(QStringLiteral("CREATE TRIGGER Refuse_Delete BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_delete()").arg(table));
        } else {
            // In SQLite, ABORT undoes the failing statement but leaves the transaction open. Rows
            // deleted by earlier statements return only if the module rolls back, which is what
            // the test wants to see.
            exec(QStringLiteral("CREATE TRIGGER Refuse_Delete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'table locked for audit'); END")
                     .arg(table));
        }
    }

    // Booking number to the unique key of its HOLDMARK row, filled by SetUp.
    QHash<QString, QString> m_keys;
    // Unique keys of CASE0001 and CASE0002, empty until twoCases has run.
    QString m_case1, m_case2;
};

// Nothing is deleted before the last Yes, whichever question is answered No.
TEST_F(ChildRecords, CaseDeletionAsksEveryQuestionBeforeDeletingAnything)
{
    twoCases();
    TdtmHoldmark &m = module();
    const QList<int> before = caseRows();
    // The texts in the order they must appear, each with the case and booking it was called for.
    const QStringList questions = {kChargesQuestion, QStringLiteral("Delete Case: CASE0001 from Inmate Booking Record: B24-0001?"),
                                   QStringLiteral("Delete Case: CASE0001?  Are you sure?")};
    // Each round says Yes to the first questions and No to the next one. With yeses at 1 the
    // answers are Yes and No, so the first two questions must have been shown and the third not;
    // with 2 all three appear and the last is refused.
    for (int yeses = 0; yeses < 3; ++yeses) {
        // Without this the texts of the earlier rounds would still be in the list compared below.
        m_prompt.clear();
        for (int i = 0; i < yeses; ++i) m_prompt.answerButton(Button::Yes);
        m_prompt.answerButton(Button::No);
        // Located anew in each round, so that no round depends on where the one before left the
        // dataset.
        ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0001")));
        EXPECT_FALSE(m.DeleteCaseRecord(QStringLiteral("B24-0001"), QStringLiteral("CASE0001"))) << yeses;
        EXPECT_EQ(m_prompt.texts(), questions.mid(0, yeses + 1)) << yeses;
        EXPECT_EQ(caseRows(), before) << yeses;
    }
    // These are the calls of the last round, so the first is the question about the charges. With
    // No as its default, a careless Enter deletes nothing.
    EXPECT_EQ(m_prompt.calls().first().defaultButton, Button::No);
}

// After the last Yes the case goes with its charges, victims, dispositions
// and every movement linked to them; the other case keeps its own.
TEST_F(ChildRecords, CaseDeletionRemovesTheCaseAndAllItsDependantsTogether)
{
    twoCases();
    TdtmHoldmark &m = module();
    ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0001")));
    // CASE0001 has charges, so all three questions come and each needs its Yes.
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerButton(Button::Yes);
    EXPECT_TRUE(m.DeleteCaseRecord(QStringLiteral("B24-0001"), QStringLiteral("CASE0001")));
    // From 2, 3, 2, 3, 6 the case takes itself, two charges, one victim, two dispositions and
    // movements 1 to 3, which leaves 1, 1, 1, 1, 3.
    EXPECT_EQ(caseRows(), (QList<int>{1, 1, 1, 1, 3}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE CASENO = 'CASE0002'")), 1);
    // The count of three above does not say which movements are left. Those of CASE0002 and the
    // one without a link are therefore asked for by key.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE UNIQUEKEY IN ('MOVE4', 'MOVE5', 'MOVE6')")), 3);
    // The open dataset must have lost the row too; the test does not reopen it.
    EXPECT_EQ(m.qryCases->recordCount(), 1);
    // CASE0002 is still open.
    EXPECT_EQ(count(QStringLiteral("SELECT CASESPEND FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")), 1);

    // The last case closes the booking's pending cases; without charges there is no charges question.
    ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0002")));
    // Removed straight from the table, so that the case reaches the command without charges.
    exec(QStringLiteral("DELETE FROM HMCHARGE"));
    // The calls counted below must be those of the second deletion alone.
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes);
    EXPECT_TRUE(m.DeleteCaseRecord(QStringLiteral("B24-0001"), QStringLiteral("CASE0002")));
    EXPECT_EQ(m_prompt.calls().size(), 2);
    // What is left is movement 6, which is tied to no case and no disposition.
    EXPECT_EQ(caseRows(), (QList<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(count(QStringLiteral("SELECT CASESPEND FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")), 0);
}

// A failure after the charges, victims and dispositions went leaves every row.
TEST_F(ChildRecords, CaseDeletionThatFailsMidwayLeavesEverything)
{
    twoCases();
    // The triggers let the deletion start and stop it at the movements. The rows already gone by
    // then can only come back if all the deletes share one transaction.
    refuseDeletes(QStringLiteral("HMMOVE"));
    TdtmHoldmark &m = module();
    const QList<int> before = caseRows();
    ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0001")));
    m_prompt.answerButton(Button::Yes).answerButton(Button::Yes).answerButton(Button::Yes);
    // The database error does not reach the caller as an exception: the command shows it and
    // answers False.
    EXPECT_FALSE(m.DeleteCaseRecord(QStringLiteral("B24-0001"), QStringLiteral("CASE0001")));
    EXPECT_EQ(caseRows(), before);
    // The message keeps the database's own text and ends with the name of the procedure. That name
    // is DeleteCaserec and not the method's DeleteCaseRecord, and it is compared letter by letter.
    EXPECT_TRUE(m_prompt.last().text.contains(QStringLiteral("table locked for audit")));
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / Procedure : TdtmHoldmark.DeleteCaserec")));
}

// A closed, cancelled or dismissed case takes no charge and loses none.
TEST_F(ChildRecords, ClosedCaseRefusesChargesOpenCaseNumbersThem)
{
    // CASE0001 is inactive but not cancelled, CASE0002 is cancelled but still active, and CASE0003
    // is open. Either flag alone must be enough to refuse.
    addCase(QStringLiteral("CASE0001"), 1, false, false);
    addCase(QStringLiteral("CASE0002"), 2, true, true);
    addCase(QStringLiteral("CASE0003"), 3, true, false);
    addCharge(QStringLiteral("CASE0001"), 1);
    addCharge(QStringLiteral("CASE0003"), 1);
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    for (const char *closed : {"CASE0001", "CASE0002"}) {
        ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QLatin1String(closed)));
        // Opened on the case just located, so that case and charges agree. CASE0002 has no charge
        // at all and must still give the same refusal: the state of the case decides, not the
        // charge.
        ReopenWithParam(*m.qryCharges, QStringLiteral("BookNo;CaseNo"), QVariantList{QStringLiteral("B24-0001"), QLatin1String(closed)});
        m_prompt.clear();
        EXPECT_FALSE(m.AddCharges()) << closed;
        EXPECT_FALSE(m.DeleteCharges()) << closed;
        // One text for each of the two commands and no question, which is why no answer was
        // queued.
        EXPECT_EQ(m_prompt.texts(), QStringList({kSupervisor, kSupervisor})) << closed;
        // A refused AddCharges must not leave a half-made row behind in the dataset.
        EXPECT_FALSE(m.qryCharges->isEditing());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE")), 2);

    ASSERT_TRUE(m.qryCases->locate(QStringLiteral("CASENO"), QStringLiteral("CASE0003")));
    ReopenWithParam(*m.qryCharges, QStringLiteral("BookNo;CaseNo"), QVariantList{QStringLiteral("B24-0001"), QStringLiteral("CASE0003")});
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(m.AddCharges());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Add new CHARGE record?")});
    ASSERT_TRUE(m.qryCharges->isEditing());
    // AddCharges only prepares the row and leaves it in edit; it is stored by this post, as it
    // would be when the user saves.
    m.qryCharges->post();
    // The case's highest charge is 1, so the new one gets 2 and CHRG0002. The text is trimmed so
    // that a column padded with blanks compares equal.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CHARGENO FROM HMCHARGE WHERE CASENO = 'CASE0003' AND CHARGEInt = 2")).toString().trimmed(),
              QStringLiteral("CHRG0002"));
    EXPECT_EQ(count(QStringLiteral("SELECT PublicRecord FROM HMCHARGE WHERE CASENO = 'CASE0003' AND CHARGEInt = 2")), 1);

    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    // The dataset has to be moved back to the old charge, since DeleteCharges takes the current
    // row.
    ASSERT_TRUE(m.qryCharges->locate(QStringLiteral("CHARGEInt"), 1));
    EXPECT_TRUE(m.DeleteCharges());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Delete Charge Record: CHRG0001 from Inmate Booking Record: B24-0001?")});
    // Two charges less the one deleted; the charge added above stays.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCHARGE WHERE CASENO = 'CASE0003'")), 1);
}

// A new case is numbered after the highest and carries the officer who added it.
TEST_F(ChildRecords, NewCaseIsNumberedAndStampedWithTheOfficer)
{
    // One case with the number 4 tells the two ways of numbering apart: the highest plus one gives
    // 5, a count of the rows plus one would give 2.
    addCase(QStringLiteral("CASE0004"), 4);
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    // With No the command answers False and no row is begun. The Yes queued later then starts from
    // an untouched dataset.
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(m.AddCaseRec());
    EXPECT_FALSE(m.qryCases->isEditing());
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(m.AddCaseRec());
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Add new CASE record?"));
    // The key is already set before the row is saved, so it is taken here and used to find the
    // stored row.
    const QString key = m.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    m.qryCases->post();
    // Read from the table itself, so that values the dataset merely displays do not count.
    QSqlQuery q = m_access.admin.exec(
        QStringLiteral("SELECT CASENO, CASEInt, VORNID, ADDBY, ADDBYNO, TransmitStatusKey, CASEID, ACTIVE FROM HMCASE WHERE UNIQUEKEY = :K"),
        {{QStringLiteral("K"), key}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("CASE0005"));
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("P1"));
    // The name and number of the employee behind the login POFFICER, who was signed in by SetUp.
    EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("PAT OFFICER"));
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("E100"));
    EXPECT_EQ(q.value(5).toInt(), 1);
    // CASEID repeats the unique key of the row.
    EXPECT_EQ(q.value(6).toString(), key);
    EXPECT_EQ(q.value(7).toInt(), 1);
    // The module's own case number follows the saved row; later commands read it.
    EXPECT_EQ(m.xsHMCASENO, QStringLiteral("CASE0005"));
}

// Two desks add a case to one booking at once: both show the same proposed
// number, and both keep the case they typed. Each case's number is drawn at
// its save, with its log row and (for the first) the booking's
// first-appearance move in its own transaction.
TEST_F(ChildRecords, TwoDesksAddingACaseEachKeepTheirCase)
{
    addCase(QStringLiteral("CASE0001"), 1);
    TdtmHoldmark &first = module();
    // A second module in the same process stands for the second desk. It has its own datasets and
    // state, so the lines below repeat for it what inHand does for the first.
    TdtmHoldmark second;
    second.SignIn(QStringLiteral("POFFICER"));
    ReopenWithParam(*second.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("B24-0001"), m_keys.value(QStringLiteral("B24-0001"))});
    second.xsHMNO = QStringLiteral("B24-0001");
    second.xsHMMNINO = QStringLiteral("P1");
    second.xsJailTableInUse = second.tblHoldmark;
    for (TdtmHoldmark *m : {&first, &second}) {
        // Both desks read the cases before either saves. Each sees CASE0001 as the highest and
        // proposes CASE0002.
        ReopenWithParam(*m->qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        m_prompt.answerButton(Button::Yes);
        ASSERT_TRUE(m->AddCaseRec());
        EXPECT_EQ(m->qryCases->fieldByName(QStringLiteral("CASENO")).asString(), QStringLiteral("CASE0002")) << "the proposal shown";
        // Marks the row with its desk. The number cannot serve for that, as one of the two changes
        // at the save.
        m->qryCases->fieldByName(QStringLiteral("COURTCASENUM")).setValue(m == &first ? QStringLiteral("FIRST") : QStringLiteral("SECOND"));
    }
    // The order of saving decides, not the order of adding: the second desk saves first and keeps
    // CASE0002, the first desk then gets CASE0003.
    second.qryCases->post();
    first.qryCases->post();
    // The two texts are the questions of the two AddCaseRec calls, so the change of number raised
    // no message.
    EXPECT_TRUE(m_prompt.texts().size() == 2) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CASENO FROM HMCASE WHERE COURTCASENUM = 'SECOND'")).toString().trimmed(), QStringLiteral("CASE0002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CASENO FROM HMCASE WHERE COURTCASENUM = 'FIRST'")).toString().trimmed(), QStringLiteral("CASE0003"));
    EXPECT_EQ(first.qryCases->fieldByName(QStringLiteral("CASENO")).asString(), QStringLiteral("CASE0003")) << "the row shows the number stored";
    EXPECT_EQ(first.xsHMCASENO, QStringLiteral("CASE0003"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record'")), 2);
    // The log row carries the number that was stored, not the one that had been proposed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record' AND KEY3 = 'CASE0003'")), 1);
    // Only the first case stored gets a first-appearance move, although both desks began theirs
    // when the booking had one case and no move.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE FIRSTAPPEAR = 1 AND COMPLETE = 0")), 1);
    // The move links to its case by unique key, and that leads to the desk that saved first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT C.COURTCASENUM FROM HMMOVE M JOIN HMCASE C ON C.UNIQUEKEY = M.MOVELINK WHERE M.FIRSTAPPEAR = 1"))
                  .toString(),
              QStringLiteral("SECOND"));
}

// A new case whose first-appearance move cannot be written is not stored
// either, nor its log row: the case stays typed, to be saved again.
TEST_F(ChildRecords, ANewCaseStandsOrFallsWithItsLogRowAndMove)
{
    // The booking has no case yet, so saving this one also has to write the first-appearance move.
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    m_prompt.answerButton(Button::Yes);
    ASSERT_TRUE(m.AddCaseRec());
    // Set only after AddCaseRec, so that the failure falls into the save and not into the
    // preparation.
    refuse(QStringLiteral("HMMOVE"), QStringLiteral("INSERT"));
    EXPECT_THROW(m.qryCases->post(), std::exception);
    // Still in Insert, so the typed values are kept and the second post below needs no new
    // AddCaseRec.
    EXPECT_EQ(m.qryCases->state(), plat::Dataset::State::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record'")), 0);
    allow(QStringLiteral("HMMOVE"), QStringLiteral("INSERT"));
    m.qryCases->post();
    // Exactly one of each: the failed try left neither a case nor a log row that the second one
    // would add to.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMCASE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Add Case Record'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE FIRSTAPPEAR = 1")), 1);
}

// The event's own inmate takes the event with him: its persons, its incident
// and every event generated from it. Another member cannot do so, and any
// other person goes alone.
TEST_F(ChildRecords, DeletingTheEventsOwnInmateRemovesTheWholeEvent)
{
    TdtmHoldmark &m = module();
    m_prompt.answerButton(Button::Yes);
    // When this returns, the event's inmate is already stored as its person of type I; the test
    // posts nothing itself.
    ASSERT_TRUE(m.AddEventRec());
    const QString event = m.qryEvent->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    EXPECT_EQ(m.qryEvent->fieldByName(QStringLiteral("EVENTNO")).asString().trimmed(), QStringLiteral("EVN0001"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LNAME FROM HMEVNPER WHERE PERSONTYPE = 'I'")).toString().trimmed(), QStringLiteral("ADAMS"));

    // Stores one more person of an event. All of them share a name and the type O, so they are
    // told apart by key alone. The column INVOVLED_BOOKNO is spelled this way in the table.
    auto person = [&](const QString &eventKey, const QString &linkToHm, const QString &involved, const QString &key) {
        exec(QStringLiteral("INSERT INTO HMEVNPER (EVNT_UNIQUEKEY, LINKTOHM, INVOVLED_BOOKNO, LNAME, FNAME, PERSONTYPE, UNIQUEKEY) "
                            "VALUES (:E, :L, :I, 'BAKER', 'AL', 'O', :K)"),
             {{QStringLiteral("E"), eventKey}, {QStringLiteral("L"), linkToHm}, {QStringLiteral("I"), involved}, {QStringLiteral("K"), key}});
    };
    person(event, QStringLiteral("B24-0002"), QStringLiteral("B24-0002"), QStringLiteral("PER-P2")); // P2, a member of P1's event
    person(event, QStringLiteral("B24-0001"), QStringLiteral("B24-0009"), QStringLiteral("PER-OUT")); // someone else
    // The incident and its person hang on the event by EVNT_UNIQUEKEY, so they have to go when the
    // event goes.
    exec(QStringLiteral("INSERT INTO HMINCIDE (BOOKNO, VORNID, EVNT_UNIQUEKEY, UNIQUEKEY) VALUES ('B24-0001', 'P1', :E, 'INC1')"),
         {{QStringLiteral("E"), event}});
    exec(QStringLiteral("INSERT INTO HMINCPER (EVNT_UNIQUEKEY, LNAME, UNIQUEKEY) VALUES (:E, 'ADAMS', 'INCPER1')"), {{QStringLiteral("E"), event}});
    // P2's event generated from P1's, with its own person; and P1's other event.
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, LINK_TO_HMEVNPER, UNIQUEKEY) VALUES "
                        "('B24-0002', 'P2', 'EVN0001', 1, :E, 'GEN1'), ('B24-0001', 'P1', 'EVN0002', 2, NULL, 'OTHER1')"),
         {{QStringLiteral("E"), event}});
    // This person carries the key of GEN1 and not of the event. It can only be found by way of the
    // generated event, which names its source in LINK_TO_HMEVNPER.
    person(QStringLiteral("GEN1"), QStringLiteral("B24-0002"), QStringLiteral("B24-0002"), QStringLiteral("PER-GEN"));
    person(QStringLiteral("OTHER1"), QStringLiteral("B24-0001"), QStringLiteral("B24-0001"), QStringLiteral("PER-OTHER"));
    // The rows were inserted past the dataset, which has to read them before locate can find them.
    RefreshDataSet(*m.qryEvnPer);

    // Another member cannot take P1's event down.
    m.xsHMMNINO = QStringLiteral("P2");
    // Only the person number in hand was switched to P2; the booking row is still that of P1. No
    // answer is queued, since the refusal comes without a question.
    ASSERT_TRUE(m.qryEvnPer->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("PER-P2")));
    m_prompt.clear();
    EXPECT_FALSE(m.DeleteIncPerson());
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("You are trying to delete the original inmate from another members")));
    // Back to the event's own inmate, or the next deletions would still be asked for by P2.
    m.xsHMMNINO = QStringLiteral("P1");

    // Someone else goes alone, after a Yes.
    m.xsHMEVNNO = QStringLiteral("EVN0001");
    ASSERT_TRUE(m.qryEvnPer->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("PER-OUT")));
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.DeleteIncPerson());
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Delete person: [BAKER, AL ]  from Event#: [EVN0001] ?"));
    // There were five persons: the inmate, PER-P2, PER-OUT, PER-GEN and PER-OTHER. Only PER-OUT is
    // gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVNPER")), 4);

    // The event's own inmate: No keeps everything, Yes removes the event whole.
    ASSERT_TRUE(m.qryEvnPer->locate(QStringLiteral("PERSONTYPE"), QStringLiteral("I")));
    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(m.DeleteIncPerson());
    // The event, GEN1 generated from it and OTHER1 are all still there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMEVENT")), 3);
    ASSERT_TRUE(m.qryEvnPer->locate(QStringLiteral("PERSONTYPE"), QStringLiteral("I")));
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.DeleteIncPerson());
    // OTHER1 also belongs to P1 but is not linked to the event, so it stays with its person, while
    // GEN1 goes although it belongs to P2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMEVENT")).toString(), QStringLiteral("OTHER1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNIQUEKEY FROM HMEVNPER")).toString(), QStringLiteral("PER-OTHER"));
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMINCIDE")) + count(QStringLiteral("SELECT COUNT(*) FROM HMINCPER")), 0);
    EXPECT_TRUE(m.qryEvnPer->isEmpty());
}

// A visitor the list shows, or the desk has since seen, as visiting stays.
TEST_F(ChildRecords, VisitingVisitorCannotBeDeleted)
{
    // The visitors differ only in ACTIVE. The key is built from the person number, such as VIS-P5.
    auto visitor = [&](const QString &vornid, int active) {
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, STATUS, ACTIVE, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :V, 'GUEST', 1, :A, :K)"),
             {{QStringLiteral("V"), vornid}, {QStringLiteral("A"), active}, {QStringLiteral("K"), QStringLiteral("VIS-") + vornid}});
    };
    visitor(QStringLiteral("P5"), 1);
    visitor(QStringLiteral("P6"), 0);
    visitor(QStringLiteral("P7"), 0);
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.qryVisit, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    // Changed after the dataset was opened, so the list still shows P6 as not visiting while the
    // table says otherwise. The command must look at the table as well as at its row.
    exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1 WHERE VVORNID = 'P6'"));
    for (const char *visiting : {"P5", "P6"}) {
        ASSERT_TRUE(m.qryVisit->locate(QStringLiteral("VVORNID"), QLatin1String(visiting)));
        m_prompt.clear();
        m.DeleteVisitorRec();
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Visitor is visiting at this moment. Can't be deleted.")}) << visiting;
    }
    ASSERT_TRUE(m.qryVisit->locate(QStringLiteral("VVORNID"), QStringLiteral("P7")));
    m_prompt.clear();
    m.DeleteVisitorRec();
    // An absent visitor is deleted without a question. The command's result is not looked at here;
    // the two counts below show what it did.
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = 'P7'")), 0);
}

// A record with items stays; one without frees a place of its location, never below empty.
TEST_F(ChildRecords, PropertyDeletionFreesOnePlaceOfItsLocation)
{
    // The shelf is full, with 3 places allowed, 3 taken and 0 free. The bin already counts 0
    // taken, which is the lower limit.
    exec(QStringLiteral("INSERT INTO CFGPROPL (LOCATIONCODE, LOCATION, ALLOW, ONLOC, AVAILABLE, UNIQUEKEY) VALUES "
                        "('SHELF', 'Shelf A', 3, 3, 0, 'LOC1'), ('BIN', 'Bin B', 2, 0, 1, 'LOC2')"));
    // LOCKEY is not given in the insert but filled in by the database, so it is read back before
    // the property records refer to it.
    const QVariant shelf = scalar(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'SHELF'"));
    const QVariant bin = scalar(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'BIN'"));
    // Stores a property record: the integer 3 gives the number PROP0003 and the key PROP-3.
    auto record = [&](int n, const QVariant &lockey, const QString &code) {
        exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, LOCKEY, LOCATIONCODE, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :N, :I, :L, :C, :K)"),
             {{QStringLiteral("N"), QStringLiteral("PROP%1").arg(n, 4, 10, QChar(u'0'))},
              {QStringLiteral("I"), n},
              {QStringLiteral("L"), lockey},
              {QStringLiteral("C"), code},
              {QStringLiteral("K"), QStringLiteral("PROP-%1").arg(n)}});
    };
    record(1, shelf, QStringLiteral("SHELF"));
    record(2, bin, QStringLiteral("BIN"));
    record(3, shelf, QStringLiteral("SHELF"));
    // The item is tied to its record by property number and booking number, so PROP-3 is the
    // record that has items.
    exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, UNIQUEKEY) "
                        "VALUES ('ITEM001', 1, 'PROP0003', 'B24-0001', 'ITEM1')"));
    TdtmHoldmark &m = module();
    ReopenWithParam(*m.qryProperty, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    // Gives the taken and the free places as one text, such as 3/0, so that a single comparison
    // checks both.
    auto location = [&](const char *code) {
        return QStringLiteral("%1/%2")
            .arg(scalar(QStringLiteral("SELECT ONLOC FROM CFGPROPL WHERE LOCATIONCODE = :C"), {{QStringLiteral("C"), QLatin1String(code)}}).toInt())
            .arg(scalar(QStringLiteral("SELECT AVAILABLE FROM CFGPROPL WHERE LOCATIONCODE = :C"), {{QStringLiteral("C"), QLatin1String(code)}}).toInt());
    };

    // No answer is queued, because the record with items is refused before any question.
    ASSERT_TRUE(m.qryProperty->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("PROP-3")));
    EXPECT_FALSE(m.DeletePropertyRec());
    EXPECT_TRUE(m_prompt.last().text.startsWith(QStringLiteral("This property record has items related to it.")));

    ASSERT_TRUE(m.qryProperty->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("PROP-1")));
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.DeletePropertyRec());
    // The shelf goes from 3/0 to 2/1: one place fewer taken, one more free.
    EXPECT_EQ(location("SHELF"), QStringLiteral("2/1"));

    ASSERT_TRUE(m.qryProperty->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("PROP-2")));
    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(m.DeletePropertyRec());
    // The bin stays at 0/1. Taking one off would give -1, so neither number moves.
    EXPECT_EQ(location("BIN"), QStringLiteral("0/1"));
    // Only PROP-3 is left, the record with the item.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMIPROP")), 1);
}

// Completing the first appearances leaves cancelled and other movements alone.
TEST_F(ChildRecords, PendingFirstAppearancesAreCompletedCancelledOnesStay)
{
    // The flags are first appearance, complete and cancelled, in that order: a pending first
    // appearance, a cancelled one and an ordinary movement.
    addMove(1, QString(), true, false, false);
    addMove(2, QString(), true, false, true);
    addMove(3, QString(), false, false, false);
    TdtmHoldmark &m = module();
    EXPECT_TRUE(m.SetPendingInmMovesDone(QStringLiteral("B24-0001"), QStringLiteral("P1")));
    QStringList states;
    // Sorted by the movement's integer, so that the list below follows the order of the inserts.
    QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT COMPLETE, CANCELED FROM HMMOVE ORDER BY MOVEInt"));
    while (q.next()) states << QStringLiteral("%1%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    // Each pair is complete and then cancelled. Only the first movement turned to 10; the
    // cancelled one stays 01 and the ordinary one 00.
    EXPECT_EQ(states, QStringList({QStringLiteral("10"), QStringLiteral("01"), QStringLiteral("00")}));
}
