/*
 * Runs a visitor's check-in and check-out with scripted officer entries and prompts, then reads
 * the written rows back with SQL as well as through the module's data sets. The usual path is
 * show(row) to stand on the visitor, checkIn() to open a row in HMVSTLOG and set ACTIVE in
 * HMVISIT, then checkOut() to close that row and clear the mark. The tests set officer.times
 * before a call, and the entries are used in order; an invalid QTime is a cancelled dialog. They
 * move m_clock themselves, so the time now and the time entered can differ. Triggers, direct
 * updates and a second connection provoke or observe what the dialogs alone could not.
 */
#include "foundation/QvDataSetLib.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "tests/visitation/CheckInSite.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>

// Check-in and check-out as the data module writes them, on the demo site of
// both engines: the visit-log row and its total time, a cancelled or refused
// time, one transaction per check-in and check-out, the refusals, and the
// visiting hours of the inmate's cell.
namespace {

using plat::Button;
using namespace visittest;

// Follows one visit from the waiting list to its closed log row. Expected names and keys are read
// from the visitor and booking rows, so the test does not depend on who is in the demo data.
TEST_F(CheckIn, CheckInAndOutWriteTheVisit)
{
    TdtmVisit &v = visit();
    // Another inmate list in use: the inmate's names still come from his booking.
    v.SetInmateFacility(*v.qryJailHistory, QStringLiteral("MAIN"));
    v.qryJailHistory->open();
    // An empty list could not mislead the module. With rows in it, names taken from the list in
    // use instead of the booking can differ from those expected below.
    ASSERT_FALSE(v.qryJailHistory->isEmpty());
    v.xtTableInUse = v.qryJailHistory;

    const QString row = visitorRow(0, 0), other = visitorRow(1, 0);
    // Two visitors wait, so that the check-in can be seen to remove its own visitor's entry and
    // leave the other's.
    for (const QString &r : {row, other})
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:K, :A, :U)"),
                    {{QStringLiteral("K"), r}, {QStringLiteral("A"), at(QTime(9, 30))}, {QStringLiteral("U"), GetUniqueID()}});
    show(row);
    QString unknown;
    // The first argument tells which caller is asking. An unknown word must fail without writing,
    // which the single log row found further down confirms.
    EXPECT_EQ(v.UpdateVisitorLog(QStringLiteral("visiting"), unknown), svrFail) << "only the two callers";

    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    QString boothUsed;
    ASSERT_EQ(checkIn(v, boothUsed), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(boothUsed, QStringLiteral("Booth 1"));
    EXPECT_EQ(officer.offered, (QStringList{"Booth 1", "Booth 2", "Family Room", "Pass Booth"}));
    EXPECT_EQ(officer.timeEntries, QStringList{"Check In Visitor|Set time for beginning of visit"});
    // The dialog proposes the clock's 10:00 while the officer enters 9:45. The two differ on
    // purpose: LOGENTRYTIME must keep the first and TIMEIN the second.
    EXPECT_EQ(officer.timeDefaults, QList<QDateTime>{at(QTime(10, 0))});
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();

    const QStringList logs = logRows(row);
    ASSERT_EQ(logs.size(), 1);
    const QVariantMap log = logRow(logs.first());
    // The log row keeps its own copy of these values. The first eight columns come from the
    // visitor row and the last three, the inmate's names, from HOLDMARK through the booking
    // number. They are read by position because LNAME, FNAME and MNAME occur twice.
    QSqlQuery visitor = m_jail.exec(QStringLiteral("SELECT V.INM_BOOKNO, V.INM_VORNID, V.VVORNID, V.LNAME, V.FNAME, V.MNAME, "
                                                   "V.CELLKEY, V.CELLASSIGN, HM.LNAME, HM.FNAME, HM.MNAME FROM HMVISIT V "
                                                   "JOIN HOLDMARK HM ON HM.BOOKNO = V.INM_BOOKNO WHERE V.UNIQUEKEY = :K"),
                                    key(row));
    ASSERT_TRUE(visitor.next());
    EXPECT_EQ(log["BOOKNO"].toString(), visitor.value(0).toString());
    EXPECT_EQ(log["VORNID"].toString(), visitor.value(1).toString());
    EXPECT_EQ(log["VVORNID"].toString(), visitor.value(2).toString());
    EXPECT_EQ(log["VLNAME"].toString(), visitor.value(3).toString());
    EXPECT_EQ(log["VFNAME"].toString(), visitor.value(4).toString());
    EXPECT_EQ(log["VMNAME"].toString(), visitor.value(5).toString());
    EXPECT_EQ(log["CELLKEY"].toInt(), visitor.value(6).toInt());
    EXPECT_EQ(log["CELLASSIGN"].toString(), visitor.value(7).toString());
    EXPECT_EQ(log["ILNAME"].toString(), visitor.value(8).toString());
    EXPECT_EQ(log["IFNAME"].toString(), visitor.value(9).toString());
    EXPECT_EQ(log["IMNAME"].toString(), visitor.value(10).toString());
    EXPECT_EQ(log["BOOTH"].toString(), QStringLiteral("Booth 1"));
    EXPECT_EQ(log["PASSID"].toString(), QString());
    // Day and time are stored apart: the date column holds midnight of the day, the time columns a
    // time without a day. Comparing TIMEIN with a full date and time would fail.
    EXPECT_EQ(dateTimeOf(log["LOGENTRYDATE"]), at(QTime(0, 0)));
    EXPECT_EQ(dateTimeOf(log["LOGENTRYTIME"]), timeOnly(QTime(10, 0)));
    EXPECT_EQ(dateTimeOf(log["TIMEIN"]), timeOnly(QTime(9, 45)));
    EXPECT_TRUE(log["TIMEOUT"].isNull());
    // DATE is the day the visit ends, not the day it began, so it stays null as long as TIMEOUT
    // does.
    EXPECT_TRUE(log["DATE"].isNull());
    EXPECT_EQ(log["COMPLETED"].toInt(), 0);
    EXPECT_EQ(log["ACTIVE"].toInt(), 1);
    EXPECT_EQ(log["FACILITY"].toString(), QStringLiteral("Main Jail"));
    EXPECT_EQ(log["FACICODE"].toString(), QStringLiteral("MAIN"));
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 1);
    EXPECT_EQ(flag(QStringLiteral("COMPLETED"), row), 0);
    // The visitor list shows the mark, on the same row; the log is on the new visit.
    EXPECT_EQ(v.tblVisit->value(QStringLiteral("UNIQUEKEY")).toString(), row);
    // The data set must not be left in edit mode after the mark is written, and must show the new
    // value without another show(row).
    EXPECT_FALSE(v.tblVisit->isEditing());
    EXPECT_TRUE(v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    EXPECT_EQ(v.qryVSTLog->value(QStringLiteral("UNIQUEKEY")).toString(), logs.first());
    // The visitor waits no more; others still do.
    EXPECT_EQ(column(QStringLiteral("SELECT HMVisitFKey FROM HMVisitWaiting")), QStringList{other});

    // Again the clock and the entry differ by a minute: the total must run from 9:45 to the 10:30
    // entered, which is 45 minutes, and not to the 10:31 proposed.
    m_clock.set(at(QTime(10, 31)));
    officer.times = {QTime(10, 30)};
    ASSERT_EQ(checkOut(), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(officer.timeEntries.last(), QStringLiteral("Check Out Visitor|Set time for end of visit"));
    EXPECT_EQ(officer.timeDefaults.last(), at(QTime(10, 31)));
    const QVariantMap closed = logRow(logs.first());
    EXPECT_EQ(dateTimeOf(closed["DATE"]), at(QTime(0, 0)));
    EXPECT_EQ(dateTimeOf(closed["TIMEOUT"]), timeOnly(QTime(10, 30)));
    EXPECT_EQ(closed["TOTALTIME"].toString(), QStringLiteral("00:45:00"));
    EXPECT_EQ(closed["COMPLETED"].toInt(), 1);
    EXPECT_EQ(closed["ACTIVE"].toInt(), 0);
    EXPECT_EQ(dateTimeOf(closed["TIMEIN"]), timeOnly(QTime(9, 45))) << "check-out leaves the check-in alone";
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    EXPECT_EQ(flag(QStringLiteral("COMPLETED"), row), 1);
    EXPECT_FALSE(v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    // The visit log is read again and stays on its row.
    EXPECT_EQ(v.qryVSTLog->value(QStringLiteral("UNIQUEKEY")).toString(), logs.first());
    EXPECT_TRUE(v.qryVSTLog->fieldByName(QStringLiteral("COMPLETED")).asBoolean());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

TEST_F(CheckIn, TotalTimeRunsOnFullDateTimes)
{
    struct Case {
        QDateTime start, end;
        const char *text;
    };
    // The second argument of at() moves the day. Hours do not wrap at 24: 8:00 to 10:00:05 on the
    // next day gives 26:00:05. An end before the start gives a leading minus, and equal times give
    // zero. In the last case 1:30 to 3:15 counts as 1:45, though only 45 minutes pass where clocks
    // jump from 2:00 to 3:00.
    const QList<Case> cases = {
        {at(QTime(10, 0)), at(QTime(10, 45)), "00:45:00"},
        {at(QTime(23, 30)), at(QTime(0, 15), 1), "00:45:00"},
        {at(QTime(8, 0)), at(QTime(10, 0, 5), 1), "26:00:05"},
        {at(QTime(10, 0)), at(QTime(10, 0)), "00:00:00"},
        {at(QTime(10, 45)), at(QTime(10, 0)), "-00:45:00"},
        // Clock readings: a night of a change to summer time counts as the clock shows.
        {QDateTime(QDate(2024, 3, 10), QTime(1, 30)), QDateTime(QDate(2024, 3, 10), QTime(3, 15)), "01:45:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(visit().ElapsedTime(c.start, c.end), QLatin1String(c.text)) << c.start.toString(Qt::ISODate).toStdString();

    // A visit over midnight.
    const QString row = visitorRow(0, 0);
    show(row);
    m_clock.set(at(QTime(23, 35)));
    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(23, 30)};
    ASSERT_EQ(checkIn(), svrSuccess);
    m_clock.set(at(QTime(0, 20), 1));
    officer.times = {QTime(0, 15)};
    ASSERT_EQ(checkOut(), svrSuccess);
    const QVariantMap night = logRow(logRows(row).first());
    EXPECT_EQ(dateTimeOf(night["LOGENTRYDATE"]), at(QTime(0, 0)));
    // The start lies on one day and the end on the next. From the time columns alone, 23:30 to
    // 0:15 would come out as minus 23:15; with the two dates it is 45 minutes.
    EXPECT_EQ(dateTimeOf(night["DATE"]), at(QTime(0, 0), 1));
    EXPECT_EQ(dateTimeOf(night["TIMEOUT"]), timeOnly(QTime(0, 15)));
    EXPECT_EQ(night["TOTALTIME"].toString(), QStringLiteral("00:45:00"));

    // An end before the beginning is refused and asked again.
    const QString second = visitorRow(0, 1);
    show(second);
    m_clock.set(at(QTime(10, 0), 1));
    officer.times = {QTime(9, 45)};
    ASSERT_EQ(checkIn(), svrSuccess);
    m_clock.set(at(QTime(10, 40), 1));
    // 9:30 lies before the 9:45 start, so the dialog must come back and take the second entry,
    // 10:30. The total of 45 minutes shows that the refused time was not kept.
    officer.times = {QTime(9, 30), QTime(10, 30)};
    m_prompt.clear();
    ASSERT_EQ(checkOut(), svrSuccess);
    // The expected text is formatted with the same default locale and short format, so the test
    // passes whatever the machine's regional settings are.
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The end of the visit cannot be earlier than its beginning (%1).")
                                                .arg(QLocale().toString(at(QTime(9, 45), 1), QLocale::ShortFormat))});
    EXPECT_EQ(logRow(logRows(second).first())["TOTALTIME"].toString(), QStringLiteral("00:45:00"));
}

// A time dialog cancelled (Escape, the close box) writes nothing; a visit
// never ends before it began, whoever logged its start, and the database
// refuses such an end whatever writes it.
TEST_F(CheckIn, ACancelledTimeWritesNothingAndNoVisitEndsBeforeItBegins)
{
    const QString row = visitorRow(0, 0);
    show(row);
    officer.booth = QStringLiteral("Booth 1");
    // An invalid time is the cancelled dialog. By then the booth has been chosen, so this also
    // shows that the choice alone writes nothing.
    officer.times = {QTime()};
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    officer.times = {QTime(9, 50)};
    ASSERT_EQ(checkIn(), svrSuccess);
    const QString log = logRows(row).first();
    // Both places that a check-out writes are looked at, the log row and the visitor's mark: if
    // just one had changed, the two would contradict each other.
    const auto stillOpen = [&] {
        const QVariantMap open = logRow(log);
        EXPECT_EQ(open["COMPLETED"].toInt(), 0);
        EXPECT_TRUE(open["TIMEOUT"].isNull());
        EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 1);
    };

    // An end before the start is refused; the officer then cancels.
    officer.times = {QTime(9, 40), QTime()};
    m_prompt.clear();
    EXPECT_EQ(checkOut(), svrFail);
    // One message for two entries: 9:40 is refused because the visit began at 9:50, and the cancel
    // that follows adds no text of its own.
    EXPECT_EQ(m_prompt.texts().size(), 1);
    stillOpen();

    // A start logged ahead of this workstation's clock: now is before it and is refused too.
    m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET TIMEIN = :T WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("T"), timeOnly(QTime(10, 30))}, {QStringLiteral("K"), log}});
    // The clock is not moved in this test, so the current time entered here is before the
    // rewritten start of 10:30. Even the time now must pass the comparison with the start.
    officer.times = {QTime(10, 0), QTime()};
    m_prompt.clear();
    EXPECT_EQ(checkOut(), svrFail);
    EXPECT_EQ(m_prompt.texts().size(), 1);
    stillOpen();

    // The database's own rule, on both engines.
    const auto close = [&](const QTime &out) {
        // Writes past the module, straight to the table. DATE is the day the visit began, so the
        // time alone decides whether the end is too early.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET DATE = :D, TIMEOUT = :T, COMPLETED = 1 WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("D"), at(QTime(0, 0))}, {QStringLiteral("T"), timeOnly(out)}, {QStringLiteral("K"), log}});
    };
    // The limit is tested on both sides: 10:29 is a minute before the start and is rejected, while
    // 10:30, equal to it, is accepted below. A visit of no length is therefore valid.
    EXPECT_THROW(close(QTime(10, 29)), plat::DbError);
    stillOpen();
    EXPECT_NO_THROW(close(QTime(10, 30)));
    // The rule must hold for a row inserted already complete as well as for an update: this one
    // starts at 11:00 and ends at 10:00 on the same day.
    EXPECT_THROW(m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, DATE, TIMEOUT, "
                                            "COMPLETED, ACTIVE) VALUES ('ENDS-EARLY', 'X', :D, :T, :T, :D, :O, 1, 0)"),
                             {{QStringLiteral("D"), at(QTime(0, 0))}, {QStringLiteral("T"), timeOnly(QTime(11, 0))},
                              {QStringLiteral("O"), timeOnly(QTime(10, 0))}}),
                 plat::DbError);
}

