/*
 * Checks the lists and look-ups of TdtmHoldmark against rows written to the database. The fixture
 * stores three current and two released bookings before each test; a test then takes the datasets
 * from module(), opens or reopens them with parameters, and compares the columns, row order and
 * counts that come back. The expected day counts fit a current date of 15 June 2024. Details
 * follow the main list through a timer, so the test for that has to let the event loop run, while
 * warnings are read back from m_prompt.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "tests/booking/HoldmarkSite.h"

#include <QTest>
#include <QTimer>

using holdmarktest::HoldmarkSite;

namespace {

// Collects one field of every row as text in dataset order, so a single comparison checks both the
// values and the sorting. It leaves the cursor past the last row: a caller that reads a field
// afterwards must move first, as the tests do with first() or last(). An empty dataset gives an
// empty list.
QStringList column(plat::Dataset &ds, const QString &field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
    return out;
}

} // namespace

// The rows differ so that the computed columns have something to tell apart: P1 has one current
// and two released stays, P2 has an unknown ADULT, and P3 carries the juvenile mark. Record counts
// in the tests build on these five bookings, so a row added here changes them.
class HoldmarkLists : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        // Current bookings at two facilities and released ones of the same persons.
        store({QStringLiteral("B24-0003"), QStringLiteral("P3"), QStringLiteral("ZIMMER"), QStringLiteral("ANN"), QString(),
               QStringLiteral("ANNEX"), QDate(2024, 6, 15), 0, 1, QDate(2008, 2, 2), 3});
        // The one row with a middle name and picture bytes, expected back as ADAMS JOHN Q with
        // imgflag 1.
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QStringLiteral("Q"),
               QStringLiteral("MAIN"), QDate(2024, 6, 1), 1, 0, QDate(1980, 5, 5), 1, QByteArray("\xff\xd8jpeg")});
        // The typed null stores ADULT as unknown instead of 0, and the blanks after BAKER must not
        // widen the gap in the expected name BAKER AL.
        store({QStringLiteral("B24-0002"), QStringLiteral("P2"), QStringLiteral("BAKER  "), QStringLiteral("AL"), QString(),
               QStringLiteral("MAIN"), QDate(2024, 5, 16), QVariant(QMetaType::fromType<int>()), 0, QDate(1975, 3, 3), 2});
        // The release time at the end places the row among the released bookings. From 10 to 12
        // January, both ends counted, makes 3 days.
        store({QStringLiteral("B23-0100"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QString(),
               QStringLiteral("MAIN"), QDate(2023, 1, 10), 1, 0, QDate(1980, 5, 5), 0, {}, QDateTime(QDate(2023, 1, 12), QTime(9, 0))});
        // Booked and released on the same day, which must count as 1 day and not as 0.
        store({QStringLiteral("B22-0050"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), QString(),
               QStringLiteral("MAIN"), QDate(2022, 3, 1), 1, 0, QDate(1980, 5, 5), 0, {}, QDateTime(QDate(2022, 3, 1), QTime(18, 0))});
        // This screening is written without an RPTDATE and still counts as done, so B24-0001 is
        // not due. B24-0003 gets no screening row at all and is due.
        exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'MED0001', 1, 'M1')"));
        // A screening dated after today does not count yet: B24-0002 stays due.
        exec(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, RPTDATE, UNIQUEKEY) "
                            "VALUES ('B24-0002', 'P2', 'MED0001', 1, :D, 'M2')"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 16), QTime(0, 0))}});
    }
};

// The list of current bookings: its computed columns, ordered by name (the
// dataset drops the trailing blank an empty middle name leaves).
TEST_F(HoldmarkLists, CurrentBookingsWithTheirComputedColumns)
{
    TQvMSQuery &grid = *module().qryHoldmark_MainGrid;
    grid.open();
    ASSERT_EQ(grid.recordCount(), 3);
    // The rows were stored with ZIMMER first, so this order can only come from the sorting of the
    // list.
    EXPECT_EQ(column(grid, QStringLiteral("FullName")),
              (QStringList{QStringLiteral("ADAMS JOHN Q"), QStringLiteral("BAKER AL"), QStringLiteral("ZIMMER ANN")}));

    // The type of inmate is compared as text below, so NULL and an empty string look alike here;
    // the next test tells them apart.
    struct Expect {
        QString bookNo;
        int confinmentDays, timesInJail, imgflag, screeningDue;
        QVariant typeofinmate;
        QString custody;
    };
    // Days include both ends up to 15 June: from 1 June that is 15, from 16 May it is 16 + 15 =
    // 31, and a booking of 15 June itself gives 1. The 2 earlier stays of B24-0001 are the
    // released bookings of P1.
    const QList<Expect> expected = {
        {QStringLiteral("B24-0001"), 15, 2, 1, 0, QString(), QStringLiteral("MEDIUM")},
        {QStringLiteral("B24-0002"), 31, 0, 0, 1, QString(), QStringLiteral("MAXIMUM")},
        {QStringLiteral("B24-0003"), 1, 0, 0, 1, QStringLiteral("JUV"), QStringLiteral("MINIMUM")},
    };
    for (const Expect &e : expected) {
        // A failed search has to stop the test, because the checks below read whatever row the
        // cursor stands on.
        ASSERT_TRUE(grid.locate(QStringLiteral("BOOKNO"), e.bookNo)) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("ConfinmentDays")).asInt(), e.confinmentDays) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("TimesInJail")).asInt(), e.timesInJail) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("imgflag")).asInt(), e.imgflag) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("ScreeningDue")).asInt(), e.screeningDue) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("typeofinmate")).asString(), e.typeofinmate.toString()) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("custodylevel")).asString(), e.custody) << e.bookNo.toStdString();
        EXPECT_EQ(grid.fieldByName(QStringLiteral("sBookNo")).asString(), e.bookNo);
    }
    // The cursor is still on B24-0003, the last row located. The field keeps its date-time type
    // while its display text leaves out the clock part, which would bring a colon.
    EXPECT_EQ(grid.fieldByName(QStringLiteral("BOOKDATE")).type(), plat::DataType::DateTime);
    EXPECT_FALSE(grid.fieldByName(QStringLiteral("BOOKDATE")).displayText().contains(u':'));
}

// An unknown ADULT with no juvenile mark is no juvenile; a birth date with
// ADULT 0 makes one (a test written DOB <> NULL would never be true).
TEST_F(HoldmarkLists, TypeOfInmateFollowsAdultJuvenileAndBirthDate)
{
    const QVariant unknown(QMetaType::fromType<int>());
    store({QStringLiteral("T1"), QStringLiteral("PT1"), QStringLiteral("T"), QStringLiteral("ONE"), {}, QStringLiteral("MAIN"),
           QDate(2024, 6, 1), 0, 0, QDate(2009, 1, 1)});
    store({QStringLiteral("T2"), QStringLiteral("PT2"), QStringLiteral("T"), QStringLiteral("TWO"), {}, QStringLiteral("MAIN"),
           QDate(2024, 6, 1), 0, 0, QDate()});
    store({QStringLiteral("T3"), QStringLiteral("PT3"), QStringLiteral("T"), QStringLiteral("THREE"), {}, QStringLiteral("MAIN"),
           QDate(2024, 6, 1), unknown, 0, QDate(2009, 1, 1)});
    TQvMSQuery &grid = *module().qryHoldmark_MainGrid;
    grid.open();
    // T1 has ADULT 0 and a birth date, giving JUV; T2 lacks the birth date, giving NULL; T3 has a
    // birth date but an unknown ADULT, giving an empty string. In Qt 6 a QVariant holding a null
    // QString is not itself null, so QVariant() and QString() stand for two different results
    // here.
    const QList<QPair<QString, QVariant>> cases = {{QStringLiteral("T1"), QStringLiteral("JUV")},
                                                   {QStringLiteral("T2"), QVariant()},
                                                   {QStringLiteral("T3"), QString()}};
    for (const auto &[bookNo, type] : cases) {
        ASSERT_TRUE(grid.locate(QStringLiteral("BOOKNO"), bookNo));
        const plat::Field &f = grid.fieldByName(QStringLiteral("typeofinmate"));
        EXPECT_EQ(f.isNull(), type.isNull()) << bookNo.toStdString();
        if (!type.isNull()) {
            EXPECT_EQ(f.asString(), type.toString()) << bookNo.toStdString();
        }
    }
}

// The released bookings through the same list; the count of earlier stays is
// the person's, not the whole table's.
TEST_F(HoldmarkLists, ReleasedBookingsAndOnlyTheTwoTables)
{
    TdtmHoldmark &m = module();
    m.qryHoldmark_MainGrid->open();
    // The name is accepted in lower case, and a list that was open is open again on the other
    // table after the switch.
    m.SetMainGridTableName(QStringLiteral("hmhisto"));
    ASSERT_TRUE(m.qryHoldmark_MainGrid->isActive());
    EXPECT_EQ(column(*m.qryHoldmark_MainGrid, QStringLiteral("BOOKNO")),
              (QStringList{QStringLiteral("B22-0050"), QStringLiteral("B23-0100")}));
    m.qryHoldmark_MainGrid->first();
    // Both released rows belong to P1, so the 2 includes the stay shown on the row itself.
    EXPECT_EQ(m.qryHoldmark_MainGrid->fieldByName(QStringLiteral("TimesInJail")).asInt(), 2);

    // SQL cannot bind a table name as a parameter, so the name has to be checked instead. Another
    // table, a list of tables, a second statement and an empty name must each throw.
    for (const QString &bad : {QStringLiteral("MNI"), QStringLiteral("HOLDMARK H, MNI"), QStringLiteral("HOLDMARK;DROP TABLE MNI"),
                               QString()})
        EXPECT_THROW(m.SetMainGridTableName(bad), EHoldmarkError) << bad.toStdString();
    // The four refusals left the released list open with its 2 rows.
    EXPECT_EQ(m.qryHoldmark_MainGrid->recordCount(), 2);
    m.SetMainGridTableName(QStringLiteral("HOLDMARK"));
    EXPECT_EQ(m.qryHoldmark_MainGrid->recordCount(), 3);
}

// Search conditions come with their values as parameters; a condition that
// carries a value of its own, a comment or a second statement is refused.
TEST_F(HoldmarkLists, SearchConditionsBindTheirValues)
{
    TdtmHoldmark &m = module();
    m.qryHoldmark_MainGrid->open();
    // The value main finds the stored MAIN, so the comparison ignores case. ADAMS is at the same
    // facility and is dropped by the name pattern.
    m.SetMainGridUserFilter(QStringLiteral("AND FACICODE = :Faci AND LNAME LIKE :Name"),
                            {{QStringLiteral("Faci"), QStringLiteral("main")}, {QStringLiteral("Name"), QStringLiteral("BA%")}});
    EXPECT_EQ(column(*m.qryHoldmark_MainGrid, QStringLiteral("BOOKNO")), QStringList{QStringLiteral("B24-0002")});
    // The new condition replaces the former one, which is why ADAMS is back. It may also name a
    // computed column: 15 and 31 days pass, 1 day does not.
    m.SetMainGridUserFilter(QStringLiteral("AND ConfinmentDays > :Days"), {{QStringLiteral("Days"), 10}});
    EXPECT_EQ(column(*m.qryHoldmark_MainGrid, QStringLiteral("BOOKNO")),
              (QStringList{QStringLiteral("B24-0001"), QStringLiteral("B24-0002")}));

    // Dollar quoting is PostgreSQL's way to write a string without quote marks, so looking for
    // quotes alone would let it through. The loop supplies a value for Today on each call, so the
    // last condition is refused although its parameter has one; :Missing has none.
    const QStringList refused = {
        QStringLiteral("AND LNAME = 'ADAMS'"),
        QStringLiteral("OR 1 = 1"),
        QStringLiteral("AND 1 = 1; DELETE FROM HOLDMARK"),
        QStringLiteral("AND 1 = 1 -- rest"),
        QStringLiteral("AND 1 = 1 /* x */"),
        QStringLiteral("AND LNAME = \"ADAMS\""),
        QStringLiteral("AND LNAME = &Other"),
        QStringLiteral("AND LNAME = $$ADAMS$$"),
        QStringLiteral("AND LNAME = :Missing"),
        QStringLiteral("AND BOOKDATE < :Today"),
    };
    for (const QString &c : refused)
        EXPECT_THROW(m.SetMainGridUserFilter(c, {{QStringLiteral("Today"), 1}}), EHoldmarkError) << c.toStdString();
    // A refused condition leaves the list as it was.
    EXPECT_EQ(m.qryHoldmark_MainGrid->recordCount(), 2);
    m.SetMainGridUserFilter(QString());
    EXPECT_EQ(m.qryHoldmark_MainGrid->recordCount(), 3);
}

