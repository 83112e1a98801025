/*
 * Checks the datasets, stored procedures and look-ups of TdtmHoldmark against two bookings:
 * B24-0001 of P1, who is in jail, and B23-0100 of P2, who was released. HoldmarkDatasets stores
 * the bookings, and HoldmarkLookups builds on it with rows that make the look-ups answer
 * differently for the two. The tests set a dataset's or procedure's parameters, run it, and
 * compare its rows or return value with what scalar reads from the tables. The last groups rename
 * tables to see how failing look-ups behave, and link the datasets to see details follow their
 * masters.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvQueryExec.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/db/StoredProc.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;

namespace {

// A value for a dataset's parameter: the flags and dates the statements
// compare with, text for the rest.
QVariant sampleValue(const QString &name)
{
    // The statements spell their parameters in different ways, such as BookNo and BOOKNO, so the
    // names are compared in capitals.
    const QString n = name.toUpper();
    // A real date and time and not text, because a typed engine will not compare a date column
    // with any string.
    if (n == u"TODAY") return QDateTime(QDate(2024, 6, 15), QTime(0, 0));
    if (n == u"CHECKEDIN" || n == u"ACTIVEINDEX" || n == u"RETURNED" || n == u"NOTIFYOFREL") return 1;
    // The two cells bound a range, so the first has to sort before the second or the statement
    // would match nothing.
    if (n == u"BEGINCELL") return QStringLiteral("A");
    if (n == u"ENDCELL") return QStringLiteral("Z");
    return QStringLiteral("B24-0001");
}

} // namespace

class HoldmarkDatasets : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        // Only the first values are given; no end of the stay is stored, which leaves P1 an inmate
        // in jail.
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN")});
        // P2 has been released. The look-ups rely on it: he is missing from the list of inmates
        // but counts as having been in jail before.
        store({QStringLiteral("B23-0100"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("AL"), QString(),
               QStringLiteral("MAIN"), QDate(2023, 1, 10), 1, 0, QDate(1980, 5, 5), 0, {}, QDateTime(QDate(2023, 1, 12), QTime(9, 0))});
    }
};

// Every dataset of the booking module runs its statement with sample
// parameters, over rows of the booking's child tables, without an SQL error.
TEST_F(HoldmarkDatasets, EveryDatasetOpensWithSampleParameters)
{
    // One row in several child tables, so that the statements have something to fetch and not just
    // something to parse.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'C1')"));
    // Money is bound as an amount built from cents: 2550 is 25.50 and 10000 is 100.00, the sums
    // read back at the end of the test.
    exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FINE, BondChargeAmount, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'CASE0001', 'CHRG0001', 1, :FINE, :BOND, 'G1')"),
         {{QStringLiteral("FINE"), QVariant::fromValue(plat::Money::fromCents(2550))},
          {QStringLiteral("BOND"), QVariant::fromValue(plat::Money::fromCents(10000))}});
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, MOVETYPE, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MOV0001', 1, 'C', 'M1')"));
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'EVN0001', 1, 'E1')"));
    exec(QStringLiteral("INSERT INTO CheckInOut (CheckInOutId, BookNo, CheckInTime, CheckInReasonCode, UniqueKey) "
                        "VALUES ('K1', 'B24-0001', :T, -1, 'K1')"),
         {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 1), QTime(14, 30))}});

    TdtmHoldmark &m = module();
    // The datasets the booking screens are written against exist by these names.
    for (const char *name : {"qryCases", "qryCharges", "qryHMDispo", "qryVictims", "qryEvent", "qryEvnPer", "qryProperty",
                             "qryPropItems", "qryHMIssuedProp", "qryHMMove", "qryCellHistory", "qryAsses", "qryOfficerLog",
                             "qryHMWatchLog", "qrySpecialRequirements", "qryInmateSkills", "qryCicReplies", "qryCheckInOut",
                             "qryInmateTracking", "qryBedStatus", "qryPriorConvictions"})
        EXPECT_NE(m.findChild<plat::Dataset *>(QLatin1String(name)), nullptr) << name;
    // Looked up as plain QObject, since only the object name matters here and not the class.
    for (const char *name : {"dtsHoldmark", "dtsJailHistory", "dtsEvent", "dtsVisit"})
        EXPECT_NE(m.findChild<QObject *>(QLatin1String(name)), nullptr) << name;

    // Walks all datasets the module owns, so one added later is tested without a change here. It
    // must be a child of the module to be found.
    for (plat::Dataset *ds : m.findChildren<plat::Dataset *>()) {
        // A stored procedure is not opened as a statement, and a dataset without text has nothing
        // to run.
        if (qobject_cast<plat::StoredProc *>(ds) || ds->sql().trimmed().isEmpty()) continue;
        const std::string name = ds->objectName().toStdString();
        // The names are read from the statement itself. A new parameter therefore needs a line in
        // sampleValue only if the booking number does not suit its type.
        for (const auto &p : plat::SqlText::parameters(ds->finalSql())) ds->params().set(p.name, sampleValue(p.name));
        try {
            // A DELETE gives no rows to open, so it is executed. It really removes the rows its
            // sample values match, and the datasets after it open on what is left.
            if (ds->sql().trimmed().startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive)) {
                ExecQuerySQL(*ds);
            } else {
                ds->open();
                // The loop body is empty on purpose: stepping to the end makes the dataset read
                // every row, which brings out errors that opening alone might not.
                for (ds->first(); !ds->eof(); ds->next()) {
                }
                ds->close();
            }
        } catch (const std::exception &e) {
            // Records the failure and goes on, so that one run names every dataset that fails and
            // not just the first.
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
    // The booking's charges were read with their sums.
    m.qryGetTotalFinesAndBonds->params().set(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    m.qryGetTotalFinesAndBonds->params().set(QStringLiteral("CASENO"), QStringLiteral("CASE0001"));
    m.qryGetTotalFinesAndBonds->open();
    // One charge is all there is, so the sums equal its own 25.50 and 100.00.
    EXPECT_EQ(m.qryGetTotalFinesAndBonds->fieldByName(QStringLiteral("TotalFines")).asMoney().toString(), QStringLiteral("25.50"));
    EXPECT_EQ(m.qryGetTotalFinesAndBonds->fieldByName(QStringLiteral("TotalBonds")).asMoney().toString(), QStringLiteral("100.00"));
}

// New event and movement rows start with their flags False; a movement added
// while a new booking is being entered is its first appearance. The
// movement's UPDATE flag (a word of SQL as a column name) is written back.
TEST_F(HoldmarkDatasets, NewEventAndMovementRowsStartWithTheirFlags)
{
    withAccessModule();
    TdtmHoldmark &m = module();
    m.SignIn(QStringLiteral("POFFICER"));
    // The first pass has the booking in insert, the second in edit. Nothing else differs but the
    // movement's number.
    for (const bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "booking being entered" : "booking being edited");
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")));
        m.tblHoldmark->open();
        // The state of this dataset is what SetMoveLogicals goes by, so it has to be set before
        // that call and kept until after it.
        if (inserting) m.tblHoldmark->append();
        else m.tblHoldmark->edit();
        ReopenAllWithParam({m.qryHMMove}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
        m.qryHMMove->append();
        // Needs the new row to be there already, as it writes the flags into the current one.
        m.SetMoveLogicals();
        // VORNID gets the booking number too; it is filler that nothing below reads.
        for (const char *field : {"BOOKNO", "VORNID"}) m.qryHMMove->fieldByName(QLatin1String(field)).setValue(QStringLiteral("B24-0001"));
        m.qryHMMove->fieldByName(QStringLiteral("MOVENO")).setValue(inserting ? QStringLiteral("MOV0001") : QStringLiteral("MOV0002"));
        m.qryHMMove->fieldByName(QStringLiteral("MOVEInt")).setValue(inserting ? 1 : 2);
        m.qryHMMove->post();
        // The booking was only needed for its state. Cancelling keeps the appended one out of the
        // table and lets the next pass open the stored row again.
        m.tblHoldmark->cancel();
        m.tblHoldmark->close();
        // The test never sets the key. It is there after the save, with 22 characters.
        const QString key = m.qryHMMove->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        EXPECT_EQ(key.size(), 22);
        EXPECT_EQ(scalar(QStringLiteral("SELECT FIRSTAPPEAR FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toInt(),
                  inserting ? 1 : 0);
        // The flag is changed and written back under its own name.
        m.qryHMMove->edit();
        m.qryHMMove->fieldByName(QStringLiteral("UPDATE")).setValue(true);
        m.qryHMMove->post();
        // UPDATE is a reserved word, so the column name has to stand in double quotes.
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"UPDATE\" FROM HMMOVE WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}}).toInt(), 1);
    }

    ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    m.qryEvent->append();
    // Called after append, since the flags go into the new row.
    m.SetEventLogicals();
    for (const char *field : {"BOOKNO", "VORNID"}) m.qryEvent->fieldByName(QLatin1String(field)).setValue(QStringLiteral("B24-0001"));
    m.qryEvent->fieldByName(QStringLiteral("EVENTNO")).setValue(QStringLiteral("EVN0001"));
    m.qryEvent->fieldByName(QStringLiteral("EVENTInt")).setValue(1);
    // Read before the post, so the values are those of the row being entered and not ones the
    // table supplied.
    for (const char *bit : {"INFO", "USEOFFORCE", "VIC_UPDATE"}) EXPECT_FALSE(m.qryEvent->fieldByName(QLatin1String(bit)).asBoolean()) << bit;
    m.qryEvent->post();
    // After the post the event's persons follow it.
    EXPECT_TRUE(m.qryEvnPer->isActive());
    // The persons are opened by the event's unique key, so their parameter must hold the key of
    // the event just saved.
    EXPECT_EQ(m.qryEvnPer->params().value(QStringLiteral("EVNT_UNIQUEKEY")), m.qryEvent->value(QStringLiteral("UNIQUEKEY")));
}

// The three routines of the jail database, each on a small fixture.
TEST_F(HoldmarkDatasets, DeleteKeepFromRecordMovesTheRowToTheHistoryWithTheDeleter)
{
    withAccessModule();
    exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_MNINO, LNAME, KPFROM_COMMENTS, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'P2', 'BAKER', 'fought', 'KF1')"));
    TdtmHoldmark &m = module();
    // Runs the procedure for one key and gives back its return value: 0 when the row was moved, 1
    // when there was none. It is prepared before its parameters are set, on each call anew.
    auto deleteRow = [&m](const QString &key) {
        TQvMSStoredProc &proc = *m.spqvCopyToKeepFromHistory;
        proc.prepare();
        proc.params().set(QStringLiteral("DeletedByPerno"), QStringLiteral("E100"));
        proc.params().set(QStringLiteral("KeepFromKey"), key);
        proc.params().set(QStringLiteral("Comment"), QStringLiteral("moved to another county"));
        proc.params().set(QStringLiteral("DeleteDate"), QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        proc.execProc();
        return proc.returnValue().toInt();
    };
    // Checked together with the empty source table and the history row below, as the move takes a
    // delete and an insert.
    EXPECT_EQ(deleteRow(QStringLiteral("KF1")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMKPFROM")).toInt(), 0);
    // Only the number E100 was passed, so the name was looked up by the procedure. Joining with
    // NULL gives NULL in SQL, so one missing part would spoil the whole text and fail the
    // comparison.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DeletedByName || '|' || Comment || '|' || KPF_MNINO || '|' || KPFROM_COMMENTS "
                                    "FROM KeepFromHistory WHERE UNIQUEKEY = 'KF1'"))
                  .toString(),
              QStringLiteral("PAT OFFICER|moved to another county|P2|fought"));
    // An unknown key changes nothing.
    EXPECT_EQ(deleteRow(QStringLiteral("NOSUCHKEY")), 1);
    // Still the single row of the first call: the unknown key added nothing to the history.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KeepFromHistory")).toInt(), 1);
}

// Row A is a stay that ended, in on June 10 and out on June 11. Row B is a check-in on June 12
// without a check-out, so it is the latest and the reason why the booking counts as in.
TEST_F(HoldmarkDatasets, DeleteCheckInOutRecordLeavesTheBookingCheckedInAsItsLatestRowSays)
{
    const QDateTime day(QDate(2024, 6, 10), QTime(8, 0));
    // Set by hand to agree with row B, so that the change to 0 at the end must come from the
    // procedure.
    exec(QStringLiteral("UPDATE HOLDMARK SET CHECKEDIN = 1 WHERE BOOKNO = 'B24-0001'"));
    exec(QStringLiteral("INSERT INTO CheckInOut (CheckInOutId, BookNo, CheckInTime, CheckOutTime, UniqueKey) VALUES ('A', 'B24-0001', :I, :O, 'A')"),
         {{QStringLiteral("I"), day}, {QStringLiteral("O"), day.addDays(1)}});
    exec(QStringLiteral("INSERT INTO CheckInOut (CheckInOutId, BookNo, CheckInTime, UniqueKey) VALUES ('B', 'B24-0001', :I, 'B')"),
         {{QStringLiteral("I"), day.addDays(2)}});
    TdtmHoldmark &m = module();
    // The key and the booking number are passed together and must belong to the same row. The
    // return value is 1 when they do not and 0 when the row was removed.
    auto remove = [&m](const QString &key, const QString &bookNo) {
        TQvMSStoredProc &proc = *m.spqvDeleteCheckInOutRecord;
        proc.prepare();
        proc.params().set(QStringLiteral("CheckInOutUniqueKey"), key);
        proc.params().set(QStringLiteral("BookNo"), bookNo);
        proc.execProc();
        return proc.returnValue().toInt();
    };
    // A row is removed only with its own booking.
    EXPECT_EQ(remove(QStringLiteral("B"), QStringLiteral("B23-0100")), 1);
    // The same key with its own booking succeeds, which shows that the call before had left row B
    // in place.
    EXPECT_EQ(remove(QStringLiteral("B"), QStringLiteral("B24-0001")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CheckInOut")).toInt(), 1);
    // What is left is a check-out: the booking is out.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CHECKEDIN FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toInt(), 0);
}

TEST_F(HoldmarkDatasets, CallProgramUnassignJMSRecordsTheRemovalWithTheUsersEmployeeKey)
{
    withAccessModule();
    // Program assignments refer to an inmate by the unique key of the booking row and not by the
    // booking number.
    const QString inmateKey = scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString();
    // Raised first, so that the check at the end can see it taken back.
    exec(QStringLiteral("UPDATE HOLDMARK SET ClearForWorkProgram = 1 WHERE BOOKNO = 'B24-0001'"));
    exec(QStringLiteral("INSERT INTO InmateProgramAssignment (InmateFKey, ProgramTypeFKey, UniqueKey) VALUES (:I, 'KITCHEN', 'PA1')"),
         {{QStringLiteral("I"), inmateKey}});
    TdtmHoldmark &m = module();
    // The call below is given only a reason. The inmate comes from the row open in tblHoldmark, so
    // that has to be opened first.
    m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), inmateKey);
    m.tblHoldmark->open();

    // Without a signed-in user nothing is written.
    EXPECT_THROW(m.CallProgramUnassignJMS(QStringLiteral("no user")), EHoldmarkError);
    // The exception came before any write, so no removal without an officer is left behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM InmateProgramRemoval")).toInt(), 0);

    m.SignIn(QStringLiteral("POFFICER"));
    m.CallProgramUnassignJMS(QStringLiteral("Inmate Released by: OFFICER PAT (E100)"));
    // The removal names the officer by the unique key of the employee row, not by the number E100
    // that appears in the reason.
    const QString employeeKey = scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = 'E100'")).toString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT RemovedBy || '|' || RemovalReason FROM InmateProgramRemoval WHERE InmateFKey = :I"),
                     {{QStringLiteral("I"), inmateKey}})
                  .toString(),
              employeeKey + QStringLiteral("|Inmate Released by: OFFICER PAT (E100)"));
    // The assignment is kept and marked with the remover; it is not deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT RemovedBy FROM InmateProgramAssignment WHERE UniqueKey = 'PA1'")).toString(), employeeKey);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ClearForWorkProgram FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toInt(), 0);
}

// --------------------------------------------------------------- look-ups

class HoldmarkLookups : public HoldmarkDatasets {
protected:
    // The base fixture goes first, because the cell below is written to a booking it stores.
    void SetUp() override
    {
        HoldmarkDatasets::SetUp();
        exec(QStringLiteral("UPDATE HOLDMARK SET CELLNO = 'A-101' WHERE BOOKNO = 'B24-0001'"));
        // P1 has a victim who is to be notified and P2 one who is not, so the release check must
        // differ between the two.
        exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, NOTIFYOFREL, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'V1', 1, 'VI1')"));
        exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, NOTIFYOFREL, UNIQUEKEY) VALUES ('B23-0100', 'P2', 'V2', 0, 'VI2')"));
        // The active visit means that V3 is visiting now. Past visits are a separate table, filled
        // by the next insert.
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, ACTIVE, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'V3', 1, 'VS1')"));
        exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VORNID, VVORNID, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'V3', 'VL1')"));
        // One item is still out with B24-0001, while that of B23-0100 has come back.
        exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Returned, UniqueKey) VALUES ('B24-0001', 0, 'IP1')"));
        exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Returned, UniqueKey) VALUES ('B23-0100', 1, 'IP2')"));
        // Two assessments, on June 3 and June 12, so that the latest can be told from the first.
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, CUSTASSESSDATETIME, UNIQUEKEY) VALUES ('B24-0001', :A, 'CA1')"),
             {{QStringLiteral("A"), QDateTime(QDate(2024, 6, 3), QTime(9, 15))}});
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, CUSTASSESSDATETIME, UNIQUEKEY) VALUES ('B24-0001', :A, 'CA2')"),
             {{QStringLiteral("A"), QDateTime(QDate(2024, 6, 12), QTime(16, 40))}});
    }
};

TEST_F(HoldmarkLookups, AnswersOfTheLookups)
{
    TdtmHoldmark &m = module();
    // The answers are plain values, so all the look-ups run while the list is being built, before
    // the first comparison.
    struct Case {
        const char *what;
        bool answer, expected;
    };
    const QList<Case> cases = {
        // P2 was only released: not on the list of inmates, but in jail before.
        {"P2 on the inmates list", m.ExistOnInmatesList(QStringLiteral("P2")), false},
        {"P2 in jail before", m.ExistInJailBefore(QStringLiteral("P2")), true},
        {"P1 on the inmates list", m.ExistOnInmatesList(QStringLiteral("P1")), true},
        {"P1 in jail before", m.ExistInJailBefore(QStringLiteral("P1")), false},
        {"V1 a victim of P1", m.ExistOnInmateVictimsList(QStringLiteral("V1"), QStringLiteral("P1")), true},
        {"V1 a victim of P2", m.ExistOnInmateVictimsList(QStringLiteral("V1"), QStringLiteral("P2")), false},
        {"V3 on the visitor list", m.ExistOnInmateVisitList(QStringLiteral("V3"), QStringLiteral("B24-0001")), true},
        {"V3 on another visitor list", m.ExistOnInmateVisitList(QStringLiteral("V3"), QStringLiteral("B23-0100")), false},
        {"visiting now", m.InmateVisitorsAreCurrentlyVisiting(QStringLiteral("B24-0001")), true},
        {"visited", m.InmateVisitorsHadVisitationLogs(QStringLiteral("B24-0001"), QStringLiteral("V3")), true},
        {"never visited", m.InmateVisitorsHadVisitationLogs(QStringLiteral("B24-0001"), QStringLiteral("V1")), false},
        // The release checks say whether all is clear.
        {"issued property back (item out)", m.IssuedPropertyReturned(QStringLiteral("B24-0001")), false},
        {"issued property back (all back)", m.IssuedPropertyReturned(QStringLiteral("B23-0100")), true},
        {"no victim to notify (one flagged)", m.InmateVictimsNeedToBeNotify(QStringLiteral("B24-0001")), false},
        {"no victim to notify (none flagged)", m.InmateVictimsNeedToBeNotify(QStringLiteral("B23-0100")), true},
    };
    for (const Case &c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;

    EXPECT_EQ(m.GetInmateCellNo(QStringLiteral("B24-0001"), QStringLiteral("MAIN")), QStringLiteral("A-101"));
    // A booking at another facility has no cell here.
    EXPECT_EQ(m.GetInmateCellNo(QStringLiteral("B24-0001"), QStringLiteral("ANNEX")), QString());
    // The last name comes first, with a single blank between the two.
    EXPECT_EQ(m.GetInmateFullName(QStringLiteral("B23-0100")), QStringLiteral("BAKER AL"));
    // The latest assessment, as date and time text.
    EXPECT_EQ(m.GetLastReclassDate(QStringLiteral("B24-0001")),
              FormatDateTime(QStringLiteral("ddddd tt"), QDateTime(QDate(2024, 6, 12), QTime(16, 40))));
    // A booking without an assessment gives an empty text and no message.
    EXPECT_EQ(m.GetLastReclassDate(QStringLiteral("B23-0100")), QString());
    // A look-up that fails shows its error. An empty prompt therefore means that each False above
    // is a real answer and not a hidden failure.
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();

    // Nulls count 0; an empty dataset sums to 0.
    TQvMSQuery *amounts = newQuery(&m, "amounts", m.dbJAIL,
                                   QStringLiteral("SELECT QTY FROM HMPITEMS WHERE BOOKNO = :B"));
    // The quantities 2, NULL and 5 add up to 7; the other booking has no items.
    exec(QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, QTY, UNIQUEKEY) VALUES ('B24-0001', 2, 'PI1')"));
    exec(QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, QTY, UNIQUEKEY) VALUES ('B24-0001', NULL, 'PI2')"));
    exec(QStringLiteral("INSERT INTO HMPITEMS (BOOKNO, QTY, UNIQUEKEY) VALUES ('B24-0001', 5, 'PI3')"));
    // The query is closed before its parameter changes and opened again, so that each pass reads
    // its own booking.
    for (const auto &[bookNo, sum] : {std::pair{"B24-0001", 7}, {"B23-0100", 0}}) {
        amounts->close();
        amounts->params().set(QStringLiteral("B"), QLatin1String(bookNo));
        amounts->open();
        EXPECT_EQ(TdtmHoldmark::GetFieldIntSum(*amounts, QStringLiteral("QTY")), sum) << bookNo;
        // The sum is made by walking the dataset, which is left at its end. A caller that needs
        // the current row has to find it again.
        EXPECT_TRUE(amounts->eof());
    }
}

// A look-up that cannot answer refuses what it guards: the error is shown and
// the command ends refused, never as "not found". The release checks answer
// False, which makes the release warn.
TEST_F(HoldmarkLookups, AFailedLookupRefusesTheGuardedAction)
{
    // The module is taken before the tables are renamed, so that only the look-ups meet the
    // missing ones.
    TdtmHoldmark &m = module();
    for (const char *table : {"HOLDMARK", "HMVISIT", "HMVSTLOG", "HMVICTIM", "HMIssuedProp"})
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_GONE").arg(QLatin1String(table)));
    // Each look-up is kept as a function and called later inside the check for the exception;
    // calling it here would end the test at once.
    struct Guard {
        const char *what;
        std::function<void()> ask;
        // The messages end in one of two forms, with Procedure or with On, so each entry brings
        // its own ending.
        QString suffix;
    };
    const QList<Guard> guards = {
        {"inmates list", [&] { m.ExistOnInmatesList(QStringLiteral("P1")); }, QStringLiteral(" / Procedure : TdtmHoldmark.ExistOnInmatesList")},
        {"visiting now", [&] { m.InmateVisitorsAreCurrentlyVisiting(QStringLiteral("B24-0001")); },
         QStringLiteral(" On : TdtmHoldmark.InmateVisitorsAreCurrentlyVisiting")},
        {"visited", [&] { m.InmateVisitorsHadVisitationLogs(QStringLiteral("B24-0001"), QStringLiteral("V3")); },
         QStringLiteral(" On : TdtmHoldmark.InmateVisitorsHadVisitationLogs")},
        {"visitor list", [&] { m.ExistOnInmateVisitList(QStringLiteral("V3"), QStringLiteral("B24-0001")); },
         QStringLiteral(" / Procedure : TdtmHoldmark.ExistOnInmateVisitList")},
    };
    for (const Guard &g : guards) {
        m_prompt.clear();
        // The look-up leaves by an exception, so a caller cannot take the failure for a False and
        // carry on.
        EXPECT_THROW(g.ask(), plat::AbortError) << g.what;
        // The error is shown exactly once, before the exception leaves the look-up.
        ASSERT_EQ(m_prompt.texts().size(), 1) << g.what;
        EXPECT_TRUE(m_prompt.texts().first().endsWith(g.suffix)) << m_prompt.texts().first().toStdString();
    }
    m_prompt.clear();
    // These three do not throw. The two release checks answer False, which for them means that
    // something is not clear, and the cell comes back empty.
    EXPECT_FALSE(m.IssuedPropertyReturned(QStringLiteral("B24-0001")));
    EXPECT_FALSE(m.InmateVictimsNeedToBeNotify(QStringLiteral("B24-0001")));
    EXPECT_EQ(m.GetInmateCellNo(QStringLiteral("B24-0001"), QStringLiteral("MAIN")), QString());
    // One message for each of the three calls, so none of them failed in silence.
    EXPECT_EQ(m_prompt.texts().size(), 3);
}

// Linked to their masters, the charges follow the case in hand.
TEST_F(HoldmarkDatasets, ChargesFollowTheCaseOnceLinked)
{
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'C1')"));
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0002', 2, 'C2')"));
    // CASE0001 gets two charges and CASE0002 one, so the row count alone tells which case the
    // charges belong to.
    for (const auto &[caseNo, charges] : {std::pair{"CASE0001", 2}, {"CASE0002", 1}})
        for (int i = 1; i <= charges; ++i)
            exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', :C, :N, :I, :K)"),
                 {{QStringLiteral("C"), QLatin1String(caseNo)},
                  {QStringLiteral("N"), QStringLiteral("CHRG%1").arg(i, 4, 10, QChar(u'0'))},
                  {QStringLiteral("I"), i},
                  {QStringLiteral("K"), GetUniqueID()}});
    TdtmHoldmark &m = module();
    // Sets the masters before any of these datasets is opened, so that each one opens on its
    // master's current row.
    m.SetJailMasterFields2();
    EXPECT_EQ(m.qryCharges->master(), m.qryCases);
    EXPECT_EQ(m.qryCases->master(), m.tblHoldmark);
    EXPECT_EQ(m.qryVstLog->master(), m.qryVisit);
    // The cases follow the booking row, the charges the case.
    m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")));
    m.tblHoldmark->open();
    // Opened from the top down, booking, cases and then charges. No parameter is set for the cases
    // or the charges; they take their values from the master.
    m.qryCases->open();
    ASSERT_EQ(m.qryCases->recordCount(), 2);
    m.qryCharges->open();
    // The cases stand on their first row, CASE0001, with its two charges.
    EXPECT_EQ(m.qryCharges->recordCount(), 2);
    // Only the cases are moved. The charges must read again by themselves and now show the single
    // one of CASE0002.
    m.qryCases->next();
    EXPECT_EQ(m.qryCharges->recordCount(), 1);
    EXPECT_EQ(m.qryCharges->value(QStringLiteral("CASENO")).toString(), QStringLiteral("CASE0002"));
}