// A write that fails midway: nothing of the check-in (or check-out) stays.
TEST_F(CheckIn, AFailedWriteLeavesNothingHalfWritten)
{
    const bool pg = m_jail.engine() == plat::Engine::PostgreSQL;
    const QString refusal = QStringLiteral("visitor list closed for maintenance");
    // Makes updates of HMVISIT fail on demand. PostgreSQL needs a trigger function and names the
    // table when dropping the trigger; SQLite carries the error in the trigger body. The function
    // is created with OR REPLACE because the trigger is switched on more than once and dropping it
    // leaves the function behind.
    auto refuseVisitorUpdates = [&](bool on) {
        if (!on) {
            m_jail.exec(pg ? QStringLiteral("DROP TRIGGER HMVISIT_Refuse ON HMVISIT") : QStringLiteral("DROP TRIGGER HMVISIT_Refuse"));
        } else if (pg) {
            m_jail.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_visitor_update() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$ BEGIN RAISE EXCEPTION '%1'; END $$")
                            .arg(refusal));
            m_jail.exec(QStringLiteral("CREATE TRIGGER HMVISIT_Refuse BEFORE UPDATE ON HMVISIT FOR EACH ROW "
                                       "EXECUTE FUNCTION refuse_visitor_update()"));
        } else {
            // In SQLite, ABORT undoes the failing statement but keeps the transaction and its
            // earlier statements. What was written before must therefore be rolled back by the
            // module, which is what the checks below look for.
            m_jail.exec(QStringLiteral("CREATE TRIGGER HMVISIT_Refuse BEFORE UPDATE ON HMVISIT BEGIN SELECT RAISE(ABORT, '%1'); END")
                            .arg(refusal));
        }
    };

    const QString row = visitorRow(0, 0);
    // A successful check-in would delete this waiting entry and link the scheduled visit below.
    // Both are planted so that a partial write would show in these tables too.
    m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:K, :A, 'WAIT1')"),
                {{QStringLiteral("K"), row}, {QStringLiteral("A"), at(QTime(9, 30))}});
    m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, ConfirmedNoShow, UniqueKey) "
                               "VALUES (:K, :A, 0, 'SCHED1')"),
                {{QStringLiteral("K"), row}, {QStringLiteral("A"), at(QTime(9, 0))}});
    show(row);
    TdtmVisit &v = visit();
    refuseVisitorUpdates(true);
    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    EXPECT_EQ(checkIn(), svrFail);
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
    // The database's own wording must reach the officer. It also proves that the check-in failed
    // at the trigger and not for some other reason.
    EXPECT_TRUE(m_prompt.last().text.contains(refusal)) << m_prompt.last().text.toStdString();
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE UniqueKey = 'WAIT1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled WHERE UniqueKey = 'SCHED1' AND HMVSTLogFKey IS NULL")), 1);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    // The data set has to give up its pending change as well; otherwise the list would show a
    // visitor as active whom the database does not.
    EXPECT_FALSE(v.tblVisit->isEditing());
    EXPECT_FALSE(v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());

    refuseVisitorUpdates(false);
    // The failed attempt has used up its time entry, so it is set again. That the same check-in
    // now succeeds shows that the failure left nothing behind to block it.
    officer.times = {QTime(9, 45)};
    ASSERT_EQ(checkIn(), svrSuccess);
    const QString logKey = logRows(row).first();
    refuseVisitorUpdates(true);
    m_clock.set(at(QTime(10, 30)));
    officer.times = {QTime(10, 30)};
    m_prompt.clear();
    EXPECT_EQ(checkOut(), svrFail);
    EXPECT_TRUE(m_prompt.last().text.contains(refusal));
    // The refused check-out must leave the log row as the check-in wrote it, open and without an
    // end or a total, and the visitor still marked as visiting.
    const QVariantMap log = logRow(logKey);
    EXPECT_EQ(log["COMPLETED"].toInt(), 0);
    EXPECT_TRUE(log["TIMEOUT"].isNull());
    EXPECT_TRUE(log["TOTALTIME"].isNull());
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 1);
    EXPECT_FALSE(v.tblVisit->isEditing());
    EXPECT_TRUE(v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    refuseVisitorUpdates(false);

    // The log row is part of the same transaction: when it cannot be written,
    // neither the visit nor its end is kept, and no visit stays without its row.
    auto refuseLogRows = [&](bool on) {
        if (!on) {
            m_jail.exec(pg ? QStringLiteral("DROP TRIGGER JAILTRANSLOG_Refuse ON JAILTRANSLOG")
                           : QStringLiteral("DROP TRIGGER JAILTRANSLOG_Refuse"));
        } else if (pg) {
            // Reuses the function created by refuseVisitorUpdates, so on PostgreSQL that lambda
            // must have been switched on at least once before this one.
            m_jail.exec(QStringLiteral("CREATE TRIGGER JAILTRANSLOG_Refuse BEFORE INSERT ON JAILTRANSLOG FOR EACH ROW "
                                       "EXECUTE FUNCTION refuse_visitor_update()"));
        } else {
            m_jail.exec(QStringLiteral("CREATE TRIGGER JAILTRANSLOG_Refuse BEFORE INSERT ON JAILTRANSLOG "
                                       "BEGIN SELECT RAISE(ABORT, '%1'); END")
                            .arg(refusal));
        }
    };
    // Counts the log entries of one action for the visitor on whom tblVisit stands; the data set
    // must still be on that row when this is called.
    auto logCount = [&](const char *note) {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N AND KEY1 = :V"),
                     {{QStringLiteral("N"), QString::fromLatin1(note)},
                      {QStringLiteral("V"), v.tblVisit->fieldByName(QStringLiteral("VVORNID")).asString()}});
    };
    officer.times = {QTime(10, 30)};
    ASSERT_EQ(checkOut(), svrSuccess);
    // One, not two: the check-out refused by the visitor trigger has left no entry, and this
    // successful one adds the first.
    EXPECT_EQ(logCount("Check Out Visitor"), 1);
    refuseLogRows(true);
    const int visitsBefore = int(logRows(row).size());
    m_clock.set(at(QTime(11, 0)));
    officer.times = {QTime(11, 0)};
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_TRUE(m_prompt.last().text.contains(refusal)) << m_prompt.last().text.toStdString();
    // With HMVISIT writable again, the failure now comes from the log entry. The new visit row
    // must vanish with it, so the count is compared with the one taken before the attempt.
    EXPECT_EQ(int(logRows(row).size()), visitsBefore);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    refuseLogRows(false);
    officer.times = {QTime(11, 0)};
    ASSERT_EQ(checkIn(), svrSuccess);
    // Two check-ins have succeeded by now and two were refused, one by each trigger. A count above
    // two would mean that a refused one had kept its entry.
    EXPECT_EQ(logCount("Check In Visitor"), 2);
    refuseLogRows(true);
    officer.times = {QTime(11, 30)};
    m_prompt.clear();
    EXPECT_EQ(checkOut(), svrFail);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 1);
    EXPECT_EQ(logCount("Check Out Visitor"), 1);
    refuseLogRows(false);
}