// One booking row by number and key, current or released, and the look-ups
// over both tables.
TEST_F(HoldmarkLists, BookingRowsAndLookUps)
{
    TdtmHoldmark &m = module();
    // The key is not among the values given to store(), so it is read back. Names separated by
    // semicolons pair with the list of values by position.
    const QString key = scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString();
    ReopenAllWithParam({m.tblHoldmark}, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("B24-0001"), key});
    ASSERT_EQ(m.tblHoldmark->recordCount(), 1);
    // The booking's columns, FullName and the calculated days booked.
    EXPECT_EQ(m.tblHoldmark->fieldCount(), 191);
    EXPECT_EQ(m.tblHoldmark->fieldByName(QStringLiteral("FullName")).asString(), QStringLiteral("ADAMS JOHN Q"));

    ReopenAllWithParam({m.QryHoldmark_SelectOne}, QStringLiteral("BookNo"), QStringLiteral("B24-0002"));
    EXPECT_EQ(m.QryHoldmark_SelectOne->fieldByName(QStringLiteral("VORNID")).asString(), QStringLiteral("P2"));

    for (const auto &[bookNo, name] : QList<QPair<QString, QString>>{{QStringLiteral("B24-0003"), QStringLiteral("ZIMMER ANN")},
                                                                    {QStringLiteral("B23-0100"), QStringLiteral("ADAMS JOHN")}}) {
        // The name comes from the booking's own row: B23-0100 was stored without a middle name, so
        // P1 has no Q here although B24-0001 has one. The released booking also shows that the
        // look-up reaches the second table.
        ReopenAllWithParam({m.qryGetInmateFullName}, QStringLiteral("BookNo"), bookNo);
        ASSERT_EQ(m.qryGetInmateFullName->recordCount(), 1) << bookNo.toStdString();
        EXPECT_EQ(m.qryGetInmateFullName->fieldByName(QStringLiteral("FullName")).asString(), name);
    }

    // Released bookings of a person, the latest release first, days counted with both ends.
    ReopenAllWithParam({m.qryPrevBookings}, QStringLiteral("VORNID"), QStringLiteral("P1"));
    ASSERT_EQ(column(*m.qryPrevBookings, QStringLiteral("BOOKNO")), (QStringList{QStringLiteral("B23-0100"), QStringLiteral("B22-0050")}));
    // Reading the column left the cursor at the end, so it goes back to B23-0100 before the fields
    // are read.
    m.qryPrevBookings->first();
    EXPECT_EQ(m.qryPrevBookings->fieldByName(QStringLiteral("ConfinmentDays")).asInt(), 3);
    // The stored moment 12 January 2023, 09:00 comes back in two fields: RELDATE holds the day at
    // midnight and RELTIME the clock time. The date part of RELTIME is not compared.
    EXPECT_EQ(m.qryPrevBookings->fieldByName(QStringLiteral("RELDATE")).asDateTime(), QDateTime(QDate(2023, 1, 12), QTime(0, 0)));
    EXPECT_EQ(m.qryPrevBookings->fieldByName(QStringLiteral("RELTIME")).asDateTime().time(), QTime(9, 0));
    EXPECT_DOUBLE_EQ(m.qryPrevBookings->fieldByName(QStringLiteral("InmateTimeServed")).asFloat(), 2.5);
    m.qryPrevBookings->next();
    EXPECT_EQ(m.qryPrevBookings->fieldByName(QStringLiteral("ConfinmentDays")).asInt(), 1);

    // Unreleased bookings of the person at a facility, from both tables.
    exec(QStringLiteral("UPDATE HMHISTO SET NAMERELEAS = 0 WHERE BOOKNO = 'B22-0050'"));
    // Clearing the flag makes B22-0050 count as unreleased, while B23-0100 keeps its own flag and
    // stays out. The result therefore has one row from each table. P1 has no booking at ANNEX, so
    // the second call finds nothing.
    ReopenAllWithParam({m.qryGetBookNoFromHMAndHMHisto}, QStringLiteral("FACICODE;VORNID"),
                       QVariantList{QStringLiteral("MAIN"), QStringLiteral("P1")});
    EXPECT_EQ(column(*m.qryGetBookNoFromHMAndHMHisto, QStringLiteral("BOOKNO")),
              (QStringList{QStringLiteral("B22-0050"), QStringLiteral("B24-0001")}));
    ReopenAllWithParam({m.qryGetBookNoFromHMAndHMHisto}, QStringLiteral("FACICODE;VORNID"),
                       QVariantList{QStringLiteral("ANNEX"), QStringLiteral("P1")});
    EXPECT_TRUE(m.qryGetBookNoFromHMAndHMHisto->isEmpty());
}

