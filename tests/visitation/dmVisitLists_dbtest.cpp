/*
 * Runs the visitation desk's queries against a seeded demo database and checks their rows with
 * separate SQL on the tables behind them. Each test takes the data module from visit(), sets
 * parameters on its datasets, opens them, and compares the fields with counts and texts read
 * through the fixture's helpers. Moving the cursor is part of what is tested: a move in an inmate
 * or booth list sets parameters on the visitor list and the logs and changes their rows. The
 * fixture's clock stands still until a test sets it, so time limits can be checked to the minute.
 * Some expected values are fixed numbers and May 2024 dates of the demo site, so a change to that
 * data must be followed here.
 */
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "platform/db/DbError.h"
#include "tests/visitation/VisitSite.h"

#include <QSet>
#include <algorithm>
#include <optional>

// Every list of the desk opened on the demo site, on both engines: the rows
// its rules select and the rows they leave out.
namespace {

using visittest::VisitSite;

using testsupport::p;

// Opens the visitor list of one inmate three times: with his booking number, with an empty one,
// and again after scheduled visits were added. The dataset is reopened each time because it holds
// the rows of the last open.
TEST_F(VisitSite, SelectedInmateVisitors)
{
    TdtmVisit &v = visit();
    // An inmate whose visitors include a victim of his case.
    const QString bookNo = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HMVICTIM"));
    // The victim is read from the table so that the ISVICTIM flag can be checked against a source
    // other than the list itself.
    const QString victim = text(QStringLiteral("SELECT VICVORNID FROM HMVICTIM WHERE BOOKNO = :B"), p(QStringLiteral("B"), bookNo));
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
    plat::Dataset &list = *v.qryFilteredVisit;
    EXPECT_EQ(list.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B"), p(QStringLiteral("B"), bookNo)));
    // Without this stop an empty list would skip the loop, and its checks would pass without
    // having looked at a row.
    ASSERT_FALSE(list.isEmpty());
    QStringList names;
    int victims = 0;
    for (list.first(); !list.eof(); list.next()) {
        EXPECT_EQ(list.fieldByName(QStringLiteral("INM_BOOKNO")).asString(), bookNo);
        const QString vornid = list.fieldByName(QStringLiteral("VVORNID")).asString();
        const bool isVictim = list.fieldByName(QStringLiteral("ISVICTIM")).asBoolean();
        // An equality rather than a plain true: the victim must be flagged and every other visitor
        // must not be.
        EXPECT_EQ(isVictim, vornid == victim) << vornid.toStdString();
        victims += isVictim;
        // count() returns the number the query selects, here the WARACT value itself and not a
        // count of rows. The flag must be set exactly where that value is 1.
        EXPECT_EQ(list.fieldByName(QStringLiteral("WARRANT")).asBoolean(),
                  count(QStringLiteral("SELECT WARACT FROM MNI WHERE VORNID = :V"), p(QStringLiteral("V"), vornid)) == 1);
        const QString full = list.fieldByName(QStringLiteral("fullname")).asString();
        EXPECT_TRUE(full.startsWith(list.fieldByName(QStringLiteral("LNAME")).asString() + u' ')) << full.toStdString();
        // A missing last part of the name must not leave its separating space behind.
        EXPECT_FALSE(full.endsWith(u' '));
        // Both names are put in upper case because the order is checked without regard to letter
        // case.
        names << list.fieldByName(QStringLiteral("LNAME")).asString().toUpper() + u'|' +
                     list.fieldByName(QStringLiteral("FNAME")).asString().toUpper();
        EXPECT_FALSE(list.fieldByName(QStringLiteral("Inmate_LastName")).asString().isEmpty());
    }
    // The per-row comparison would also hold if the victim were not in the list at all; this makes
    // sure the flag was seen, and seen once.
    EXPECT_EQ(victims, 1);
    // The names are compared with a sorted copy of themselves. Two visitors of the same name give
    // equal entries, so their order between each other is left open.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    // An empty booking number gives no visitors, though banned persons have rows of no booking.
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = ''")), 0);
    // The count just above proves that rows with an empty INM_BOOKNO exist. A plain equality on
    // the column would bring them in, so the empty result has to come from the query's own
    // treatment of an empty parameter.
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), QString());
    EXPECT_TRUE(v.qryFilteredVisit->isEmpty());

    // The earliest open scheduled visit from today on: an earlier day, a fulfilled
    // visit and a no-show of today do not count.
    const QString row = text(QStringLiteral("SELECT MIN(V.UNIQUEKEY) FROM HMVISIT V WHERE V.INM_BOOKNO = :B AND NOT EXISTS "
                                            "(SELECT 1 FROM HMVisitScheduled S WHERE S.HMVisitFKey = V.UNIQUEKEY)"),
                             p(QStringLiteral("B"), bookNo));
    // The row must have no scheduled visits of its own, or one of those could be earlier than the
    // visits added below and change the answer.
    ASSERT_FALSE(row.isEmpty());
    const QDate today = m_clock.today();
    int key = 0;
    // Adds one scheduled visit to the chosen visitor row. The counter makes the keys SCHED1,
    // SCHED2 and so on, so each call gives a new row.
    auto schedule = [&](const QDateTime &at, const QVariant &logKey, int noShow) {
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, ConfirmedNoShow, "
                                   "UniqueKey) VALUES (:F, :A, :L, :N, :K)"),
                    {{QStringLiteral("F"), row}, {QStringLiteral("A"), at}, {QStringLiteral("L"), logKey},
                     {QStringLiteral("N"), noShow}, {QStringLiteral("K"), QStringLiteral("SCHED%1").arg(++key)}});
    };
    // Open, but yesterday: it would be the earliest of all if the query did not start at today.
    schedule(QDateTime(today.addDays(-1), QTime(14, 0)), QVariant(QMetaType::fromType<QString>()), 0);
    // Today, but tied to a logged visit, which makes it fulfilled.
    schedule(QDateTime(today, QTime(9, 0)), QStringLiteral("SOMEVISIT"), 0);
    // Today and not tied to a visit, but confirmed as a no-show.
    schedule(QDateTime(today, QTime(9, 30)), QString(), 1);
    // The later of the two valid visits goes in first, so the order of insertion cannot produce
    // the right answer by chance.
    schedule(QDateTime(today.addDays(2), QTime(13, 0)), QString(), 0);
    // The expected one. Its time of day, 15:30, is later than the 13:00 of the visit a day after
    // it, so a comparison by time alone would choose wrongly.
    schedule(QDateTime(today.addDays(1), QTime(15, 30)), QVariant(QMetaType::fromType<QString>()), 0);
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
    // The inmate can have several visitors, so the cursor has to be put on the row the visits were
    // added to.
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));
    EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("ScheduledDateTime")).asDateTime(),
              QDateTime(today.addDays(1), QTime(15, 30)));
}