TEST_F(CheckIn, RefusalsAndACheckOutWithoutAnOpenVisit)
{
    const QString row = visitorRow(0, 0);
    // Logged in a booth though the visitor list lost the mark: he is visiting.
    visiting(row, QStringLiteral("Booth 1"));
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE UNIQUEKEY = :K"), key(row));
    show(row);
    m_prompt.answerButton(Button::Yes);
    EXPECT_EQ(checkIn(), svrFail);
    // The last text is compared, not the whole list, because a question answered with the Yes
    // queued above may come before it.
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("The selected visitor is already visiting."));
    // The refusal comes before the time dialog, so the officer is not asked for a time that could
    // not be used.
    EXPECT_TRUE(officer.timeEntries.isEmpty());
    EXPECT_EQ(logRows(row).size(), 1);

    // Nothing is written without a signed-in officer.
    visit().xsPXLoginName = QStringLiteral("  ");
    // A login name of blanks counts as no officer. Both calls must stop, with one message each.
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(checkOut(), svrFail);
    EXPECT_EQ(m_prompt.calls().size(), 2);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    visit().xsPXLoginName = QStringLiteral("JDOE");

    // Marked as visiting with no open visit in the log: check-out clears the mark
    // and says so, writing no log row.
    const QString marked = visitorRow(1, 0);
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1, COMPLETED = 0 WHERE UNIQUEKEY = :K"), key(marked));
    // Counted over the whole table and not for this visitor, so that a row added or closed under
    // any other key would show as well.
    const int logCount = count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG"));
    const int openCount = count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0"));
    show(marked);
    m_prompt.clear();
    officer.times = {QTime(10, 0)};
    // Clearing a mark that has no visit behind it counts as success: the visitor ends up not
    // visiting, and the message is information, not an error.
    EXPECT_EQ(checkOut(), svrSuccess);
    EXPECT_EQ(m_prompt.calls().size(), 1);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), marked), 0);
    EXPECT_EQ(flag(QStringLiteral("COMPLETED"), marked), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG")), logCount);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0")), openCount);

    // A visitor of a released inmate is not checked in.
    const QString releasedBooking = text(QStringLiteral("SELECT MIN(H.BOOKNO) FROM HMHISTO H WHERE NOT EXISTS "
                                                        "(SELECT 1 FROM HOLDMARK HM WHERE HM.BOOKNO = H.BOOKNO)"));
    const QString released = visitorRow(3, 0);
    // The booking is in HMHISTO but no longer in HOLDMARK, which is what makes the inmate released
    // here. The visitor's row is moved to it, and the check-in must stop with a single message.
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET INM_BOOKNO = :B WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("B"), releasedBooking}, {QStringLiteral("K"), released}});
    ASSERT_FALSE(released.isEmpty());
    show(released);
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.calls().size(), 1);
    // Looks at open visits alone, since completed ones are no sign that this check-in wrote
    // something.
    EXPECT_TRUE(logRows(released, QStringLiteral("AND L.COMPLETED = 0")).isEmpty());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// SQLite: a check-in and its check-out write the jail file alone (the record