// Charges in case and charge order; a negative bond amount shows as nothing.
TEST_F(HoldmarkLists, ChargesOfABookingInCaseOrder)
{
    // Case 1 is active and unsealed, case 2 sealed and inactive. The charge rows below set neither
    // flag, so the values checked at the end must come from the case.
    for (int c = 1; c <= 2; ++c)
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, SEAL, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :N, :I, :A, :S, :K)"),
             {{QStringLiteral("N"), QStringLiteral("CASE%1").arg(c, 4, 10, QChar(u'0'))},
              {QStringLiteral("I"), c},
              {QStringLiteral("A"), c == 1 ? 1 : 0},
              {QStringLiteral("S"), c == 2 ? 1 : 0},
              {QStringLiteral("K"), QStringLiteral("CASEKEY%1").arg(c)}});
    // Stored in the reverse of the expected order, so insertion order cannot pass for sorting:
    // CHKEY1 is charge 1 of CASE0002, CHKEY2 and CHKEY3 are charges 2 and 1 of CASE0001. Amounts
    // are in cents, so 250050 reads as 2500.50.
    const QList<QVariantList> charges = {{QStringLiteral("CASE0002"), 1, QVariant::fromValue(plat::Money::fromCents(-100))},
                                         {QStringLiteral("CASE0001"), 2, QVariant::fromValue(plat::Money::fromCents(250050))},
                                         {QStringLiteral("CASE0001"), 1, QVariant(QMetaType::fromType<plat::Money>())}};
    int n = 0;
    for (const QVariantList &ch : charges)
        exec(QStringLiteral("INSERT INTO HMCHARGE (BOOKNO, VORNID, CASENO, CHARGENO, CHARGEInt, FSN, BondChargeAmount, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :C, :N, :I, 'FS', :A, :K)"),
             {{QStringLiteral("C"), ch[0]},
              {QStringLiteral("N"), QStringLiteral("CHRG%1").arg(ch[1].toInt(), 4, 10, QChar(u'0'))},
              {QStringLiteral("I"), ch[1]},
              {QStringLiteral("A"), ch[2]},
              {QStringLiteral("K"), QStringLiteral("CHKEY%1").arg(++n)}});
    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryInmatesCharges}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    EXPECT_EQ(column(*m.qryInmatesCharges, QStringLiteral("UNIQUEKEY")),
              (QStringList{QStringLiteral("CHKEY3"), QStringLiteral("CHKEY2"), QStringLiteral("CHKEY1")}));
    // The first blank is the NULL amount of CHKEY3, the last one the negative amount of CHKEY1.
    EXPECT_EQ(column(*m.qryInmatesCharges, QStringLiteral("BondAmount")),
              (QStringList{QString(), QStringLiteral("2500.50"), QString()}));
    m.qryInmatesCharges->last();
    EXPECT_TRUE(m.qryInmatesCharges->fieldByName(QStringLiteral("SEAL")).asBoolean());
    EXPECT_FALSE(m.qryInmatesCharges->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
}

