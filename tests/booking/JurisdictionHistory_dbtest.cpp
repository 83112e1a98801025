#include "booking/dmJurisdictionHistory.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DbError.h"
#include "tests/booking/HoldmarkSite.h"

#include <QSqlQuery>

using holdmarktest::HoldmarkSite;

namespace {

QDateTime at(int month, int day, int hour, int minute = 0) { return QDateTime(QDate(2024, month, day), QTime(hour, minute)); }

} // namespace

// Billing periods of bookings on a site whose clock stands at 15 June 2024 10:00.
class JurisdictionPeriods : public HoldmarkSite {
protected:
    void period(const QString &bookNo, const QString &code, const QDateTime &start, const QDateTime &end = {})
    {
        const QVariant none(QMetaType::fromType<QDateTime>());
        exec(QStringLiteral("INSERT INTO JURISDICTIONHISTORY (BookNo, MNINo, StartDate, StartTime, EndDate, EndTime, "
                            "JurisdictionCode, Jurisdiction, UNIQUEKEY) VALUES (:B, 'P1', :SD, :ST, :ED, :ET, :C, :N, :K)"),
             {{QStringLiteral("B"), bookNo},
              {QStringLiteral("SD"), TdtmJurisdictionHistory::DayOf(start)},
              {QStringLiteral("ST"), TdtmJurisdictionHistory::TimeOf(start)},
              {QStringLiteral("ED"), end.isValid() ? QVariant(TdtmJurisdictionHistory::DayOf(end)) : none},
              {QStringLiteral("ET"), end.isValid() ? QVariant(TdtmJurisdictionHistory::TimeOf(end)) : none},
              {QStringLiteral("C"), code},
              {QStringLiteral("N"), code + QStringLiteral(" County")},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    // "CODE:end" of each period of the booking by start; "open" without an end.
    QStringList periods(const QString &bookNo)
    {
        QStringList out;
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT JurisdictionCode, EndDate, EndTime FROM JURISDICTIONHISTORY "
                                                         "WHERE BookNo = :B ORDER BY StartDate, StartTime"),
                                          {{QStringLiteral("B"), bookNo}});
        while (q.next()) {
            const QDateTime end = TdtmJurisdictionHistory::Combined(plat::Values::fromDb(q.value(1), plat::DataType::DateTime),
                                                                    plat::Values::fromDb(q.value(2), plat::DataType::DateTime));
            out << q.value(0).toString() + u':'
                       + (end.isValid() ? end.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("open"));
        }
        return out;
    }
};

// A current booking's open period ends now; a released one's at its release
// date and time; closed periods and other bookings are left alone.
TEST_F(JurisdictionPeriods, CloseBillingRecordEndsTheOpenPeriodNowOrAtTheRelease)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    HoldmarkSite::Booking released{QStringLiteral("B2"), QStringLiteral("P2"), QStringLiteral("BAKER"), QStringLiteral("ANN"), {}};
    released.released = at(6, 12, 16, 45);
    store(released);
    period(QStringLiteral("B1"), QStringLiteral("OLD"), at(6, 1, 8), at(6, 5, 9, 30));
    period(QStringLiteral("B1"), QStringLiteral("NEW"), at(6, 5, 9, 30));
    period(QStringLiteral("B2"), QStringLiteral("FED"), at(6, 2, 7));
    period(QStringLiteral("B3"), QStringLiteral("OTH"), at(6, 2, 7));

    EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B1")));
    EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B2")));
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"OLD:2024-06-05 09:30", "NEW:2024-06-15 10:00"}));
    EXPECT_EQ(periods(QStringLiteral("B2")), QStringList({"FED:2024-06-12 16:45"}));
    EXPECT_EQ(periods(QStringLiteral("B3")), QStringList({"OTH:open"}));
    // Nothing open: nothing to do, no message.
    EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B1")));
    EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({"OLD:2024-06-05 09:30", "NEW:2024-06-15 10:00"}));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_EQ(dtmJurisdictionHistory, nullptr);
}

// During a release the booking row has already moved to the released
// bookings inside the caller's transaction: the period ends at the release
// date and time, and goes back to open when the caller rolls back.
TEST_F(JurisdictionPeriods, CloseBillingRecordJoinsTheReleasesTransaction)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    period(QStringLiteral("B1"), QStringLiteral("FED"), at(6, 2, 7));
    TdtmHoldmark &m = module();
    const plat::ParamList release{{QStringLiteral("D"), at(6, 14, 0)},
                                  {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(18, 20))}};
    const QString move = QStringLiteral("INSERT INTO HMHISTO SELECT * FROM HOLDMARK WHERE BOOKNO = 'B1'");
    const QString released = QStringLiteral("UPDATE HMHISTO SET RELDATE = :D, RELTIME = :T, NAMERELEAS = 1 WHERE BOOKNO = 'B1'");
    for (bool commit : {false, true}) {
        m.dbJAIL->startTransaction();
        m.dbJAIL->exec(move);
        m.dbJAIL->exec(released, release);
        m.dbJAIL->exec(QStringLiteral("DELETE FROM HOLDMARK WHERE BOOKNO = 'B1'"));
        EXPECT_TRUE(CloseBillingRecord(QStringLiteral("B1"), m.dbJAIL));
        EXPECT_EQ(m.dbJAIL->session().transactionDepth(), 1);
        if (commit)
            m.dbJAIL->commit();
        else
            m.dbJAIL->rollback();
        EXPECT_EQ(periods(QStringLiteral("B1")), QStringList({commit ? "FED:2024-06-14 18:20" : "FED:open"})) << commit;
    }
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

// A failure inside the caller's transaction reaches the caller, which rolls
// its work back; called alone, it is shown and answers False.
TEST_F(JurisdictionPeriods, CloseBillingRecordFailureReachesTheCallerOrIsShown)
{
    store({QStringLiteral("B1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    exec(QStringLiteral("DROP TABLE JURISDICTIONHISTORY"));
    TdtmHoldmark &m = module();
    m.dbJAIL->startTransaction();
    m.dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET OTHERCOUNTY = 1 WHERE BOOKNO = 'B1'"));
    EXPECT_THROW(CloseBillingRecord(QStringLiteral("B1"), m.dbJAIL), plat::DbError);
    m.dbJAIL->rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT OTHERCOUNTY FROM HOLDMARK WHERE BOOKNO = 'B1'")).toInt(), 0);
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    EXPECT_FALSE(CloseBillingRecord(QStringLiteral("B1")));
    ASSERT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(m_prompt.last().text.endsWith(QStringLiteral(" / procedure: TfrmChangeJurisdiction.CloseBillingRecord")))
        << m_prompt.last().text.toStdString();
}