// lock of the visitor row taken and given back inside the transaction writes
// no lock row), so each commits that file with its own syncs, not the commit
// over every file of the site.
TEST_F(CheckIn, CheckInAndOutWriteTheJailFileAlone)
{
    if (testsupport::testEngine() != plat::Engine::SQLite) GTEST_SKIP() << "one file per database on SQLite only";
    // SQLite's data_version does not move for commits made on the same connection, so a second
    // workstation has to watch the files.
    auto other = m_site->newWorkstation();
    const QStringList databases = plat::siteDatabases();
    // Each file's data version, which moves when another connection commits to it.
    auto versions = [&] {
        QList<qlonglong> out;
        for (const QString &db : databases) {
            // The jail file is the connection's main database and the others are addressed by
            // their own names. A missing answer is recorded as -1, which keeps the list in step
            // with the database names.
            QSqlQuery q = other->exec(QStringLiteral("PRAGMA %1.data_version").arg(db == u"JAIL" ? QStringLiteral("main") : db));
            out << (q.next() ? q.value(0).toLongLong() : -1);
        }
        return out;
    };
    const QString row = visitorRow(0, 0);
    show(row);
    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    // Read after the first show(row), so whatever that does is not measured. The second show(row)
    // lies inside the measured span and must leave the other files alone too.
    const QList<qlonglong> before = versions();
    QString booth;
    ASSERT_EQ(checkIn(visit(), booth), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    officer.times = {QTime(10, 15)};
    show(row);
    ASSERT_EQ(checkOut(), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    const QList<qlonglong> after = versions();
    for (qsizetype i = 0; i < databases.size(); ++i) {
        if (databases.at(i) == u"JAIL") {
            // The jail file's version has to move; without this check the comparisons of the other
            // files could pass merely because nothing was noticed.
            EXPECT_NE(after.at(i), before.at(i)) << "the visit is written";
        } else {
            EXPECT_EQ(after.at(i), before.at(i)) << databases.at(i).toStdString() << " was written";
        }
    }
    EXPECT_EQ(logRows(row, QStringLiteral("AND L.COMPLETED = 1")).size(), 1);
}

TEST_F(CheckIn, VisitingHoursOfTheInmatesCell)
{
    // Holds the current default locale. The message contains a day name and times in AM/PM form,
    // so the test fixes US English, and the guard puts the old default back even when an ASSERT
    // leaves the test early.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    TdtmVisit &v = visit();
    const QString row = visitorRow(0, 0);
    const QString bookNo = inmates.at(0);
    // Thursday 9:00 to 11:00 in the inmate's cell; the cell his visitor row
    // remembers has no hours today.
    const QStringList cells = column(QStringLiteral("SELECT CELLKEY FROM CFGCELL WHERE FACILITYID = 'MAIN' ORDER BY CELLKEY"));
    // Two different cells are needed: if the module used the one in the visitor row, which gets no
    // Thursday hours, the checks inside the window would fail.
    ASSERT_GE(cells.size(), 2);
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = :C WHERE BOOKNO = :B"),
                {{QStringLiteral("C"), cells.at(0).toInt()}, {QStringLiteral("B"), bookNo}});
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET CELLKEY = :C WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("C"), cells.at(1).toInt()}, {QStringLiteral("K"), row}});
    m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = :F, THU_TO = :T WHERE CELLKEY = :C"),
                {{QStringLiteral("F"), timeOnly(QTime(9, 0))}, {QStringLiteral("T"), timeOnly(QTime(11, 0))},
                 {QStringLiteral("C"), cells.at(0).toInt()}});
    m_jail.exec(QStringLiteral("UPDATE CFGCELL SET THU_FROM = NULL, THU_TO = NULL WHERE CELLKEY = :C"),
                {{QStringLiteral("C"), cells.at(1).toInt()}});
    show(row);

    // Both ends belong to the visiting hours: 9:00 and 11:00 exactly are still inside. On success
    // the message argument is left as the caller passed it.
    for (const QTime &inside : {QTime(9, 0), QTime(10, 30), QTime(11, 0)}) {
        m_clock.set(at(inside));
        QString message = QStringLiteral("untouched");
        EXPECT_TRUE(v.VisitOnTimeFrame(message)) << inside.toString().toStdString();
        EXPECT_EQ(message, QStringLiteral("untouched"));
    }
    // One second after the end is already outside, so the comparison runs on seconds and not on
    // whole minutes.
    m_clock.set(at(QTime(11, 0, 1)));
    QString message;
    EXPECT_FALSE(v.VisitOnTimeFrame(message));
    QSqlQuery inmate = m_jail.exec(QStringLiteral("SELECT LNAME, FNAME, MNAME FROM HOLDMARK WHERE BOOKNO = :B"),
                                   {{QStringLiteral("B"), bookNo}});
    ASSERT_TRUE(inmate.next());
    const QString crlf = QStringLiteral("\r\n");
    // The text is compared to the last blank and line break. The names are trimmed before they are
    // joined, so padding in the columns must not reach the message.
    EXPECT_EQ(message, QStringLiteral("The timeframe for visitation on Thursday for ") + crlf + QStringLiteral("     ") +
                           inmate.value(0).toString().trimmed() + QStringLiteral(", ") + inmate.value(1).toString().trimmed() +
                           u' ' + inmate.value(2).toString().trimmed() + u' ' + crlf + QStringLiteral("     BOOKING # ") +
                           bookNo + u' ' + crlf +
                           QStringLiteral("is from 9:00:00 AM to 11:00:00 AM.  The actual time is 11:00:01 AM. ") + crlf + crlf);
    EXPECT_FALSE(v.qryGeneric->isActive());

    // A cell the configuration does not know, or none: outside, with nothing to say.
    for (const QVariant &cell : {QVariant(987654), QVariant(QMetaType::fromType<int>())}) {
        // There is no show(row) after this update, yet the answer changes: the cell must be read
        // from HOLDMARK at the call. The first value is a number without a CFGCELL row, the second
        // a typed null.
        m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = :C WHERE BOOKNO = :B"),
                    {{QStringLiteral("C"), cell}, {QStringLiteral("B"), bookNo}});
        QString untouched = QStringLiteral("untouched");
        // False can come with an unchanged message, so a caller must not take the text as the sign
        // that the visit is outside its hours.
        EXPECT_FALSE(v.VisitOnTimeFrame(untouched));
        EXPECT_EQ(untouched, QStringLiteral("untouched"));
    }
    // VisitOnTimeFrame opens no prompt itself: it hands its text back and leaves showing it to the
    // caller.
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

} // namespace