// Moving through the inmates carries the visitor list, the restriction log and
// the visit log with it.
TEST_F(VisitSite, InmateRowCarriesItsVisitorsAndLogs)
{
    // The row change handling has no other way to this object than the global pointer, so the
    // pointer is set before the inmate list opens. Opening alone already passes the first booking
    // number on.
    TdtmHoldmark holdmark;
    dtmHoldmark = &holdmark;
    TdtmVisit &v = visit();
    int rowChanges = 0;
    // Counts the signal so that a move can be told from a list that was merely filled once.
    QObject::connect(&v, &TdtmVisit::InmateRowChanged, [&] { ++rowChanges; });

    // The facility has to be set before the list is opened, since the open runs the query with it.
    v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
    v.tblHoldmark->open();
    const QString first = v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString();
    // No move has been made yet: the open puts the cursor on the first inmate, and that must be
    // enough to pass his booking number to both dependent datasets.
    EXPECT_EQ(v.qryFilteredVisit->paramByName(QStringLiteral("INM_BOOKNO")).asString(), first);
    EXPECT_EQ(holdmark.qryHMVisitRestrictionLog->paramByName(QStringLiteral("BookNo")).asString(), first);

    // An inmate with several visitors, some of whom visited this week.
    const QString bookNo = text(QStringLiteral("SELECT MIN(L.BOOKNO) FROM HMVSTLOG L JOIN HOLDMARK H ON H.BOOKNO = L.BOOKNO "
                                               "WHERE H.FACICODE = 'MAIN' AND L.COMPLETED = 1"));
    // Opening may already have raised the signal, so the test compares with the count up to here
    // instead of a fixed number. One move may raise it more than once.
    const int before = rowChanges;
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo));
    EXPECT_GT(rowChanges, before);
    EXPECT_EQ(holdmark.qryHMVisitRestrictionLog->paramByName(QStringLiteral("BookNo")).asString(), bookNo);
    ASSERT_TRUE(v.qryFilteredVisit->isActive());
    EXPECT_EQ(v.qryFilteredVisit->recordCount(),
              count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B"), p(QStringLiteral("B"), bookNo)));

    // The visit log follows the visitor row: the visits of that visitor with that booking, the latest first.
    const QString visitor = text(QStringLiteral("SELECT MIN(VVORNID) FROM HMVSTLOG WHERE BOOKNO = :B AND COMPLETED = 1"),
                                 p(QStringLiteral("B"), bookNo));
    // This move in the visitor list, not in the inmate list, is what brings the visit log to one
    // visitor.
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("VVORNID"), visitor));
    plat::Dataset &log = *v.qryVSTLog;
    // Both keys are needed in the comparison: a person can visit several inmates, and an inmate
    // has several visitors.
    EXPECT_EQ(log.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V"),
                                       {{QStringLiteral("B"), bookNo}, {QStringLiteral("V"), visitor}}));
    // Stays invalid until the first row is read, which leaves that row without a comparison.
    QDateTime previous;
    for (log.first(); !log.eof(); log.next()) {
        EXPECT_EQ(log.fieldByName(QStringLiteral("VVORNID")).asString(), visitor);
        // The log keeps day and time in two columns, and LOGENTRYDATETIME joins them. An entry
        // date of 13 May with an entry time of 13:00 must come out as 13 May, 13:00, so each half
        // is compared with its own column.
        const QDateTime logged = log.fieldByName(QStringLiteral("LOGENTRYDATETIME")).asDateTime();
        EXPECT_EQ(logged.date(), log.fieldByName(QStringLiteral("LOGENTRYDATE")).asDateTime().date());
        EXPECT_EQ(logged.time(), log.fieldByName(QStringLiteral("LOGENTRYTIME")).asDateTime().time());
        if (previous.isValid()) {
            // Entries logged at the same moment may stand in any order.
            EXPECT_LE(logged, previous);
        }
        previous = logged;
        // An open visit has no time out yet, so the displayed time is compared for completed
        // visits.
        if (log.fieldByName(QStringLiteral("COMPLETED")).asBoolean()) {
            EXPECT_EQ(log.fieldByName(QStringLiteral("TIMEOUTDISPLAY")).asDateTime().time(),
                      log.fieldByName(QStringLiteral("TIMEOUT")).asDateTime().time());
        }
    }

    // The released inmates carry their visitor lists the same way.
    v.SetInmateFacility(*v.qryJailHistory, QStringLiteral("MAIN"));
    // From here the released inmates drive the same visitor list that the current inmates drove
    // above.
    v.qryJailHistory->open();
    EXPECT_EQ(v.qryJailHistory->recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE FACICODE = 'MAIN'")));
    EXPECT_EQ(v.qryFilteredVisit->paramByName(QStringLiteral("INM_BOOKNO")).asString(),
              v.qryJailHistory->fieldByName(QStringLiteral("BOOKNO")).asString());
    // The object is local to this test, so the pointer has to be cleared before the object is
    // destroyed or it would be left dangling.
    dtmHoldmark = nullptr;
}

// Checks the list that goes over all inmates of a facility: its size, that no other facility slips
// in, that unbooked rows stay out, and that no status is filtered away.
TEST_F(VisitSite, AllVisitorsOfTheFacility)
{
    TdtmVisit &v = visit();
    v.qryAllVisitors->paramByName(QStringLiteral("FACICODE")).value = QStringLiteral("MAIN");
    v.qryAllVisitors->open();
    plat::Dataset &list = *v.qryAllVisitors;
    // Rows of visitors of current and released inmates of the facility; a banned
    // person's row of no booking is not a visitor of anyone.
    EXPECT_EQ(list.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE FACICODE = 'MAIN' AND INM_BOOKNO <> ''")));
    const QStringList facilities = values(list, QStringLiteral("FACICODE"));
    // Comparing sets checks two things at once: no row belongs to another facility, and there is
    // at least one row.
    EXPECT_EQ(QSet<QString>(facilities.begin(), facilities.end()), QSet<QString>{QStringLiteral("MAIN")});
    const QStringList unbooked = column(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE INM_BOOKNO = '' AND FACICODE = 'MAIN'"));
    // Guards the first() below and proves that the demo data has such a person to leave out.
    ASSERT_FALSE(unbooked.isEmpty());
    EXPECT_FALSE(list.locate(QStringLiteral("VVORNID"), unbooked.first()));
    // Every status is listed.
    const QStringList statuses = values(list, QStringLiteral("STATUS"));
    EXPECT_EQ(QSet<QString>(statuses.begin(), statuses.end()), (QSet<QString>{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    // Collecting columns and searching move through the list, so the cursor is put back on a row
    // before fields are read. The person's key appears under two column names that must agree.
    list.first();
    EXPECT_EQ(list.fieldByName(QStringLiteral("VornId")).asString(), list.fieldByName(QStringLiteral("VVORNID")).asString());
}

// A ban is held as status 2 on the rows of HMVISIT, and one person can have several such rows. The
// list has to fold them into one, choose which row stands for the person, and drop those whose ban
// is over by the clock.
TEST_F(VisitSite, BannedVisitorsOneRowPerPersonWhileTheBanStands)
{
    TdtmVisit &v = visit();
    plat::Dataset &list = *v.qryBanVisitors;
    // Closes and opens anew, so the query runs again with the current facility and clock time. The
    // later steps change the clock and the rows and depend on this.
    auto open = [&](const QString &facility) {
        list.close();
        list.paramByName(QStringLiteral("FACICODE")).value = facility;
        list.open();
    };
    open(QStringLiteral("MAIN"));
    const QStringList persons = values(list, QStringLiteral("VVORNID"));
    // The set drops duplicates, so equal sizes mean that nobody is listed twice.
    EXPECT_EQ(QSet<QString>(persons.begin(), persons.end()).size(), persons.size()) << "one row per person";
    for (list.first(); !list.eof(); list.next()) {
        EXPECT_EQ(list.fieldByName(QStringLiteral("STATUS")).asInt(), 2);
        EXPECT_EQ(list.fieldByName(QStringLiteral("FACICODE")).asString(), QStringLiteral("MAIN"));
    }

    // Banned twice: for good and with a ban that ran out. Shown once, by the permanent row.
    const QString twice = text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE STATUS = 2 AND FACICODE = 'MAIN' GROUP BY VVORNID "
                                              "HAVING MAX(PERMANENTBAN) = 1 AND MIN(PERMANENTBAN) = 0"));
    // MAX 1 and MIN 0 over the banned rows of one person mean that both a permanent and a timed
    // ban are there.
    ASSERT_FALSE(twice.isEmpty());
    EXPECT_EQ(persons.count(twice), 1);
    // The choice of row matters to the desk: the row with the ban that ran out would show the
    // wrong kind of ban for the same person.
    ASSERT_TRUE(list.locate(QStringLiteral("VVORNID"), twice));
    EXPECT_TRUE(list.fieldByName(QStringLiteral("PERMANENTBAN")).asBoolean());

    // Bans that ran out leave the list; their rows keep status 2.
    const QStringList ranOut = column(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE STATUS = 2 GROUP BY VVORNID "
                                                     "HAVING MAX(PERMANENTBAN) = 0 AND MAX(EXPIRED) < :N"),
                                      p(QStringLiteral("N"), m_clock.now()));
    // MAX(EXPIRED) in the query demands that even the person's latest ban is over. Somebody with
    // one old and one running ban is not in this group.
    ASSERT_FALSE(ranOut.isEmpty());
    for (const QString &person : ranOut) EXPECT_FALSE(persons.contains(person)) << person.toStdString();

    // A person banned at the facility without visiting anyone there is listed.
    const QString unbooked = text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE INM_BOOKNO = '' AND FACICODE = 'MAIN'"));
    EXPECT_TRUE(persons.contains(unbooked));

    // Every refresh shows the same rows.
    const QStringList keys = values(list, QStringLiteral("UNIQUEKEY"));
    open(QStringLiteral("MAIN"));
    // The keys of the rows are compared, not the persons. That also catches a list that keeps the
    // same people but picks a different row for one of them on each run, or orders them
    // differently.
    EXPECT_EQ(values(list, QStringLiteral("UNIQUEKEY")), keys);

    // A ban until a day to come: listed up to its expiry; a minute later it is
    // gone while the rows stay banned.
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT VVORNID, FACICODE, EXPIRED FROM HMVISIT WHERE STATUS = 2 AND PERMANENTBAN = 0 "
                                             "AND EXPIRED > :N ORDER BY VVORNID"),
                              p(QStringLiteral("N"), m_clock.now()));
    ASSERT_TRUE(q.next());
    const QString until = q.value(0).toString();
    const QString facility = q.value(1).toString();
    // The raw value goes through the conversion of the platform layer, so the test does not depend
    // on the form in which a driver returns a date and time.
    const QDateTime expires = plat::Values::fromDb(q.value(2), plat::DataType::DateTime).toDateTime();
    // The select is released before the same table is updated.
    q.finish();
    // All banned rows of the person get the same expiry. Another row with a later one would keep
    // the person on the list after the time tested here.
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET EXPIRED = :E WHERE VVORNID = :V AND STATUS = 2"),
                {{QStringLiteral("E"), expires}, {QStringLiteral("V"), until}});
    // Exactly the moment of expiry, where the ban still counts. The end is inclusive.
    m_clock.set(expires);
    open(facility);
    EXPECT_TRUE(list.locate(QStringLiteral("VVORNID"), until));
    m_clock.set(expires.addSecs(60));
    open(facility);
    EXPECT_FALSE(list.locate(QStringLiteral("VVORNID"), until));
    // The rows are read again to show that the person left the list through the clock alone and
    // that nothing reset the status.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :V AND STATUS = 2"), p(QStringLiteral("V"), until)), 0);
}

