/*
 * Seeds visitor, visit-log, restriction and schedule rows with plain SQL, then reads them back
 * through the datasets of the booking module and compares row order, computed columns and dates.
 * Each test inserts its rows first, fetches the module with module() and then reopens a dataset
 * with a booking number or a visitor row's key as parameter. The rows hang together by keys:
 * visitor() returns the key of the row it made, and scheduled() stores that key as its foreign
 * key. Two tests also edit or append through the dataset and confirm the outcome with a direct
 * query.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "tests/booking/HoldmarkSite.h"

using holdmarktest::HoldmarkSite;

// The visitor list, the visit log, the restrictions and the scheduled visits
// of a booking as the desk reads them.
class HoldmarkVisits : public HoldmarkSite {
protected:
    // Two bookings and two visitors are common to the tests here. With a second booking present, a
    // dataset that ignores its BOOKNO parameter shows up as extra rows.
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        store({QStringLiteral("B2"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("AL"), {}});
        // The trailing true is what the visitor list later shows as WARRANT: V1 is expected to
        // carry the flag, V2, added without it, is not.
        person(QStringLiteral("V1"), QStringLiteral("VISITOR"), QStringLiteral("ONE"), true);
        person(QStringLiteral("V2"), QStringLiteral("VISITOR"), QStringLiteral("TWO"));
    }

    // Adds one visitor row to a booking and returns its key, which scheduled() and the waiting
    // list need as foreign key. Status 1 is expected to read back as CanVisit True, status 2 as
    // False. INM_VORNID is a fixed 'P', so these rows belong to a booking by its number, not by
    // its person.
    QString visitor(const QString &bookNo, const QString &vornid, int status)
    {
        const QString key = GetUniqueID();
        // :V appears twice but is bound once by name, so the visitor's number also serves as his
        // first name.
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, UNIQUEKEY) "
                            "VALUES (:B, 'P', :V, 'VISITOR', :V, :S, :K)"),
             {{QStringLiteral("B"), bookNo}, {QStringLiteral("V"), vornid}, {QStringLiteral("S"), status}, {QStringLiteral("K"), key}});
        return key;
    }
    // Leaving logKey out stores a typed null, meaning that no visit from the log is linked yet and
    // the appointment is still open.
    void scheduled(const QString &visitKey, const QDateTime &at, const QVariant &logKey = QVariant(QMetaType::fromType<QString>()))
    {
        exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, UniqueKey) VALUES (:F, :D, :L, :K)"),
             {{QStringLiteral("F"), visitKey}, {QStringLiteral("D"), at}, {QStringLiteral("L"), logKey}, {QStringLiteral("K"), GetUniqueID()}});
    }
    // The day decides the state of the row: a null day gives ACTIVE 1 and COMPLETED 0, a real day
    // the reverse, so the two flags cannot contradict each other. Every row is for visitor V1 and
    // is entered on 15 June 2024; only the time of entry varies. That time is stored as a full
    // date-time on the day timeOnlyDay() gives.
    void visit(const QString &bookNo, const QString &key, const QVariant &day, const QTime &logged)
    {
        exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, DATE, LOGENTRYDATE, LOGENTRYTIME, ACTIVE, COMPLETED, UNIQUEKEY) "
                            "VALUES (:B, 'V1', :D, :LD, :LT, :A, :C, :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("D"), day},
              {QStringLiteral("LD"), QDateTime(QDate(2024, 6, 15), QTime(0, 0))},
              {QStringLiteral("LT"), QDateTime(plat::Values::timeOnlyDay(), logged)},
              {QStringLiteral("A"), day.isNull() ? 1 : 0},
              {QStringLiteral("C"), day.isNull() ? 0 : 1},
              {QStringLiteral("K"), key}});
    }
};

// Each visitor row shows the index's warrant flag, whether he may visit, is
// a victim of the booking, waits, and his next open scheduled visit.
TEST_F(HoldmarkVisits, VisitorListWithItsMarks)
{
    const QString one = visitor(QStringLiteral("B1"), QStringLiteral("V1"), 1);
    const QString two = visitor(QStringLiteral("B1"), QStringLiteral("V2"), 2);
    // V1 also visits B2, where he is entered as a victim below. In the list for B1 he must still
    // show ISVICTIM False, which proves that the mark is looked up per booking and not per person.
    visitor(QStringLiteral("B2"), QStringLiteral("V1"), 1);
    exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES ('B1', 'P1', 'V2', 'VK1')"));
    exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES ('B2', 'P2', 'V1', 'VK2')"));
    exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:F, :D, 'W1')"),
         {{QStringLiteral("F"), one}, {QStringLiteral("D"), m_clock.now()}});
    // Yesterday's, a linked one today, then the open ones: the earliest open from today on counts.
    scheduled(one, QDateTime(QDate(2024, 6, 14), QTime(15, 0)));
    scheduled(one, QDateTime(QDate(2024, 6, 15), QTime(8, 0)), QStringLiteral("LOGKEY"));
    scheduled(one, QDateTime(QDate(2024, 6, 20), QTime(9, 30)));
    // This is the row that has to win for V1. The 14th is past, 08:00 on the 15th is linked to a
    // log entry, and 16:00 on the 15th comes before 09:30 on the 20th. It is inserted after the
    // later one, so taking the first open row found would give the wrong answer.
    scheduled(one, QDateTime(QDate(2024, 6, 15), QTime(16, 0)), QString());
    // The only appointment of V2 lies before today, so his ScheduledDate has to be null rather
    // than 1 June.
    scheduled(two, QDateTime(QDate(2024, 6, 1), QTime(9, 0)));

    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("B1"));
    // An ASSERT, because the reads below need both rows; a third row would be the one of B2.
    ASSERT_EQ(m.qryVisit->recordCount(), 2);
    m.qryVisit->first();
    EXPECT_EQ(m.qryVisit->fieldByName(QStringLiteral("VVORNID")).asString(), QStringLiteral("V1"));
    EXPECT_TRUE(m.qryVisit->fieldByName(QStringLiteral("WARRANT")).asBoolean());
    EXPECT_TRUE(m.qryVisit->fieldByName(QStringLiteral("CanVisit")).asBoolean());
    EXPECT_FALSE(m.qryVisit->fieldByName(QStringLiteral("ISVICTIM")).asBoolean());
    EXPECT_TRUE(m.qryVisit->fieldByName(QStringLiteral("WaitingList")).asBoolean());
    // The one stored date-time comes back as two columns: the day at midnight, and a time of which
    // only the clock part is compared.
    EXPECT_EQ(m.qryVisit->fieldByName(QStringLiteral("ScheduledDate")).asDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(m.qryVisit->fieldByName(QStringLiteral("ScheduledTime")).asDateTime().time(), QTime(16, 0));

    m.qryVisit->next();
    EXPECT_EQ(m.qryVisit->fieldByName(QStringLiteral("VVORNID")).asString(), QStringLiteral("V2"));
    EXPECT_FALSE(m.qryVisit->fieldByName(QStringLiteral("WARRANT")).asBoolean());
    EXPECT_FALSE(m.qryVisit->fieldByName(QStringLiteral("CanVisit")).asBoolean());
    EXPECT_TRUE(m.qryVisit->fieldByName(QStringLiteral("ISVICTIM")).asBoolean());
    EXPECT_FALSE(m.qryVisit->fieldByName(QStringLiteral("WaitingList")).asBoolean());
    EXPECT_TRUE(m.qryVisit->fieldByName(QStringLiteral("ScheduledDate")).isNull());
}

// Moving on the visitor list brings the visit log of that row's booking, open
// visits first, then by day.
TEST_F(HoldmarkVisits, VisitLogFollowsTheVisitorList)
{
    visitor(QStringLiteral("B1"), QStringLiteral("V1"), 1);
    visitor(QStringLiteral("B2"), QStringLiteral("V1"), 1);
    // L2 goes in before L1 although its day is later, and the open visit L3 comes after both, so
    // insertion order cannot pass for the expected order.
    visit(QStringLiteral("B1"), QStringLiteral("L2"), QDateTime(QDate(2024, 6, 10), QTime(0, 0)), QTime(10, 0));
    visit(QStringLiteral("B1"), QStringLiteral("L1"), QDateTime(QDate(2024, 6, 3), QTime(0, 0)), QTime(9, 0));
    visit(QStringLiteral("B1"), QStringLiteral("L3"), QVariant(QMetaType::fromType<QDateTime>()), QTime(9, 30));
    // Same day and time as L1 but for the other booking; it may appear only after the list moves
    // to B2.
    visit(QStringLiteral("B2"), QStringLiteral("L9"), QDateTime(QDate(2024, 6, 3), QTime(0, 0)), QTime(9, 0));

    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("B1"));
    ASSERT_EQ(m.qryVisit->recordCount(), 1);
    m.qryVisit->first();
    QStringList keys;
    // Nothing here opens qryVstLog. Its rows must come from opening and positioning qryVisit
    // alone.
    for (m.qryVstLog->first(); !m.qryVstLog->eof(); m.qryVstLog->next())
        keys << m.qryVstLog->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    // L3 has no day and leads as the open visit; then 3 June (L1) comes before 10 June (L2).
    EXPECT_EQ(keys, (QStringList{QStringLiteral("L3"), QStringLiteral("L1"), QStringLiteral("L2")}));
    // Read after the loop has run to eof, so it relies on the dataset still standing on its last
    // row, L2, which was stored with COMPLETED 1.
    EXPECT_TRUE(m.qryVstLog->fieldByName(QStringLiteral("COMPLETED")).asBoolean());

    // Reopening the visitor list is enough to swap the log rows: no first() or next() follows
    // before the log is read.
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("B2"));
    ASSERT_EQ(m.qryVstLog->recordCount(), 1);
    EXPECT_EQ(m.qryVstLog->fieldByName(QStringLiteral("UNIQUEKEY")).asString(), QStringLiteral("L9"));
}

// Restrictions: the active one first, open-ended before dated ones, the
// latest expiry first; the employees' names and the shown expiry.
TEST_F(HoldmarkVisits, RestrictionLogOfABooking)
{
    m_access.addEmployee({QStringLiteral("E7"), QStringLiteral("SAM"), QString(), QStringLiteral("SERGEANT"), QString(), QString(),
                          QString(), QString(), QString(), QString(), QString()});
    // Adds a restriction to B1. An invalid QDate is stored as null, which stands for no expiry,
    // and an empty cancelledBy as null as well. EnteredOn is the same clock time in each row, so
    // it cannot influence the order under test.
    const auto add = [&](const QString &key, int status, const QDate &expires, const QString &by, const QString &cancelledBy) {
        exec(QStringLiteral("INSERT INTO HMVisitRestrictionLog (BookNo, Status, ExpireDate, Comment, EnteredOn, EnteredByPerNo, "
                            "CancelByPerNo, UniqueKey) VALUES ('B1', :S, :E, 'c', :O, :BY, :CB, :K)"),
             {{QStringLiteral("S"), status},
              {QStringLiteral("E"), expires.isValid() ? QVariant(QDateTime(expires, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>())},
              {QStringLiteral("O"), m_clock.now()},
              {QStringLiteral("BY"), by},
              {QStringLiteral("CB"), cancelledBy.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(cancelledBy)},
              {QStringLiteral("K"), key}});
    };
    // The rows go in as the exact reverse of the expected order.
    add(QStringLiteral("R1"), 2, QDate(2023, 12, 31), QStringLiteral("E7"), QStringLiteral("E7"));
    add(QStringLiteral("R2"), 2, QDate(2024, 2, 1), QStringLiteral("E7"), QStringLiteral("E7"));
    add(QStringLiteral("R3"), 2, QDate(), QStringLiteral("E7"), QStringLiteral("E7"));
    add(QStringLiteral("R4"), 0, QDate(2024, 9, 1), QStringLiteral("E7"), QString());

    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryHMVisitRestrictionLog}, QStringLiteral("BOOKNO"), QStringLiteral("B1"));
    QStringList keys, shown;
    for (m.qryHMVisitRestrictionLog->first(); !m.qryHMVisitRestrictionLog->eof(); m.qryHMVisitRestrictionLog->next()) {
        keys << m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("UniqueKey")).asString();
        shown << m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("ExpireDateDisp")).asString();
    }
    // R4 leads because its status is 0, the others having 2. Of those, R3 has no expiry and comes
    // next, then 1 February 2024 (R2) before 31 December 2023 (R1).
    EXPECT_EQ(keys, (QStringList{QStringLiteral("R4"), QStringLiteral("R3"), QStringLiteral("R2"), QStringLiteral("R1")}));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("09/01/2024"), QStringLiteral("Indefinite"), QStringLiteral("02/01/2024"),
                                  QStringLiteral("12/31/2023")}));
    // The loop ended at eof, so the dataset is brought back to R4. The name checks and the edit()
    // further down both depend on standing on that row.
    m.qryHMVisitRestrictionLog->first();
    EXPECT_EQ(m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("EnteredByName")).asString(), QStringLiteral("SAM SERGEANT"));
    EXPECT_TRUE(m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("CancelByName")).isNull());

    // The desk adds and cancels restrictions through this dataset.
    m.SignIn(QStringLiteral("POFFICER"));
    // Acts on the current row, R4, and turns it from status 0 to 2, with E7 as the one who
    // cancels.
    m.qryHMVisitRestrictionLog->edit();
    m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("Status")).setValue(2);
    m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("CancelByPerNo")).setValue(QStringLiteral("E7"));
    m.qryHMVisitRestrictionLog->post();
    m.qryHMVisitRestrictionLog->append();
    // The key is there as soon as the row is appended. It is kept because the query at the end
    // finds the new row by it.
    const QString key = m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("UniqueKey")).asString();
    m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("BookNo")).setValue(QStringLiteral("B1"));
    m.qryHMVisitRestrictionLog->fieldByName(QStringLiteral("Comment")).setValue(QStringLiteral("Default record added for restricted visitation."));
    m.qryHMVisitRestrictionLog->post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Status FROM HMVisitRestrictionLog WHERE UniqueKey = 'R4'")).toInt(), 2);
    // The append left Status unset; the stored row is expected to read as 0, the value the active
    // restriction had.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Status FROM HMVisitRestrictionLog WHERE UniqueKey = :K"), {{QStringLiteral("K"), key}}).toInt(), 0);
}

// Scheduled visits of one visitor row, newest first, complete once a visit is linked.
TEST_F(HoldmarkVisits, ScheduledVisitsOfAVisitorRow)
{
    const QString one = visitor(QStringLiteral("B1"), QStringLiteral("V1"), 1);
    // This test inserts no log row L1. The link value alone is expected to make the visit
    // complete.
    scheduled(one, QDateTime(QDate(2024, 6, 10), QTime(9, 0)), QStringLiteral("L1"));
    scheduled(one, QDateTime(QDate(2024, 6, 20), QTime(14, 0)), QString());
    // Belongs to the other visitor of the same booking and is the newest of all, so it would come
    // first if the dataset filtered by booking instead of by visitor row.
    scheduled(visitor(QStringLiteral("B1"), QStringLiteral("V2"), 1), QDateTime(QDate(2024, 6, 21), QTime(9, 0)));

    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryScheduledVisits}, QStringLiteral("HMVisitFKey"), one);
    ASSERT_EQ(m.qryScheduledVisits->recordCount(), 2);
    m.qryScheduledVisits->first();
    EXPECT_EQ(m.qryScheduledVisits->fieldByName(QStringLiteral("ScheduledDate")).asDateTime(), QDateTime(QDate(2024, 6, 20), QTime(0, 0)));
    EXPECT_FALSE(m.qryScheduledVisits->fieldByName(QStringLiteral("VisitComplete")).asBoolean());
    m.qryScheduledVisits->next();
    EXPECT_TRUE(m.qryScheduledVisits->fieldByName(QStringLiteral("VisitComplete")).asBoolean());

    // A visit is scheduled through the dataset: key and row, the shown day left out of the write.
    m.qryScheduledVisits->append();
    // The link to the visitor row is set by hand on the new row; the count below finds the row
    // only through it.
    m.qryScheduledVisits->fieldByName(QStringLiteral("HMVisitFKey")).setValue(one);
    m.qryScheduledVisits->fieldByName(QStringLiteral("ScheduledDateTime")).setValue(QDateTime(QDate(2024, 6, 16), QTime(11, 0)));
    m.qryScheduledVisits->post();
    // Two rows were stored for this visitor at the start and one was appended, which makes three.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled WHERE HMVisitFKey = :F"), {{QStringLiteral("F"), one}}).toInt(), 3);
}