// Pausing on a row of the main list brings its details; passing rows quickly
// does not reopen them for each row passed.
TEST_F(HoldmarkLists, DetailsFollowTheListOnlyAfterAPause)
{
    // Three bookings would run out before four moves; five more keep the cursor on a row.
    for (int i = 0; i < 5; ++i)
        store({QStringLiteral("D%1").arg(i), QStringLiteral("PD%1").arg(i), QStringLiteral("DOE%1").arg(i), QStringLiteral("X"), {}});
    TdtmHoldmark &m = module();
    int chargeOpens = 0, bookingOpens = 0;
    QString chargesFor, bookingsFor;
    // The hook counts the openings and notes the parameter in use, which shows both how often the
    // details were fetched and for which row.
    m.qryInmatesCharges->afterOpen = [&](plat::Dataset &ds) {
        ++chargeOpens;
        chargesFor = ds.paramByName(QStringLiteral("BOOKNO")).asString();
    };
    m.qryPrevBookings->afterOpen = [&](plat::Dataset &ds) {
        ++bookingOpens;
        bookingsFor = ds.paramByName(QStringLiteral("VORNID")).asString();
    };

    m.qryHoldmark_MainGrid->open();
    for (int i = 0; i < 4; ++i) m.qryHoldmark_MainGrid->next();
    // A Qt timer fires only while the event loop runs, so none of the moves above can have reached
    // the details yet.
    EXPECT_TRUE(m.tmrMasterDetailRefresh->isActive());
    EXPECT_EQ(chargeOpens, 0) << "nothing before the pause";
    const QString last = m.qryHoldmark_MainGrid->fieldByName(QStringLiteral("BOOKNO")).asString();
    const QString lastPerson = m.qryHoldmark_MainGrid->fieldByName(QStringLiteral("VORNID")).asString();

    // This wait processes events and ends as soon as the count fits; the long limit matters only
    // on a slow machine. The bookings are checked without a wait of their own, so they must be
    // reopened along with the charges.
    QTRY_COMPARE_WITH_TIMEOUT(chargeOpens, 1, 60000);
    EXPECT_EQ(bookingOpens, 1);
    EXPECT_EQ(chargesFor, last);
    EXPECT_EQ(bookingsFor, lastPerson);
    EXPECT_FALSE(m.tmrMasterDetailRefresh->isActive());
    EXPECT_EQ(m.tmrMasterDetailRefresh->interval(), 400);
    // Longer than the 400 ms interval, so a repeating timer would show up as a second opening.
    QTest::qWait(600);
    EXPECT_EQ(chargeOpens, 1) << "the countdown ran once";

    // A scroll restarts the countdown from the full interval.
    m.qryHoldmark_MainGrid->prior();
    EXPECT_TRUE(m.tmrMasterDetailRefresh->isActive());
    // More than 300 of the 400 ms must be left, so the check has to follow the scroll at once,
    // before any waiting.
    EXPECT_GT(m.tmrMasterDetailRefresh->remainingTime(), 300);
    QTRY_COMPARE_WITH_TIMEOUT(chargeOpens, 2, 60000);
}

// The refresh without a master source warns; a failing detail leaves the
// previous rows and nothing escapes the timer.
TEST_F(HoldmarkLists, RefreshWithoutMasterWarnsAndFailuresStayInside)
{
    TdtmHoldmark &m = module();
    // With no master there is no row to take parameters from; the call must warn and return
    // instead of using the null pointer.
    m.xsJailDataSourceInUse = nullptr;
    m.RefreshDetailTablesInUse();
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Warning.. RefreshDetailsTablesInUse() called and \r\nxsDatatSourceInUse = nil"));

    m.xsJailDataSourceInUse = m.tblHoldmark;
    m.qryHoldmark_MainGrid->open();
    // The missing table makes the next opening fail, while :BOOKNO stays in the text so that the
    // parameter can still be set.
    m.qryInmatesCharges->setSql(QStringLiteral("SELECT * FROM NoSuchTable WHERE BOOKNO = :BOOKNO"));
    // The warning from the first half is already in the list, so the number of calls is compared
    // and not emptiness.
    const qsizetype shown = m_prompt.calls().size();
    EXPECT_NO_THROW(m.RefreshDetailTablesInUse());
    EXPECT_EQ(m_prompt.calls().size(), shown);
}