// The inmate list with the visit time each inmate has left: the day's value,
// or while the inmate is in a booth the smaller of the day's and the week's.
TEST_F(VisitSite, InmatesWithTheirRemainingVisitTime)
{
    TdtmVisit &v = visit();
    const QVariant none(QMetaType::fromType<QDateTime>());
    // Logs a finished visit in the form the table uses: the day as a date at midnight, the times
    // on the fixed day for time-only values. With 150 minutes the visit runs from 13:00 to 15:30.
    // :D and :T each fill two columns, so the entry time is also the time in.
    auto longVisit = [&](const QString &bookNo, int minutes, const QString &key) {
        // Monday of this week, from one o'clock.
        m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, DATE, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, TIMEOUT, "
                                   "COMPLETED, ACTIVE, FACICODE, UNIQUEKEY) VALUES (:B, 'X', :D, :D, :T, :T, :O, 1, 0, 'MAIN', :K)"),
                    {{QStringLiteral("B"), bookNo},
                     {QStringLiteral("D"), QDateTime(QDate(2024, 5, 13), QTime(0, 0))},
                     {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(13, 0))},
                     {QStringLiteral("O"), QDateTime(plat::Values::timeOnlyDay(), QTime(13, 0).addSecs(60 * minutes))},
                     {QStringLiteral("K"), key}});
    };
    // An inmate without visits this week, and one in a booth, each after a long visit on Monday.
    const QString idle = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND BOOKNO NOT IN "
                                             "(SELECT BOOKNO FROM HMVSTLOG WHERE LOGENTRYDATE >= :W OR COMPLETED = 0)"),
                              p(QStringLiteral("W"), QDateTime(QDate(2024, 5, 12), QTime(0, 0))));
    const QString visiting = text(QStringLiteral("SELECT MIN(L.BOOKNO) FROM HMVSTLOG L JOIN HOLDMARK H ON H.BOOKNO = L.BOOKNO "
                                                 "WHERE L.COMPLETED = 0 AND H.FACICODE = 'MAIN'"));
    // Both inmates must exist in the demo data, or the two cases below could not be told apart.
    ASSERT_FALSE(idle.isEmpty());
    ASSERT_FALSE(visiting.isEmpty());
    // The query above chose somebody with no visits logged since Sunday 12 May and none open, so
    // this visit is all he has used of his week.
    longVisit(idle, 150, QStringLiteral("LONG1"));
    // With 170 of the week's 180 minutes gone on Monday, at most 10 are left. Today's allowance is
    // not touched by it, which makes the week the tighter limit for this inmate.
    longVisit(visiting, 170, QStringLiteral("LONG2"));

    v.qryCurrentlyVisiting->paramByName(QStringLiteral("FaciCode")).value = QStringLiteral("MAIN");
    v.qryCurrentlyVisiting->open();
    v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
    v.tblHoldmark->open();
    plat::Dataset &inmates = *v.tblHoldmark;
    EXPECT_EQ(inmates.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE FACICODE = 'MAIN'")));
    // Open visits of every facility are read; the loop looks up just the inmates of this one.
    const QStringList inBooth = column(QStringLiteral("SELECT DISTINCT L.BOOKNO FROM HMVSTLOG L WHERE L.COMPLETED = 0"));
    int checkedInBooth = 0;
    for (inmates.first(); !inmates.eof(); inmates.next()) {
        const QString bookNo = inmates.fieldByName(QStringLiteral("BOOKNO")).asString();
        const plat::Field &day = inmates.fieldByName(QStringLiteral("TimeRemainTodayTemp"));
        const plat::Field &week = inmates.fieldByName(QStringLiteral("TimeRemainWeek"));
        ASSERT_FALSE(day.isNull());
        ASSERT_FALSE(week.isNull());
        // 60 minutes a day and 180 a week are the allowances of the demo site. Visits can only
        // lower what is left.
        EXPECT_LE(day.asInt(), 60);
        EXPECT_LE(week.asInt(), 180);
        const int shown = inmates.fieldByName(QStringLiteral("CalculatedRemainingToday")).asInt();
        // The week's column is passed on as it is; the choice of the smaller value applies to the
        // day's column.
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("CalculatedRemainingWeek")).asInt(), week.asInt());
        if (inBooth.contains(bookNo)) {
            // With 60 minutes left today and 10 in the week, an inmate in a booth is shown 10.
            EXPECT_EQ(shown, qMin(day.asInt(), week.asInt())) << bookNo.toStdString();
            ++checkedInBooth;
        } else {
            EXPECT_EQ(shown, day.asInt()) << bookNo.toStdString();
        }
    }
    // Makes sure the branch for inmates in a booth was taken at least once.
    EXPECT_GT(checkedInBooth, 0);
    // The list sums the visits itself: the same values as the functions give inmate by inmate.
    for (inmates.first(); !inmates.eof(); inmates.next()) {
        // The database functions work out the remaining time for one inmate, while the list does
        // it for all in one query. Two ways to the same number must not drift apart, so a change
        // to one has to be made in the other.
        const plat::ParamList args = {{QStringLiteral("B"), inmates.fieldByName(QStringLiteral("BOOKNO")).value()},
                                      {QStringLiteral("N"), m_clock.now()}};
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt(),
                  count(QStringLiteral("SELECT fnqv_InmateDayVisitLeft('MAIN', :B, :N)"), args));
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(),
                  count(QStringLiteral("SELECT fnqv_InmateWeekVisitLeft('MAIN', :B, :N)"), args));
    }
    // The inmates in a booth: the same values in the currently-visiting list.
    plat::Dataset &booths = *v.qryCurrentlyVisiting;
    // An empty booth list would let the loop below pass without a comparison.
    ASSERT_GT(booths.recordCount(), 0);
    for (booths.first(); !booths.eof(); booths.next()) {
        const plat::ParamList args = {{QStringLiteral("B"), booths.fieldByName(QStringLiteral("BOOKNO")).value()},
                                      {QStringLiteral("N"), m_clock.now()}};
        EXPECT_EQ(booths.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt(),
                  count(QStringLiteral("SELECT fnqv_InmateDayVisitLeft('MAIN', :B, :N)"), args));
        EXPECT_EQ(booths.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(),
                  count(QStringLiteral("SELECT fnqv_InmateWeekVisitLeft('MAIN', :B, :N)"), args));
    }
    ASSERT_TRUE(booths.locate(QStringLiteral("BOOKNO"), visiting));
    // Strictly less: if the two were equal, the check on the smaller value further down would
    // prove nothing.
    EXPECT_LT(booths.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(), booths.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt());
    // No open visit: the day's value even where the week's is smaller.
    ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), idle));
    // Monday's visit does not count for today, so the full 60 minutes remain.
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt(), 60);
    // 180 minutes less the 150 of Monday.
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(), 30);
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("CalculatedRemainingToday")).asInt(), 60);
    // In a booth: the smaller, here the week's.
    ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), visiting));
    const int week = inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt();
    EXPECT_LT(week, inmates.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt());
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("CalculatedRemainingToday")).asInt(), week);

    // The cell's visiting hours, and the inmate's type.
    const QString housed = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND CELLKEY IS NOT NULL"));
    ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), housed));
    // Hours are held as times on the fixed day for time-only values, so the whole date and time
    // can be compared.
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("SUN_FROM")).asDateTime(), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0)));
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("MON_TO")).asDateTime(), QDateTime(plat::Values::timeOnlyDay(), QTime(16, 0)));
    const QString juvenile = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND JUVENILE = 1"));
    // The demo site may have no juvenile in this facility, and then there is nothing to check.
    if (!juvenile.isEmpty()) {
        ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), juvenile));
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("typeofinmate")).asString(), QStringLiteral("JUV"));
    }
    const QString adult = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND ADULT = 1 AND JUVENILE = 0"));
    ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), adult));
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("typeofinmate")).asString(), QString());
    // The text alone could not tell an empty value from a null one. The column has to hold an
    // empty string for adults.
    EXPECT_FALSE(inmates.fieldByName(QStringLiteral("typeofinmate")).isNull());

    // In cell order, and by booking number within a cell (where the engines
    // put inmates without a cell is their own).
    QList<std::pair<qlonglong, QString>> order;
    // Inmates without a cell are left out, since null sorts first on some engines and last on
    // others. The booking number goes in as small letters because the order within a cell does not
    // regard case.
    for (inmates.first(); !inmates.eof(); inmates.next())
        if (!inmates.fieldByName(QStringLiteral("CELLKEY")).isNull())
            order.append({inmates.fieldByName(QStringLiteral("CELLKEY")).asInteger(),
                          inmates.fieldByName(QStringLiteral("BOOKNO")).asString().toLower()});
    // With fewer rows an order would say little.
    ASSERT_GT(order.size(), 2);
    QList<std::pair<qlonglong, QString>> sorted = order;
    // Pairs compare by cell first and by booking number second, which is the order expected of the
    // list.
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted);

    // A visit logged under the booking number in other letters counts for the
    // inmate, as the functions count it: Tuesday, 20 minutes.
    m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, DATE, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, TIMEOUT, "
                               "COMPLETED, ACTIVE, FACICODE, UNIQUEKEY) VALUES (:B, 'X', :D, :D, :T, :T, :O, 1, 0, 'MAIN', 'LOWER1')"),
                {{QStringLiteral("B"), idle.toLower()},
                 {QStringLiteral("D"), QDateTime(QDate(2024, 5, 14), QTime(0, 0))},
                 {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(13, 0))},
                 {QStringLiteral("O"), QDateTime(plat::Values::timeOnlyDay(), QTime(13, 20))}});
    // If the number had no letters, its lower-case form would be the same text and the step would
    // test nothing.
    ASSERT_NE(idle, idle.toLower()) << "a booking number with letters";
    // The new log row reaches the list through the refresh; after it the inmate has to be found
    // again.
    inmates.refresh();
    ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), idle));
    // 180 less 150 on Monday and 20 on Tuesday. If the lower-case row were missed, 30 would be
    // left.
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(), 10);
    // The function is called with the booking number in its usual letters, so it too has to match
    // the row logged in small ones.
    EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(),
              count(QStringLiteral("SELECT fnqv_InmateWeekVisitLeft('MAIN', :B, :N)"),
                    {{QStringLiteral("B"), idle}, {QStringLiteral("N"), m_clock.now()}}));

    // Without an allowance the cells are empty.
    plat::Transaction tx(m_jail);
    // The deletion happens inside the transaction opened just above, which this test does not
    // commit.
    m_jail.exec(QStringLiteral("DELETE FROM SharedINI WHERE VariableGroup = 'PARLANE'"));
    // Both lists are read again, because they still hold values worked out with the allowance in
    // place.
    v.qryCurrentlyVisiting->refresh();
    inmates.refresh();
    for (inmates.first(); !inmates.eof(); inmates.next()) {
        // Null and not zero: no allowance set is a different answer from no time left.
        EXPECT_TRUE(inmates.fieldByName(QStringLiteral("CalculatedRemainingToday")).isNull());
        EXPECT_TRUE(inmates.fieldByName(QStringLiteral("CalculatedRemainingWeek")).isNull());
    }
    Q_UNUSED(none);
}

