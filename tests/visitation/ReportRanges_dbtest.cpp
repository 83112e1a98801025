#include "foundation/QvUniqueID.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/reports/PXReportQueries.h"

// The date and time ranges of the visit-log reports: which visits a range
// takes, by the day and time out of each visit, on a booking of the demo
// site with visits of a quiet week in March added (the demo's own visits are
// in May).
namespace {

using visittest::VisitSite;

class ReportRanges : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        if (HasFatalFailure()) return;
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT V.INM_BOOKNO, V.VVORNID, H.POD FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                                                 "WHERE H.FACICODE = 'MAIN' AND H.POD IS NOT NULL ORDER BY V.INM_BOOKNO, V.VVORNID"));
        ASSERT_TRUE(q.next());
        m_bookNo = q.value(0).toString();
        m_visitor = q.value(1).toString();
        m_pod = q.value(2).toString();
    }

    // A completed visit whose comment names it.
    void addVisit(const QString &tag, const QDate &day, const QTime &out)
    {
        m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, DATE, TIMEIN, TIMEOUT, COMPLETED, FACICODE, COMMENT, UNIQUEKEY) "
                                   "VALUES (:B, :V, :D, :I, :O, 1, 'MAIN', :C, :K)"),
                    {{QStringLiteral("B"), m_bookNo},
                     {QStringLiteral("V"), m_visitor},
                     {QStringLiteral("D"), QDateTime(day, QTime(0, 0))},
                     {QStringLiteral("I"), QDateTime(QDate(1899, 12, 30), out.addSecs(-600))},
                     {QStringLiteral("O"), QDateTime(QDate(1899, 12, 30), out)},
                     {QStringLiteral("C"), tag},
                     {QStringLiteral("K"), GetUniqueID()}});
    }

    // The tags of the March visits the command lists for the range.
    QStringList listed(const TPXVisitLogCommand &command, const TPXReportRange &range)
    {
        plat::Dataset &q = *visit().QryGeneric3;
        OpenVisitLog(q, command, QStringLiteral("MAIN"), range);
        QStringList tags;
        for (q.first(); !q.eof(); q.next()) {
            const QString comment = q.fieldByName(QStringLiteral("COMMENT")).asString();
            if (comment.startsWith(u'T')) tags << comment;
            if (command.dormRange) {
                EXPECT_EQ(q.fieldByName(QStringLiteral("POD")).asString(), m_pod);
            }
        }
        q.close();
        tags.sort();
        return tags;
    }

    static const TPXVisitLogCommand &command(const QString &note)
    {
        for (const TPXVisitLogCommand &c : VisitLogCommands())
            if (c.note == note) return c;
        throw std::invalid_argument("no command");
    }

    QString m_bookNo, m_visitor, m_pod;
};

const QDate d10(2024, 3, 10), d11(2024, 3, 11), d12(2024, 3, 12);

TEST_F(ReportRanges, ADayBetweenTwoTimesIsStrictExceptInTheActiveLogByDate)
{
    addVisit(QStringLiteral("T1 at the start"), d11, QTime(10, 0));
    addVisit(QStringLiteral("T2 a minute in"), d11, QTime(10, 1));
    addVisit(QStringLiteral("T3 a second in"), d11, QTime(10, 0, 1));
    addVisit(QStringLiteral("T4 before the end"), d11, QTime(11, 59));
    addVisit(QStringLiteral("T5 at the end"), d11, QTime(12, 0));
    addVisit(QStringLiteral("T6 end second 30"), d11, QTime(12, 0, 30));
    addVisit(QStringLiteral("T7 past the end minute"), d11, QTime(12, 1));
    addVisit(QStringLiteral("T8 before the start"), d11, QTime(9, 59, 59));
    addVisit(QStringLiteral("T9 another day"), d12, QTime(11, 0));
    const TPXReportRange day{d11, d11, QTime(10, 0), QTime(12, 0), {}, {}};

    const QStringList strict{"T2 a minute in", "T3 a second in", "T4 before the end"};
    EXPECT_EQ(listed(command(QStringLiteral("Logs, Active, Specify Date/Time, Order By Inmate")), day), strict);
    EXPECT_EQ(listed(command(QStringLiteral("Logs, Active, Specify Date/Time, Order By Visitor")), day), strict);
    // From second 00 of the first minute to second 59 of the last.
    EXPECT_EQ(listed(command(QStringLiteral("Logs, Active, Specify Date/Time, Order By Date")), day),
              (QStringList{"T1 at the start", "T2 a minute in", "T3 a second in", "T4 before the end", "T5 at the end",
                           "T6 end second 30"}));
    // Released inmates' logs see none of a current booking's visits.
    EXPECT_TRUE(listed(command(QStringLiteral("Logs, InActive, Specify Date/Time, Order By Inmate")), day).isEmpty());
}