// The list takes the union of each booking's visits of the day and of the
// week itself: two visitors at once count once, as the functions count them.
TEST_F(VisitSite, InmateListCountsOverlappingVisitsOnce)
{
    TdtmVisit &v = visit();
    const QVariant none(QMetaType::fromType<QDateTime>());
    // The last case needs yesterday to lie in the same week. Weeks start on Sunday here, and the
    // demo day is a Thursday.
    const QDate today = m_clock.now().date(), yesterday = today.addDays(-1);
    // One row to be put in the visit log. The defaults describe an ordinary finished visit, so a
    // case spells out just what is special about it.
    struct Visit {
        QDate day;
        QTime in;
        std::optional<QTime> out; // none: still open
        bool lowerCase = false;   // logged under the booking number in small letters
        bool timeOut = true;      // checked out without a time out when false
    };
    // The visits of one inmate and the minutes they should cost him. The text names the case in a
    // failure message.
    struct Case {
        const char *what;
        QList<Visit> visits;
        // Minutes used, not minutes left: the expected columns are 60 less the first and 180 less
        // the second.
        int today, week; // minutes used
    };
    const QTime t8(8, 0), t9(9, 0);
    // Overlaps count by their union. 8:00 to 8:30 with 8:15 to 8:45 covers 8:00 to 8:45, so 45
    // minutes and not the 60 of a sum. The visit from 7:10 to 7:20 lies within 7:00 to 7:50 and
    // adds nothing. The open visit from 10:00 runs until the clock's time, 10:30, and covers the
    // finished one. Yesterday's pair spans 9:00 to 10:30, which is 90 minutes of the week and none
    // of today.
    const QList<Case> cases{
        {"two visitors at the same time", {{today, t8, QTime(8, 40)}, {today, t8, QTime(8, 40)}}, 40, 40},
        {"half over each other", {{today, t8, QTime(8, 30)}, {today, QTime(8, 15), QTime(8, 45)}}, 45, 45},
        {"one inside a longer one", {{today, QTime(7, 0), QTime(7, 50)}, {today, QTime(7, 10), QTime(7, 20)}}, 50, 50},
        {"an open visit beside a finished one", {{today, QTime(10, 0), std::nullopt}, {today, QTime(10, 10), QTime(10, 20)}}, 30, 30},
        {"one after the other, one under small letters", {{today, t8, QTime(8, 20), true}, {today, QTime(8, 20), QTime(8, 40)}}, 40, 40},
        {"a check-out without a time out counts nothing", {{today, t9, QTime(9, 30), false, false}, {today, t9, QTime(9, 10)}}, 10, 10},
        {"yesterday, over each other: the week only", {{yesterday, t9, QTime(10, 0)}, {yesterday, QTime(9, 30), QTime(10, 30)}}, 0, 90},
    };
    // Qt numbers Sunday as 7, so the remainder turns it into 0 and the subtraction leads back to
    // the Sunday that starts the week: Thursday 16 May less 4 days is 12 May. Both date columns
    // are tested because an open visit has no DATE.
    const QStringList idle = column(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND BOOKNO NOT IN "
                                                   "(SELECT BOOKNO FROM HMVSTLOG WHERE DATE >= :W OR LOGENTRYDATE >= :W OR COMPLETED = 0) "
                                                   "ORDER BY BOOKNO"),
                                    p(QStringLiteral("W"), QDateTime(today.addDays(-(today.dayOfWeek() % 7)), QTime(0, 0))));
    // Every case gets an inmate of its own, so the visits of one case cannot change the minutes of
    // another.
    ASSERT_GE(idle.size(), cases.size());
    int key = 0;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        for (const Visit &visit : cases[i].visits) {
            // Decides the four columns that mark an open visit together: no DATE, no TIMEOUT, not
            // completed, and active.
            const bool open = !visit.out.has_value();
            // The time out is read only if the visit has one: an open visit is caught first, so
            // the empty optional is never dereferenced. A check-out without a time out is stored
            // as completed with a null TIMEOUT, although the case names a time for it.
            m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, DATE, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, TIMEOUT, "
                                       "COMPLETED, ACTIVE, FACICODE, UNIQUEKEY) VALUES (:B, 'X', :D, :L, :T, :T, :O, :C, :A, 'MAIN', :K)"),
                        {{QStringLiteral("B"), visit.lowerCase ? idle[i].toLower() : idle[i]},
                         {QStringLiteral("D"), open ? none : QVariant(QDateTime(visit.day, QTime(0, 0)))},
                         {QStringLiteral("L"), QDateTime(visit.day, QTime(0, 0))},
                         {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), visit.in)},
                         {QStringLiteral("O"), open || !visit.timeOut ? none : QVariant(QDateTime(plat::Values::timeOnlyDay(), *visit.out))},
                         {QStringLiteral("C"), open ? 0 : 1},
                         {QStringLiteral("A"), open ? 1 : 0},
                         {QStringLiteral("K"), QStringLiteral("OVER%1").arg(++key)}});
        }
    }

    // The list is opened after the rows went in, so no refresh is needed.
    v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
    v.tblHoldmark->open();
    plat::Dataset &inmates = *v.tblHoldmark;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), idle[i])) << c.what;
        // For the pair that half overlaps this expects 60 - 45 = 15 minutes today, and 180 - 45 =
        // 135 for the week below.
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt(), 60 - c.today) << c.what;
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(), 180 - c.week) << c.what;
        // The functions get the usual spelling of the booking number, also for the case whose
        // visit was logged in small letters.
        const plat::ParamList args = {{QStringLiteral("B"), idle[i]}, {QStringLiteral("N"), m_clock.now()}};
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt(),
                  count(QStringLiteral("SELECT fnqv_InmateDayVisitLeft('MAIN', :B, :N)"), args))
            << c.what;
        EXPECT_EQ(inmates.fieldByName(QStringLiteral("TimeRemainWeek")).asInt(),
                  count(QStringLiteral("SELECT fnqv_InmateWeekVisitLeft('MAIN', :B, :N)"), args))
            << c.what;
    }
}

// Covers the two lists the desk watches during the day: who is in a booth, with the time left, and
// who waits. It also shows that the booth list drives the visitor list, in place of the inmate
// list.
TEST_F(VisitSite, CurrentlyVisitingAndWaiting)
{
    TdtmVisit &v = visit();
    plat::Dataset &visiting = *v.qryCurrentlyVisiting;
    visiting.paramByName(QStringLiteral("FaciCode")).value = QStringLiteral("MAIN");
    visiting.open();
    EXPECT_EQ(visiting.recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L JOIN HOLDMARK H ON H.BOOKNO = L.BOOKNO "
                                                           "WHERE L.COMPLETED = 0 AND H.FACICODE = 'MAIN'")));
    // A check on the order needs several rows to mean anything.
    ASSERT_GT(visiting.recordCount(), 3);
    // Far below the minutes in play, so the first row passes.
    int previous = -1000000;
    for (visiting.first(); !visiting.eof(); visiting.next()) {
        const int day = visiting.fieldByName(QStringLiteral("TimeRemainTodayTemp")).asInt();
        const int week = visiting.fieldByName(QStringLiteral("TimeRemainWeek")).asInt();
        EXPECT_EQ(visiting.fieldByName(QStringLiteral("TimeRemainToday")).asInt(), qMin(day, week));
        // The order follows the day's value and not the smaller one shown in TimeRemainToday, so
        // the shown column need not be ascending.
        EXPECT_GE(day, previous) << "least time left first";
        previous = day;
        EXPECT_FALSE(visiting.fieldByName(QStringLiteral("Booth")).asString().isEmpty());
    }
    // Moving to a visit narrows the visitor list to the visitor in the booth.
    visiting.last();
    // The keys are copied from the last row, which the cursor was just moved to, and compared with
    // what arrived in the visitor list.
    const QString visitor = visiting.fieldByName(QStringLiteral("VVORNID")).asString();
    const QString bookNo = visiting.fieldByName(QStringLiteral("BOOKNO")).asString();
    // The inmate list gives all visitors of a booking; this move has to leave one. Reading fields
    // of a single known row is what the checks below rely on.
    ASSERT_EQ(v.qryFilteredVisit->recordCount(), 1);
    EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("VVORNID")).asString(), visitor);
    // The booking is checked as well, since the same visitor can be on the lists of several
    // inmates.
    EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("INM_BOOKNO")).asString(), bookNo);
    EXPECT_TRUE(v.qryFilteredVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    EXPECT_EQ(v.qryVSTLog->paramByName(QStringLiteral("VVORNID")).asString(), visitor);

    // The waiting list of each facility in order of arrival.
    plat::Dataset &waiting = *v.qryWaitingList;
    waiting.paramByName(QStringLiteral("FaciCode")).value = QStringLiteral("MAIN");
    waiting.open();
    EXPECT_EQ(waiting.recordCount(), 2);
    QDateTime arrived;
    for (waiting.first(); !waiting.eof(); waiting.next()) {
        const QDateTime at = waiting.fieldByName(QStringLiteral("ArrivalDateTime")).asDateTime();
        if (arrived.isValid()) {
            // Two people who arrived at the same time may stand in either order.
            EXPECT_GE(at, arrived);
        }
        arrived = at;
        EXPECT_FALSE(waiting.fieldByName(QStringLiteral("VName")).asString().isEmpty());
        EXPECT_FALSE(waiting.fieldByName(QStringLiteral("HMName")).asString().isEmpty());
        // The facility is that of the waiting person's inmate, found through the booking number.
        EXPECT_EQ(text(QStringLiteral("SELECT FACICODE FROM HOLDMARK WHERE BOOKNO = :B"),
                       p(QStringLiteral("B"), waiting.fieldByName(QStringLiteral("Inm_BookNo")).value())),
                  QStringLiteral("MAIN"));
    }
    waiting.close();
    // The parameter is changed while the dataset is closed, and the next open runs with it.
    waiting.paramByName(QStringLiteral("FaciCode")).value = QStringLiteral("ANNEX");
    waiting.open();
    EXPECT_EQ(waiting.recordCount(), 1);
}