TEST_F(ReportRanges, SeveralDaysTakeTheInnerDaysWhole)
{
    addVisit(QStringLiteral("T1 first day early"), d10, QTime(14, 0));
    addVisit(QStringLiteral("T2 first day late"), d10, QTime(16, 0));
    addVisit(QStringLiteral("T3 inner day at night"), d11, QTime(0, 30));
    addVisit(QStringLiteral("T4 inner day late"), d11, QTime(23, 0));
    addVisit(QStringLiteral("T5 last day early"), d12, QTime(8, 0));
    addVisit(QStringLiteral("T6 last day late"), d12, QTime(10, 0));
    // An open visit has no day yet and is in no range.
    m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, LOGENTRYDATE, TIMEIN, COMPLETED, FACICODE, COMMENT, UNIQUEKEY) "
                               "VALUES (:B, :V, :D, :I, 0, 'MAIN', 'T7 open', :K)"),
                {{QStringLiteral("B"), m_bookNo},
                 {QStringLiteral("V"), m_visitor},
                 {QStringLiteral("D"), QDateTime(d11, QTime(0, 0))},
                 {QStringLiteral("I"), QDateTime(QDate(1899, 12, 30), QTime(9, 0))},
                 {QStringLiteral("K"), GetUniqueID()}});
    const TPXReportRange days{d10, d12, QTime(15, 0), QTime(9, 0), m_pod, m_pod};
    const QStringList inner{"T2 first day late", "T3 inner day at night", "T4 inner day late", "T5 last day early"};
    EXPECT_EQ(listed(command(QStringLiteral("Logs, Active, Specify Date/Time, Order By Dorm")), days), inner);
    EXPECT_EQ(listed(command(QStringLiteral("Logs, Active, Specify Dorm and Date/Time")), days), inner);
    EXPECT_EQ(listed(command(QStringLiteral("Logs, Active, Specify Date/Time, Order By Date")), days), inner);

    // A dorm range without the inmate's dorm leaves him out.
    TPXReportRange elsewhere = days;
    elsewhere.dormStart = elsewhere.dormEnd = m_pod + QStringLiteral("ZZ");
    EXPECT_TRUE(listed(command(QStringLiteral("Logs, Active, Specify Dorm and Date/Time")), elsewhere).isEmpty());
}

// Every value of a range is bound: a dorm typed with a quote is only a dorm.
TEST_F(ReportRanges, DormTextIsNeverSql)
{
    addVisit(QStringLiteral("T1"), d11, QTime(11, 0));
    const TPXReportRange quoted{d11, d11, QTime(10, 0), QTime(12, 0), QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1")};
    EXPECT_TRUE(listed(command(QStringLiteral("Logs, Active, Specify Dorm and Date/Time")), quoted).isEmpty());
    EXPECT_TRUE(FacilityDorms(*visit().qryGeneric, QStringLiteral("MAIN' OR '1'='1")).isEmpty());
    EXPECT_TRUE(FacilityDorms(*visit().qryGeneric, QStringLiteral("MAIN")).contains(m_pod));
}

} // namespace