// Checks the queries that a check-in asks before it gives somebody a booth: which booths are
// offered, whether one has room, who is in it, and whether the visitor already waits.
TEST_F(VisitSite, BoothsAndCountsOfCheckIn)
{
    TdtmVisit &v = visit();
    // Booths hang on the facility's unique key, while the visit log uses its code. That is why the
    // queries below take both.
    const QString faciKey = v.xsFACIUKey;
    // An inmate alone in a booth for one inmate, and an inmate in no booth.
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT L.BOOKNO, L.BOOTH, B.MaxVisitors FROM HMVSTLOG L JOIN CfgBooths B "
                                             "ON B.BoothName = L.BOOTH AND B.CfgFaciFKey = :F "
                                             "WHERE L.COMPLETED = 0 AND L.FACICODE = 'MAIN' AND B.MultipleInmates = 0 ORDER BY L.BOOTH"),
                              p(QStringLiteral("F"), faciKey));
    // The join keeps booths for one inmate, and the order by name makes the choice of the first
    // row repeatable.
    ASSERT_TRUE(q.next());
    const QString inBooth = q.value(0).toString(), booth = q.value(1).toString();
    const int capacity = q.value(2).toInt();
    q.finish();
    const QString outside = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND BOOKNO NOT IN "
                                                "(SELECT BOOKNO FROM HMVSTLOG WHERE COMPLETED = 0)"));
    // Sets the given parameters and runs the dataset anew. A parameter that is not named in the
    // call is not touched here, so each call lists all it needs.
    auto openWith = [&](plat::Dataset &ds, const plat::ParamList &params) {
        ds.close();
        for (const plat::Param &param : params) ds.paramByName(param.name).value = param.value;
        ds.open();
    };

    plat::Dataset &available = *v.qryAvailableBooths;
    openWith(available, {{QStringLiteral("BookNo"), inBooth}, {QStringLiteral("FaciCode"), QStringLiteral("MAIN")},
                         {QStringLiteral("FaciUniqueKey"), faciKey}});
    // More visitors of an inmate who is already in a booth can only join him there.
    ASSERT_EQ(available.recordCount(), 1) << "only the booth the inmate is in";
    EXPECT_EQ(available.fieldByName(QStringLiteral("BoothName")).asString(), booth);
    EXPECT_TRUE(available.fieldByName(QStringLiteral("AlreadyVisiting")).asBoolean());
    // Every booth for one inmate is in use this morning: only the family room is offered.
    openWith(available, {{QStringLiteral("BookNo"), outside}, {QStringLiteral("FaciCode"), QStringLiteral("MAIN")},
                         {QStringLiteral("FaciUniqueKey"), faciKey}});
    EXPECT_EQ(values(available, QStringLiteral("BoothName")), QStringList{QStringLiteral("Family Room")});
    available.first();
    EXPECT_FALSE(available.fieldByName(QStringLiteral("AlreadyVisiting")).asBoolean());
    EXPECT_TRUE(available.fieldByName(QStringLiteral("MultipleInmates")).asBoolean());
    // A booth's visitors are counted whatever the letters of the booth's name in the log.
    const int inFamilyRoom = available.fieldByName(QStringLiteral("VisitorsIn")).asInt();
    EXPECT_EQ(inFamilyRoom, count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE FACICODE = 'MAIN' AND BOOTH = 'Family Room' "
                                                 "AND COMPLETED = 0")));
    // A second inmate without an open visit is needed: the first has to stay out of every booth,
    // as the queries go on asking about him.
    const QString third = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN' AND BOOKNO > :O AND BOOKNO NOT IN "
                                              "(SELECT BOOKNO FROM HMVSTLOG WHERE COMPLETED = 0)"),
                               p(QStringLiteral("O"), outside));
    ASSERT_FALSE(third.isEmpty());
    // The booth is written in capitals, unlike its name in the configuration, so the row is
    // counted only if the comparison does not regard case.
    m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (BOOKNO, VVORNID, BOOTH, COMPLETED, ACTIVE, FACICODE, UNIQUEKEY) "
                               "VALUES (:B, 'X', 'FAMILY ROOM', 0, 1, 'MAIN', 'CASE1')"),
                p(QStringLiteral("B"), third));
    openWith(available, {{QStringLiteral("BookNo"), outside}, {QStringLiteral("FaciCode"), QStringLiteral("MAIN")},
                         {QStringLiteral("FaciUniqueKey"), faciKey}});
    ASSERT_TRUE(available.locate(QStringLiteral("BoothName"), QStringLiteral("Family Room")));
    EXPECT_EQ(available.fieldByName(QStringLiteral("VisitorsIn")).asInt(), inFamilyRoom + 1);
    // Removed again so that the questions about free room below see the booths as the demo site
    // left them.
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = 'CASE1'"));

    plat::Dataset &room = *v.qryMultiCheckBoothAvailable;
    // Asks about one booth for one inmate. The dataset stays open afterwards, and some of the
    // checks below read another field of the same answer, so they must follow their call directly.
    auto roomIn = [&](const QString &bookNo, const QString &boothName) {
        openWith(room, {{QStringLiteral("BookNo"), bookNo}, {QStringLiteral("FaciCode"), QStringLiteral("MAIN")},
                        {QStringLiteral("FaciUniqueKey"), faciKey}, {QStringLiteral("BoothName"), boothName}});
        return room.fieldByName(QStringLiteral("Available")).asBoolean();
    };
    const int inThatBooth = count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE FACICODE = 'MAIN' AND BOOTH = :B AND COMPLETED = 0"),
                                  p(QStringLiteral("B"), booth));
    // For the inmate's own booth room depends on the number of visitors alone: with a capacity of
    // 3 and 2 people in it there is room, with 3 there is none.
    EXPECT_EQ(roomIn(inBooth, booth), inThatBooth < capacity);
    EXPECT_FALSE(roomIn(outside, booth)) << "a booth for one inmate has no room for another";
    EXPECT_TRUE(roomIn(outside, QStringLiteral("Family Room")));
    EXPECT_FALSE(roomIn(outside, QStringLiteral("Booth 3")));
    // Reads the answer of the call just above, about an inmate who is in no booth.
    EXPECT_FALSE(room.fieldByName(QStringLiteral("PassesUsed")).asBoolean()) << "nothing is read of a booth without room";
    // An inmate in a booth already is told of another booth as it is: full, with passes.
    EXPECT_FALSE(roomIn(inBooth, QStringLiteral("Booth 3")));
    // The same booth is refused again, yet its use of passes is reported this time, because the
    // question comes for an inmate who is already visiting.
    EXPECT_TRUE(room.fieldByName(QStringLiteral("PassesUsed")).asBoolean());

    openWith(*v.qryVisitorsInBooth, {{QStringLiteral("FaciCode"), QStringLiteral("MAIN")}, {QStringLiteral("Booth"), booth}});
    EXPECT_EQ(v.qryVisitorsInBooth->fieldByName(QStringLiteral("Counted")).asInt(), inThatBooth);
    openWith(*v.qryInmateInBooth, {{QStringLiteral("BookNo"), inBooth}, {QStringLiteral("FaciCode"), QStringLiteral("MAIN")}});
    EXPECT_EQ(v.qryInmateInBooth->fieldByName(QStringLiteral("Booth")).asString(), booth);
    openWith(*v.qryInmateInBooth, {{QStringLiteral("BookNo"), outside}, {QStringLiteral("FaciCode"), QStringLiteral("MAIN")}});
    // For an inmate in no booth there is no row at all, unlike the counting queries, which answer
    // with a number.
    EXPECT_TRUE(v.qryInmateInBooth->isEmpty());

    const QString waitingRow = text(QStringLiteral("SELECT MIN(HMVisitFKey) FROM HMVisitWaiting"));
    openWith(*v.qryOnWaitingList, {{QStringLiteral("HMVisitPKey"), waitingRow}});
    EXPECT_EQ(v.qryOnWaitingList->fieldByName(QStringLiteral("Counted")).asInt(), 1);
    // A key that does not exist still gives a row, with a count of 0.
    openWith(*v.qryOnWaitingList, {{QStringLiteral("HMVisitPKey"), QStringLiteral("NOSUCHROW")}});
    EXPECT_EQ(v.qryOnWaitingList->fieldByName(QStringLiteral("Counted")).asInt(), 0);
}

// Asks each yes-or-no question of the module once with a known match and once without, then makes
// one of them fail. The answers decide whether a visitor may be added, so a failure must not look
// like a "no".
TEST_F(VisitSite, LookUpsAnswerAndFailClosed)
{
    TdtmVisit &v = visit();
    const QString inmate = text(QStringLiteral("SELECT MIN(VORNID) FROM HOLDMARK"));
    const QString released = text(QStringLiteral("SELECT MIN(VORNID) FROM HMHISTO"));
    const QString visitor = text(QStringLiteral("SELECT MIN(VVORNID) FROM HMVISIT WHERE INM_BOOKNO <> ''"));
    // Taken from the same visitor so that the pair is sure to exist.
    const QString visitorsBooking = text(QStringLiteral("SELECT MIN(INM_BOOKNO) FROM HMVISIT WHERE VVORNID = :V"), p(QStringLiteral("V"), visitor));
    const QString stranger = QStringLiteral("NOSUCHPERSON");
    EXPECT_TRUE(v.ExistOnInmatesList(inmate));
    EXPECT_FALSE(v.ExistOnInmatesList(visitor));
    EXPECT_TRUE(v.ExistInJailBefore(released));
    EXPECT_FALSE(v.ExistInJailBefore(stranger));
    EXPECT_TRUE(v.ExistOnVisitListForBan(visitor));
    EXPECT_FALSE(v.ExistOnVisitListForBan(inmate));
    EXPECT_TRUE(v.ExistOnInmateVisitList(visitor, visitorsBooking));
    EXPECT_FALSE(v.ExistOnInmateVisitList(visitor, QStringLiteral("NOSUCHBOOKING")));
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT VICVORNID, VORNID FROM HMVICTIM ORDER BY VICVORNID"));
    ASSERT_TRUE(q.next());
    const QString victim = q.value(0).toString(), offender = q.value(1).toString();
    q.finish();
    EXPECT_TRUE(v.ExistOnInmateVictimsList(victim, offender));
    // The visitor picked above may happen to be this very victim. An unknown person is used then,
    // so the expected answer stays false.
    EXPECT_FALSE(v.ExistOnInmateVictimsList(visitor == victim ? stranger : visitor, offender));
    const QString inBooth = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HMVSTLOG WHERE ACTIVE = 1"));
    EXPECT_TRUE(v.InmateVisitorsAreCurrentlyVisiting(inBooth));
    EXPECT_TRUE(v.InmateVisitorsAreVisiting(inBooth));
    const QString idle = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE BOOKNO NOT IN (SELECT BOOKNO FROM HMVSTLOG WHERE ACTIVE = 1)"));
    EXPECT_FALSE(v.InmateVisitorsAreCurrentlyVisiting(idle));
    EXPECT_FALSE(v.InmateVisitorsAreVisiting(idle));
    // The query object has to be closed after a look-up, so that nothing is left open for the next
    // one.
    EXPECT_FALSE(v.qryGeneric->isActive());
    // Look-ups that succeed show nothing to the user.
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    // A look-up that fails answers nothing a guard could take for "allowed": the
    // error is shown and the command stops.
    plat::Transaction tx(m_jail);
    // Without the table the look-up's SQL has to fail, which is the simplest way to a real
    // database error.
    m_jail.exec(QStringLiteral("DROP TABLE HMVICTIM"));
    EXPECT_THROW(v.ExistOnInmateVictimsList(victim, offender), plat::AbortError);
    // One message and no more: the error is reported once on its way up.
    ASSERT_EQ(m_prompt.calls().size(), 1);
    // The ending alone is compared, so the error text before it may differ between the engines. It
    // spells the method as ExistOnVictimsList, not as the call above does; the text is part of
    // what is expected and does not follow a rename.
    EXPECT_TRUE(m_prompt.calls().first().text.endsWith(
        QStringLiteral(" On: TdtmVisit.ExistOnVictimsList(sAddMni,sSelectedInmateVORNID : String)")))
        << m_prompt.calls().first().text.toStdString();
    // The query must be closed on the way out of the error as well, not just after a success.
    EXPECT_FALSE(v.qryGeneric->isActive());
}

TEST_F(VisitSite, TransactionLogBansAndHistory)
{
    // Installed in the global pointer before the log is written, and cleared below before this
    // local object is destroyed.
    TdtmAccess access;
    dtmAccess = &access;
    TdtmVisit &v = visit();
    v.xsPXLoginName = QStringLiteral("CMORGAN");
    // The three keys come first, then the note, the table and the kind of event. They are told
    // apart below by distinct values, so a swap of two arguments would show.
    v.WriteParlaneTransLog(QStringLiteral("PL24MNI000007"), QStringLiteral("LCSO24HMN000001"), QStringLiteral("PL24MNI000001"),
                           QStringLiteral("Check In Visitor"), QStringLiteral("HMVISIT"), etCheckIn);
    QSqlQuery log = m_jail.exec(QStringLiteral("SELECT KEY1, KEY2, KEY3, NOTE1, NOTE2, NOTE3, USER_ID, USER_KEY, EVENT, EVENT_TABLE, "
                                               "EVENT_STAMP FROM JAILTRANSLOG"));
    // The table is read without a filter. This row and the check for no second one together prove
    // that the call wrote a single entry.
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("PL24MNI000007"));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("LCSO24HMN000001"));
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("PL24MNI000001"));
    // The first note is a fixed text of the module; the caller's note goes into the second and the
    // third stays empty.
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("Parlane Module"));
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("Check In Visitor"));
    EXPECT_TRUE(log.value(5).toString().isEmpty());
    EXPECT_EQ(log.value(6).toString(), QStringLiteral("CMORGAN"));
    // The test passes no user key, just the login name, so the module has to find 1002 for that
    // name.
    EXPECT_EQ(log.value(7).toString(), QStringLiteral("1002"));
    EXPECT_EQ(log.value(8).toInt(), int(etCheckIn));
    EXPECT_EQ(log.value(9).toString(), QStringLiteral("HMVISIT"));
    EXPECT_EQ(plat::Values::fromDb(log.value(10), plat::DataType::DateTime).toDateTime(), m_clock.now());
    EXPECT_FALSE(log.next());
    log.finish();
    // The dataset that writes the entry must be closed again after the call.
    EXPECT_FALSE(v.qryJailTransLog->isActive());
    dtmAccess = nullptr;

    // Ban periods: opened, found while open, closed.
    const QString person = text(QStringLiteral("SELECT MIN(VVORNID) FROM HMVISIT WHERE STATUS = 1"));
    // The person chosen has an allowed visitor row, and BAN1 is expected to be the one period
    // found open for him.
    v.qryAddBanHistory->params().set(QStringLiteral("uniqueKey"), QStringLiteral("BAN1"));
    v.qryAddBanHistory->params().set(QStringLiteral("visitorMni"), person);
    v.qryAddBanHistory->params().set(QStringLiteral("started"), m_clock.now());
    v.qryAddBanHistory->params().set(QStringLiteral("startedBy"), QStringLiteral("1002"));
    // The statement changes data and returns no rows, so it is run and not opened.
    v.ExecSQL(*v.qryAddBanHistory);
    v.qryGetCurrentBanHistoryRecord->params().set(QStringLiteral("visitorMni"), person);
    v.qryGetCurrentBanHistoryRecord->open();
    EXPECT_EQ(values(*v.qryGetCurrentBanHistoryRecord, QStringLiteral("UniqueKey")), QStringList{QStringLiteral("BAN1")});
    // Closed so that the open after the update reads the table again instead of showing the old
    // row.
    v.qryGetCurrentBanHistoryRecord->close();
    // The time lies two days ahead of the clock, and still the period no longer counts as current
    // below: a value in Cleared ends it, whatever the date.
    v.qryUpdateBanHistory->params().set(QStringLiteral("cleared"), m_clock.now().addDays(2));
    v.qryUpdateBanHistory->params().set(QStringLiteral("clearedBy"), QStringLiteral("1001"));
    v.qryUpdateBanHistory->params().set(QStringLiteral("clearedReason"), QStringLiteral("Court order lifted."));
    v.qryUpdateBanHistory->params().set(QStringLiteral("uniqueKey"), QStringLiteral("BAN1"));
    v.ExecSQL(*v.qryUpdateBanHistory);
    v.qryGetCurrentBanHistoryRecord->open();
    EXPECT_TRUE(v.qryGetCurrentBanHistoryRecord->isEmpty());
    // Reads the table directly to show that the row is kept with its end, not deleted.
    EXPECT_EQ(plat::Values::fromDb(m_jail.scalar(QStringLiteral("SELECT Cleared FROM BannedVisitorHistory WHERE UniqueKey = 'BAN1'")),
                                   plat::DataType::DateTime)
                  .toDateTime(),
              m_clock.now().addDays(2));

    // Every row of one person, to be banned in place; the bans that ran out as another program records them.
    v.qryUpdateBannedVisitors->params().set(QStringLiteral("VVornId"), person);
    v.qryUpdateBannedVisitors->open();
    // No filter on status, facility or booking: a ban on a person has to reach every row he has.
    EXPECT_EQ(v.qryUpdateBannedVisitors->recordCount(),
              count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :V"), p(QStringLiteral("V"), person)));
    v.qryExpiredBanVisitorsHistory->open();
    EXPECT_EQ(v.qryExpiredBanVisitorsHistory->recordCount(), count(QStringLiteral("SELECT COUNT(*) FROM HMExpiredBanVisitorsHistory")));
    // Two empty results would also be equal, so rows have to be there.
    EXPECT_GT(v.qryExpiredBanVisitorsHistory->recordCount(), 0);
}

} // namespace

namespace {

// What the generator leaves at the desk: lists of every kind, a week of visits,
// booths in use within their rules, people waiting.
TEST_F(VisitSite, DemoDeskOnABusyMorning)
{
    // Checks the demo data itself, which the tests above build on. If one of these numbers
    // changes, look at the tests that count on it.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(DISTINCT INM_BOOKNO) FROM HMVISIT WHERE INM_BOOKNO <> ''")), 200);
    for (int status : {0, 1, 2})
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE STATUS = :S"), p(QStringLiteral("S"), status)), 0) << status;
    const plat::ParamList now = p(QStringLiteral("N"), m_clock.now());
    // A permanent ban, a running one and one that ran out are all needed by the test of the banned
    // list.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE STATUS = 2 AND PERMANENTBAN = 1")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE STATUS = 2 AND PERMANENTBAN = 0 AND EXPIRED > :N"), now), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE STATUS = 2 AND PERMANENTBAN = 0 AND EXPIRED < :N"), now), 0);
    // Every banned person has an open ban period.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT VVORNID) FROM HMVISIT WHERE STATUS = 2 AND VVORNID NOT IN "
                                   "(SELECT VisitorMni FROM BannedVisitorHistory WHERE Cleared IS NULL)")),
              0);

    // Visits on each of the last seven days, none open but this morning's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT LOGENTRYDATE) FROM HMVSTLOG WHERE COMPLETED = 1 AND LOGENTRYDATE >= :D "
                                   "AND LOGENTRYDATE < :T"),
                    {{QStringLiteral("D"), QDateTime(QDate(2024, 5, 9), QTime(0, 0))},
                     {QStringLiteral("T"), QDateTime(QDate(2024, 5, 16), QTime(0, 0))}}),
              7);
    // Counts the open visits that break the rule. While a visit is open its entry is dated today,
    // and DATE and TIMEOUT stay null; any of the three being different makes it count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0 AND (LOGENTRYDATE <> :T OR DATE IS NOT NULL "
                                   "OR TIMEOUT IS NOT NULL)"),
                    p(QStringLiteral("T"), QDateTime(QDate(2024, 5, 16), QTime(0, 0)))),
              0);
    // This morning's visits keep to the booths' rules; their visitors are marked as visiting.
    QSqlQuery q = m_jail.exec(QStringLiteral("SELECT L.FACICODE, L.BOOTH, COUNT(*), COUNT(DISTINCT L.BOOKNO), MAX(B.MaxVisitors), "
                                             "MAX(B.MultipleInmates), MAX(B.PassesUsed), SUM(CASE WHEN L.PASSID IS NULL THEN 0 ELSE 1 END) "
                                             "FROM HMVSTLOG L JOIN CFGFACI F ON F.FACILITYID = L.FACICODE "
                                             "JOIN CfgBooths B ON B.CfgFaciFKey = F.UNIQUEKEY AND B.BoothName = L.BOOTH "
                                             "WHERE L.COMPLETED = 0 GROUP BY L.FACICODE, L.BOOTH"));
    // The rows are grouped by facility and booth, since a booth's name alone need not be unique
    // between facilities. The counter is compared with the number of configured booths at the end.
    int boothsInUse = 0;
    while (q.next()) {
        ++boothsInUse;
        const QString booth = q.value(1).toString();
        // Visitors in the booth against its capacity.
        EXPECT_LE(q.value(2).toInt(), q.value(4).toInt()) << booth.toStdString();
        // A booth that does not take several inmates may hold several visitors, but all of them
        // have to belong to one booking.
        if (q.value(5).toInt() == 0) {
            EXPECT_EQ(q.value(3).toInt(), 1) << booth.toStdString();
        }
        // Passes are all or nothing: with 3 visitors in a booth that uses passes 3 pass numbers
        // are needed, in any other booth none.
        EXPECT_EQ(q.value(7).toInt(), q.value(6).toInt() == 1 ? q.value(2).toInt() : 0) << booth.toStdString();
    }
    q.finish();
    // Every configured booth has somebody in it, which the check-in test uses when it finds a
    // single booth on offer.
    EXPECT_EQ(boothsInUse, count(QStringLiteral("SELECT COUNT(*) FROM CfgBooths")));
    // The visit log and the visitor list each keep a mark for a visit in progress, and the two
    // must agree for the same person and booking.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L WHERE L.COMPLETED = 0 AND NOT EXISTS (SELECT 1 FROM HMVISIT V "
                                   "WHERE V.VVORNID = L.VVORNID AND V.INM_BOOKNO = L.BOOKNO AND V.ACTIVE = 1)")),
              0);
    // People waiting: allowed visitors who are not in a booth.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting")), 3);
    // The same number as the whole waiting list, so no waiting row fails the conditions or points
    // to a missing visitor row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting W JOIN HMVISIT V ON V.UNIQUEKEY = W.HMVisitFKey "
                                   "WHERE V.STATUS = 1 AND V.ACTIVE = 0")),
              3);
    // The 60 minutes that the tests of the remaining time write out as a number come from this
    // setting.
    EXPECT_EQ(text(QStringLiteral("SELECT VariableValue FROM SharedINI WHERE VariableGroup = 'PARLANE' AND VariableId = 'VisitMinutesPerDay'")),
              QStringLiteral("60"));
}

} // namespace
