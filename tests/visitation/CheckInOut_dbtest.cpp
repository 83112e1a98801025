#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/fmTimeStampEntry.h"
#include "platform/db/DbError.h"
#include "platform/db/StatementObserver.h"
#include "platform/db/Value.h"
#include "tests/foundation/DialogScript.h"
#include "tests/visitation/VisitSite.h"
#include "visitation/desk/PXDeskRefresh.h"
#include "visitation/dialogs/fmSelectBooth.h"
#include "visitation/dialogs/fmSelectScheduledVisit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <utility>

// Check-in and check-out as the data module writes them, on the demo site of
// both engines: the booth and pass rules, the visit-log row, the scheduled
// visits, the waiting rows, one transaction per check-in and check-out, and
// two workstations after the same last place; and the booth and
// scheduled-visit windows.
namespace {

using plat::Button;
using visittest::VisitSite;

const QDate kToday(2024, 5, 16); // a Thursday

QDateTime at(const QTime &time, int days = 0) { return QDateTime(kToday.addDays(days), time); }
QDateTime timeOnly(const QTime &time) { return QDateTime(plat::Values::timeOnlyDay(), time); }
QDateTime dateTimeOf(const QVariant &v) { return plat::Values::fromDb(v, plat::DataType::DateTime).toDateTime(); }

// The officer at the check-in windows: the booth to choose (none: Cancel), the
// times to enter, the scheduled visit to pick, and what was shown.
struct Officer {
    QString booth;
    // The times entered; an invalid one cancels the dialog.
    QList<QTime> times;
    QDateTime scheduled;
    // Runs once, as the next time entry comes up and before it is answered.
    std::function<void()> beforeTime;

    QStringList offered;
    int boothWindows = 0;
    QStringList timeEntries; // "caption|instructions"
    QList<QDateTime> timeDefaults;
    QList<QDateTime> scheduledShown;

    void install(TdtmVisit &v)
    {
        v.CheckInDialogs.SelectBooth = [this](plat::Dataset &booths, QString &name) {
            ++boothWindows;
            offered.clear();
            for (booths.first(); !booths.eof(); booths.next()) offered << booths.value(QStringLiteral("BoothName")).toString();
            name = booth;
            return !booth.isEmpty();
        };
        v.CheckInDialogs.GetTimeEntry = [this](const QString &caption, const QString &instructions, const QDateTime &def) {
            timeEntries << caption + u'|' + instructions;
            timeDefaults << def;
            if (beforeTime) std::exchange(beforeTime, {})();
            EXPECT_FALSE(times.isEmpty()) << "no time scripted for " << caption.toStdString();
            const QTime t = times.isEmpty() ? def.time() : times.takeFirst();
            // An invalid time stands for the dialog cancelled.
            return t.isValid() ? QDateTime(def.date(), t) : QDateTime();
        };
        v.CheckInDialogs.SelectScheduledVisit = [this](plat::Dataset &rows) {
            scheduledShown.clear();
            for (rows.first(); !rows.eof(); rows.next())
                scheduledShown << rows.fieldByName(QStringLiteral("ScheduledDateTime")).asDateTime();
            EXPECT_TRUE(rows.locate(QStringLiteral("ScheduledDateTime"), scheduled));
        };
    }
};

class CheckIn : public VisitSite {
protected:
    void SetUp() override
    {
        VisitSite::SetUp();
        m_clock.set(at(QTime(10, 0)));
        visit().xsPXLoginName = QStringLiteral("JDOE");
        officer.install(visit());
        // A quiet morning: no visits logged, nobody waiting or expected, and
        // the main jail's booths as each test wants them.
        m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG"));
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0 WHERE ACTIVE <> 0"));
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
        m_jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled"));
        m_jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE CfgFaciFKey = :F"), {{QStringLiteral("F"), visit().xsFACIUKey}});
        booth(QStringLiteral("Booth 1"), 2, false, false);
        booth(QStringLiteral("Booth 2"), 2, false, false);
        booth(QStringLiteral("Pass Booth"), 1, true, false);
        booth(QStringLiteral("Family Room"), 3, false, true);
        // Current inmates of the main jail with four visitors allowed each.
        inmates = column(QStringLiteral("SELECT HM.BOOKNO FROM HOLDMARK HM WHERE HM.FACICODE = 'MAIN' AND HM.ALLOWVISIT = 1 AND (SELECT COUNT(*) "
                                        "FROM HMVISIT V WHERE V.INM_BOOKNO = HM.BOOKNO AND V.STATUS = 1) >= 4 ORDER BY HM.BOOKNO"));
        ASSERT_GE(inmates.size(), 4);
    }

    void booth(const QString &name, int max, bool passes, bool multi)
    {
        m_jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                                   "VALUES (:N, :M, :P, :I, :F, :K)"),
                    {{QStringLiteral("N"), name}, {QStringLiteral("M"), max}, {QStringLiteral("P"), passes ? 1 : 0},
                     {QStringLiteral("I"), multi ? 1 : 0}, {QStringLiteral("F"), visit().xsFACIUKey},
                     {QStringLiteral("K"), QStringLiteral("BOOTH-") + name}});
    }

    // The visitor-list row `n` (0-based, in key order) of the allowed visitors of inmate `i`.
    QString visitorRow(int i, int n)
    {
        const QStringList rows = column(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE INM_BOOKNO = :B AND STATUS = 1 "
                                                       "ORDER BY UNIQUEKEY"),
                                        {{QStringLiteral("B"), inmates.at(i)}});
        return rows.value(n);
    }
    QString visitorOf(const QString &row) { return text(QStringLiteral("SELECT VVORNID FROM HMVISIT WHERE UNIQUEKEY = :K"), key(row)); }
    static plat::ParamList key(const QString &k) { return {{QStringLiteral("K"), k}}; }

    // Puts the visitor row in front of the desk: the inmate's visitor list on that row.
    static void show(TdtmVisit &v, const QString &row)
    {
        plat::Connection &jail = *v.dbJail;
        const QString booking = jail.scalar(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), key(row)).toString();
        ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), booking);
        ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));
    }
    void show(const QString &row) { show(visit(), row); }

    // A visit going on now, logged as the desk would, for a visitor-list row.
    QString visiting(const QString &row, const QString &boothName)
    {
        const QString logKey = GetUniqueID();
        m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, VORNID, VVORNID, BOOTH, LOGENTRYDATE, LOGENTRYTIME, "
                                   "TIMEIN, COMPLETED, ACTIVE, FACICODE, FACILITY) SELECT :L, INM_BOOKNO, INM_VORNID, VVORNID, :B, "
                                   ":D, :T, :T, 0, 1, 'MAIN', 'Main Jail' FROM HMVISIT WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("L"), logKey}, {QStringLiteral("B"), boothName},
                     {QStringLiteral("D"), at(QTime(0, 0))}, {QStringLiteral("T"), timeOnly(QTime(9, 0))},
                     {QStringLiteral("K"), row}});
        m_jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1, COMPLETED = 0 WHERE UNIQUEKEY = :K"), key(row));
        return logKey;
    }

    TSetVisitingResult checkIn(TdtmVisit &v, QString &booth) { return v.UpdateVisitorLog(QStringLiteral("VISITING"), booth); }
    TSetVisitingResult checkIn(QString booth = {}) { return checkIn(visit(), booth); }
    TSetVisitingResult checkOut()
    {
        QString booth;
        return visit().UpdateVisitorLog(QStringLiteral("COMPLETE"), booth);
    }

    // The visit-log rows of a visitor-list row.
    QStringList logRows(const QString &row, const QString &condition = {})
    {
        return column(QStringLiteral("SELECT L.UNIQUEKEY FROM HMVSTLOG L JOIN HMVISIT V ON V.VVORNID = L.VVORNID "
                                     "AND V.INM_BOOKNO = L.BOOKNO WHERE V.UNIQUEKEY = :K %1 ORDER BY L.UNIQUEKEY")
                          .arg(condition),
                      key(row));
    }
    QVariantMap logRow(const QString &logKey)
    {
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT * FROM HMVSTLOG WHERE UNIQUEKEY = :K"), key(logKey));
        QVariantMap out;
        if (!q.next()) return out;
        for (int i = 0; i < q.record().count(); ++i) out.insert(q.record().fieldName(i).toUpper(), q.value(i));
        return out;
    }
    int flag(const QString &column, const QString &row)
    {
        return count(QStringLiteral("SELECT %1 FROM HMVISIT WHERE UNIQUEKEY = :K").arg(column), key(row));
    }
    int openIn(const QString &boothName)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE FACICODE = 'MAIN' AND BOOTH = :B AND COMPLETED = 0"),
                     {{QStringLiteral("B"), boothName}});
    }

    Officer officer;
    QStringList inmates;
};

TEST_F(CheckIn, CheckInAndOutWriteTheVisit)
{
    TdtmVisit &v = visit();
    // Another inmate list in use: the inmate's names still come from his booking.
    v.SetInmateFacility(*v.qryJailHistory, QStringLiteral("MAIN"));
    v.qryJailHistory->open();
    ASSERT_FALSE(v.qryJailHistory->isEmpty());
    v.xtTableInUse = v.qryJailHistory;

    const QString row = visitorRow(0, 0), other = visitorRow(1, 0);
    for (const QString &r : {row, other})
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:K, :A, :U)"),
                    {{QStringLiteral("K"), r}, {QStringLiteral("A"), at(QTime(9, 30))}, {QStringLiteral("U"), GetUniqueID()}});
    show(row);
    QString unknown;
    EXPECT_EQ(v.UpdateVisitorLog(QStringLiteral("visiting"), unknown), svrFail) << "only the two callers";

    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    QString boothUsed;
    ASSERT_EQ(checkIn(v, boothUsed), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(boothUsed, QStringLiteral("Booth 1"));
    EXPECT_EQ(officer.offered, (QStringList{"Booth 1", "Booth 2", "Family Room", "Pass Booth"}));
    EXPECT_EQ(officer.timeEntries, QStringList{"Check In Visitor|Set time for beginning of visit"});
    EXPECT_EQ(officer.timeDefaults, QList<QDateTime>{at(QTime(10, 0))});
    EXPECT_TRUE(m_prompt.calls().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();

    const QStringList logs = logRows(row);
    ASSERT_EQ(logs.size(), 1);
    const QVariantMap log = logRow(logs.first());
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
    EXPECT_EQ(dateTimeOf(log["LOGENTRYDATE"]), at(QTime(0, 0)));
    EXPECT_EQ(dateTimeOf(log["LOGENTRYTIME"]), timeOnly(QTime(10, 0)));
    EXPECT_EQ(dateTimeOf(log["TIMEIN"]), timeOnly(QTime(9, 45)));
    EXPECT_TRUE(log["TIMEOUT"].isNull());
    EXPECT_TRUE(log["DATE"].isNull());
    EXPECT_EQ(log["COMPLETED"].toInt(), 0);
    EXPECT_EQ(log["ACTIVE"].toInt(), 1);
    EXPECT_EQ(log["FACILITY"].toString(), QStringLiteral("Main Jail"));
    EXPECT_EQ(log["FACICODE"].toString(), QStringLiteral("MAIN"));
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 1);
    EXPECT_EQ(flag(QStringLiteral("COMPLETED"), row), 0);
    // The visitor list shows the mark, on the same row; the log is on the new visit.
    EXPECT_EQ(v.tblVisit->value(QStringLiteral("UNIQUEKEY")).toString(), row);
    EXPECT_FALSE(v.tblVisit->isEditing());
    EXPECT_TRUE(v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    EXPECT_EQ(v.qryVSTLog->value(QStringLiteral("UNIQUEKEY")).toString(), logs.first());
    // The visitor waits no more; others still do.
    EXPECT_EQ(column(QStringLiteral("SELECT HMVisitFKey FROM HMVisitWaiting")), QStringList{other});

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
    officer.times = {QTime(9, 30), QTime(10, 30)};
    m_prompt.clear();
    ASSERT_EQ(checkOut(), svrSuccess);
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
    officer.times = {QTime()};
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    officer.times = {QTime(9, 50)};
    ASSERT_EQ(checkIn(), svrSuccess);
    const QString log = logRows(row).first();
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
    EXPECT_EQ(m_prompt.texts().size(), 1);
    stillOpen();

    // A start logged ahead of this workstation's clock: now is before it and is refused too.
    m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET TIMEIN = :T WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("T"), timeOnly(QTime(10, 30))}, {QStringLiteral("K"), log}});
    officer.times = {QTime(10, 0), QTime()};
    m_prompt.clear();
    EXPECT_EQ(checkOut(), svrFail);
    EXPECT_EQ(m_prompt.texts().size(), 1);
    stillOpen();

    // The database's own rule, on both engines.
    const auto close = [&](const QTime &out) {
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET DATE = :D, TIMEOUT = :T, COMPLETED = 1 WHERE UNIQUEKEY = :K"),
                    {{QStringLiteral("D"), at(QTime(0, 0))}, {QStringLiteral("T"), timeOnly(out)}, {QStringLiteral("K"), log}});
    };
    EXPECT_THROW(close(QTime(10, 29)), plat::DbError);
    stillOpen();
    EXPECT_NO_THROW(close(QTime(10, 30)));
    EXPECT_THROW(m_jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, DATE, TIMEOUT, "
                                            "COMPLETED, ACTIVE) VALUES ('ENDS-EARLY', 'X', :D, :T, :T, :D, :O, 1, 0)"),
                             {{QStringLiteral("D"), at(QTime(0, 0))}, {QStringLiteral("T"), timeOnly(QTime(11, 0))},
                              {QStringLiteral("O"), timeOnly(QTime(10, 0))}}),
                 plat::DbError);
}

// With no seat in any booth the visitor may use, no booth is offered: the
// waiting list is, once; a visitor who waits already keeps his place.
TEST_F(CheckIn, EveryBoothFullOffersTheWaitingListOnce)
{
    visiting(visitorRow(1, 0), QStringLiteral("Booth 1"));
    visiting(visitorRow(2, 0), QStringLiteral("Booth 2"));
    visiting(visitorRow(3, 0), QStringLiteral("Pass Booth"));
    QString lastInRoom;
    for (int i = 1; i <= 3; ++i) lastInRoom = visiting(visitorRow(i, 1), QStringLiteral("Family Room"));
    const QString row = visitorRow(0, 0);
    show(row);
    EXPECT_FALSE(visit().CanBeSeated(inmates.at(0)));

    const QString question = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    m_prompt.answerButton(Button::No);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{question});
    EXPECT_EQ(officer.boothWindows, 0) << "no booth to choose";

    m_jail.exec(QStringLiteral("INSERT INTO HMVisitWaiting (HMVisitFKey, ArrivalDateTime, UniqueKey) VALUES (:K, :A, 'WAITS-0')"),
                {{QStringLiteral("K"), row}, {QStringLiteral("A"), at(QTime(9, 30))}});
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{"All visitor booths are currently in use.  The visitor stays on the waiting list."});
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), key(row)), 1);

    // A seat frees in the family room: the visitor can be seated there.
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), key(lastInRoom));
    EXPECT_TRUE(visit().CanBeSeated(inmates.at(0)));
    officer.booth = QStringLiteral("Family Room");
    officer.times = {QTime(10, 0)};
    m_prompt.clear();
    ASSERT_EQ(checkIn(), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(officer.offered, QStringList{"Family Room"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE HMVisitFKey = :K"), key(row)), 0);
}

TEST_F(CheckIn, InmateAlreadyInABoothTakesHisVisitorsThere)
{
    const QString row = visitorRow(0, 0);
    visiting(visitorRow(0, 1), QStringLiteral("Family Room"));
    visiting(visitorRow(0, 2), QStringLiteral("Family Room"));
    // Another inmate in the room fills it (three visitors of three).
    const QString otherInmate = visiting(visitorRow(1, 0), QStringLiteral("Family Room"));
    show(row);
    const QString waiting = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    m_prompt.answerButton(Button::Yes).answerButton(Button::No);
    EXPECT_EQ(checkIn(), svrAddToWaiting);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), (QStringList{waiting, waiting}));
    EXPECT_EQ(officer.boothWindows, 0) << "only the inmate's booth is his";
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);

    // Two visitors of three: the officer is asked, naming the booth and the count.
    m_jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), key(otherInmate));
    m_prompt.clear();
    m_prompt.answerButton(Button::No).answerButton(Button::Yes);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_TRUE(logRows(row).isEmpty());
    officer.times = {QTime(10, 0)};
    QString boothUsed;
    EXPECT_EQ(checkIn(visit(), boothUsed), svrSuccess);
    const QString question =
        QStringLiteral("Booth [ Family Room ] already has 2 visitor(s).  Do you want to continue and add the visitor to the booth?");
    EXPECT_EQ(m_prompt.texts(), (QStringList{question, question}));
    EXPECT_EQ(m_prompt.last().kind, plat::ScriptedPrompt::CallKind::Message);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Confirmation);
    EXPECT_EQ(boothUsed, QStringLiteral("Family Room"));
    EXPECT_EQ(openIn(QStringLiteral("Family Room")), 3);
    EXPECT_EQ(officer.boothWindows, 0);
}

TEST_F(CheckIn, BoothsOfferedPassesAndTheWalksBooth)
{
    // Booth 2 is taken by one inmate; the family room takes several.
    visiting(visitorRow(1, 0), QStringLiteral("Booth 2"));
    visiting(visitorRow(2, 0), QStringLiteral("Family Room"));
    const QString row = visitorRow(0, 0);
    show(row);
    const QString fullName = visit().tblVisit->value(QStringLiteral("fullname")).toString();

    // Cancel at the booth window: nothing further is asked or written.
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(officer.offered, (QStringList{"Booth 1", "Family Room", "Pass Booth"}));
    EXPECT_TRUE(officer.timeEntries.isEmpty());

    // A booth with passes: an empty pass is refused until one is given or the officer cancels.
    officer.booth = QStringLiteral("Pass Booth");
    m_prompt.answerText(QString()).answerText(QStringLiteral("   ")).answerCancel();
    EXPECT_EQ(checkIn(), svrFail);
    const QString mustEnter = QStringLiteral("You must enter a Pass ID.");
    const QString forVisitor = QStringLiteral("For Visitor: ") + fullName;
    EXPECT_EQ(m_prompt.texts(), (QStringList{forVisitor, mustEnter, forVisitor, mustEnter, forVisitor}));
    EXPECT_EQ(m_prompt.calls().first().caption, QStringLiteral("Enter Pass ID:"));
    EXPECT_TRUE(officer.timeEntries.isEmpty());
    EXPECT_TRUE(logRows(row).isEmpty());

    // A pass longer than its column is refused on both engines; the box stops at that length.
    m_prompt.clear();
    m_prompt.answerText(QString(64, u'9')).answerCancel();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), (QStringList{forVisitor, "A Pass ID has at most 10 characters.", forVisitor}));
    EXPECT_EQ(m_prompt.calls().first().maxLength, 10);
    EXPECT_TRUE(logRows(row).isEmpty());

    m_prompt.clear();
    m_prompt.answerText(QStringLiteral("P-17"));
    officer.times = {QTime(10, 0)};
    ASSERT_EQ(checkIn(), svrSuccess);
    EXPECT_EQ(logRow(logRows(row).first())["PASSID"].toString(), QStringLiteral("P-17"));

    // The inmate's booth is full (one of one): his next visitor may only wait.
    show(visitorRow(0, 1));
    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{"All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?"});

    // A walk's later visitor goes into the walk's booth while it has room, without being asked.
    const int windows = officer.boothWindows;
    show(visitorRow(2, 1));
    m_prompt.clear();
    officer.times = {QTime(10, 0)};
    QString walkBooth = QStringLiteral("Family Room");
    EXPECT_EQ(checkIn(visit(), walkBooth), svrSuccess);
    EXPECT_EQ(walkBooth, QStringLiteral("Family Room"));
    EXPECT_TRUE(m_prompt.calls().isEmpty());
    EXPECT_EQ(officer.boothWindows, windows);
    EXPECT_EQ(openIn(QStringLiteral("Family Room")), 2);
    // ... and not once it is full.
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 2 WHERE BoothName = 'Family Room'"));
    show(visitorRow(2, 2));
    EXPECT_EQ(checkIn(visit(), walkBooth), svrFail);
    EXPECT_EQ(m_prompt.texts(), QStringList{"The booth selected has reached the maximum number of visitors."});
    // A walk's booth of passes asks the pass.
    show(visitorRow(0, 1));
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 2 WHERE BoothName = 'Pass Booth'"));
    m_prompt.clear();
    m_prompt.answerCancel();
    QString passBooth = QStringLiteral("Pass Booth");
    EXPECT_EQ(checkIn(visit(), passBooth), svrFail);
    EXPECT_EQ(m_prompt.last().caption, QStringLiteral("Enter Pass ID:"));

    // No booth at all.
    m_jail.exec(QStringLiteral("UPDATE CfgBooths SET CfgFaciFKey = 'ELSEWHERE'"));
    show(visitorRow(3, 0));
    m_prompt.clear();
    m_prompt.answerButton(Button::Yes);
    EXPECT_EQ(checkIn(), svrAddToWaiting);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

TEST_F(CheckIn, TodaysScheduledVisitIsLinkedAndEarlierOnesMissed)
{
    const QString row = visitorRow(0, 0);
    int n = 0;
    auto schedule = [&](const QDateTime &when, const QVariant &logKey = QVariant(QMetaType::fromType<QString>()), int noShow = 0) {
        const QString k = QStringLiteral("SCHED%1").arg(++n);
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, HMVSTLogFKey, ConfirmedNoShow, "
                                   "UniqueKey) VALUES (:F, :A, :L, :N, :K)"),
                    {{QStringLiteral("F"), row}, {QStringLiteral("A"), when}, {QStringLiteral("L"), logKey},
                     {QStringLiteral("N"), noShow}, {QStringLiteral("K"), k}});
        return k;
    };
    const QString yesterday = schedule(at(QTime(14, 0), -1));
    const QString nine = schedule(at(QTime(9, 0)));
    const QString one = schedule(at(QTime(13, 0)));
    const QString three = schedule(at(QTime(15, 0)));
    const QString tomorrow = schedule(at(QTime(9, 0), 1));
    const QString missed = schedule(at(QTime(8, 0)), QString(), 1);
    const QString kept = schedule(at(QTime(8, 30)), QStringLiteral("EARLIER-VISIT"));
    auto state = [&](const QString &k) {
        QSqlQuery q = m_jail.exec(QStringLiteral("SELECT COALESCE(HMVSTLogFKey, ''), ConfirmedNoShow FROM HMVisitScheduled "
                                                 "WHERE UniqueKey = :K"),
                                  key(k));
        return q.next() ? q.value(0).toString() + u'/' + q.value(1).toString() : QString();
    };

    show(row);
    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    officer.scheduled = at(QTime(13, 0));
    ASSERT_EQ(checkIn(), svrSuccess);
    EXPECT_EQ(officer.scheduledShown, (QList<QDateTime>{at(QTime(9, 0)), at(QTime(13, 0)), at(QTime(15, 0))}));
    const QString logKey = logRows(row).first();
    EXPECT_EQ(state(one), logKey + QStringLiteral("/0"));
    EXPECT_EQ(state(nine), QStringLiteral("/1"));
    EXPECT_EQ(state(three), QStringLiteral("/0")) << "a later one stays open";
    EXPECT_EQ(state(yesterday), QStringLiteral("/0"));
    EXPECT_EQ(state(tomorrow), QStringLiteral("/0"));
    EXPECT_EQ(state(missed), QStringLiteral("/1"));
    EXPECT_EQ(state(kept), QStringLiteral("EARLIER-VISIT/0"));
    EXPECT_FALSE(visit().qryGeneric->isActive());

    // A single one is linked without a window.
    m_clock.set(at(QTime(16, 0)));
    officer.times = {QTime(10, 30)};
    ASSERT_EQ(checkOut(), svrSuccess);
    m_clock.set(at(QTime(16, 5)));
    officer.times = {QTime(16, 0)};
    officer.scheduledShown.clear();
    ASSERT_EQ(checkIn(), svrSuccess);
    EXPECT_TRUE(officer.scheduledShown.isEmpty());
    const QStringList open = logRows(row, QStringLiteral("AND L.COMPLETED = 0"));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(state(three), open.first() + QStringLiteral("/0"));
}

// A write that fails midway: nothing of the check-in (or check-out) stays.
TEST_F(CheckIn, AFailedWriteLeavesNothingHalfWritten)
{
    const bool pg = m_jail.engine() == plat::Engine::PostgreSQL;
    const QString refusal = QStringLiteral("visitor list closed for maintenance");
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
            m_jail.exec(QStringLiteral("CREATE TRIGGER HMVISIT_Refuse BEFORE UPDATE ON HMVISIT BEGIN SELECT RAISE(ABORT, '%1'); END")
                            .arg(refusal));
        }
    };

    const QString row = visitorRow(0, 0);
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
    EXPECT_TRUE(m_prompt.last().text.contains(refusal)) << m_prompt.last().text.toStdString();
    EXPECT_TRUE(logRows(row).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitWaiting WHERE UniqueKey = 'WAIT1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMVisitScheduled WHERE UniqueKey = 'SCHED1' AND HMVSTLogFKey IS NULL")), 1);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    EXPECT_FALSE(v.tblVisit->isEditing());
    EXPECT_FALSE(v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());

    refuseVisitorUpdates(false);
    officer.times = {QTime(9, 45)};
    ASSERT_EQ(checkIn(), svrSuccess);
    const QString logKey = logRows(row).first();
    refuseVisitorUpdates(true);
    m_clock.set(at(QTime(10, 30)));
    officer.times = {QTime(10, 30)};
    m_prompt.clear();
    EXPECT_EQ(checkOut(), svrFail);
    EXPECT_TRUE(m_prompt.last().text.contains(refusal));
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
            m_jail.exec(QStringLiteral("CREATE TRIGGER JAILTRANSLOG_Refuse BEFORE INSERT ON JAILTRANSLOG FOR EACH ROW "
                                       "EXECUTE FUNCTION refuse_visitor_update()"));
        } else {
            m_jail.exec(QStringLiteral("CREATE TRIGGER JAILTRANSLOG_Refuse BEFORE INSERT ON JAILTRANSLOG "
                                       "BEGIN SELECT RAISE(ABORT, '%1'); END")
                            .arg(refusal));
        }
    };
    auto logCount = [&](const char *note) {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N AND KEY1 = :V"),
                     {{QStringLiteral("N"), QString::fromLatin1(note)},
                      {QStringLiteral("V"), v.tblVisit->fieldByName(QStringLiteral("VVORNID")).asString()}});
    };
    officer.times = {QTime(10, 30)};
    ASSERT_EQ(checkOut(), svrSuccess);
    EXPECT_EQ(logCount("Check Out Visitor"), 1);
    refuseLogRows(true);
    const int visitsBefore = int(logRows(row).size());
    m_clock.set(at(QTime(11, 0)));
    officer.times = {QTime(11, 0)};
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_TRUE(m_prompt.last().text.contains(refusal)) << m_prompt.last().text.toStdString();
    EXPECT_EQ(int(logRows(row).size()), visitsBefore);
    EXPECT_EQ(flag(QStringLiteral("ACTIVE"), row), 0);
    refuseLogRows(false);
    officer.times = {QTime(11, 0)};
    ASSERT_EQ(checkIn(), svrSuccess);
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
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("The selected visitor is already visiting."));
    EXPECT_TRUE(officer.timeEntries.isEmpty());
    EXPECT_EQ(logRows(row).size(), 1);

    // Nothing is written without a signed-in officer.
    visit().xsPXLoginName = QStringLiteral("  ");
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
    const int logCount = count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG"));
    const int openCount = count(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0"));
    show(marked);
    m_prompt.clear();
    officer.times = {QTime(10, 0)};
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
    m_jail.exec(QStringLiteral("UPDATE HMVISIT SET INM_BOOKNO = :B WHERE UNIQUEKEY = :K"),
                {{QStringLiteral("B"), releasedBooking}, {QStringLiteral("K"), released}});
    ASSERT_FALSE(released.isEmpty());
    show(released);
    m_prompt.clear();
    EXPECT_EQ(checkIn(), svrFail);
    EXPECT_EQ(m_prompt.calls().size(), 1);
    EXPECT_TRUE(logRows(released, QStringLiteral("AND L.COMPLETED = 0")).isEmpty());
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// Two officers after the last place: the second one's write finds it taken,
// though the booth had room when he chose it.
TEST_F(CheckIn, TwoWorkstationsCannotBothTakeTheLastPlace)
{
    TdtmVisit a;
    a.dbJail->setPrivateSession(true);
    a.xsFACICODE = visit().xsFACICODE;
    a.xsFACIDESC = visit().xsFACIDESC;
    a.xsFACIUKey = visit().xsFACIUKey;
    a.xsPXLoginName = QStringLiteral("ASMITH");
    Officer officerA;
    officerA.install(a);
    ASSERT_NE(&a.dbJail->session(), &visit().dbJail->session()) << "two workstations";

    struct Case {
        const char *what;
        QString booth;
        bool walk;
        QString message;
    };
    const QString waiting = QStringLiteral("All visitor booths are currently in use.  Do you want to add the visitor to the waiting list?");
    const QList<Case> cases = {
        {"the last of the family room's places", QStringLiteral("Family Room"), false, waiting},
        {"a booth for one inmate taken by another", QStringLiteral("Booth 1"), false, waiting},
        {"the walk's booth", QStringLiteral("Family Room"), true,
         QStringLiteral("The booth selected has reached the maximum number of visitors.")},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round with visitors not yet seen; the family room has one place left.
        m_jail.exec(QStringLiteral("UPDATE HMVSTLOG SET COMPLETED = 1, ACTIVE = 0 WHERE COMPLETED = 0"));
        m_jail.exec(QStringLiteral("UPDATE CfgBooths SET MaxVisitors = 2 WHERE BoothName = 'Family Room'"));
        visiting(visitorRow(2, round), QStringLiteral("Family Room"));
        const QString rowA = visitorRow(0, round), rowB = visitorRow(1, round);
        ++round;
        show(a, rowA);
        show(rowB);

        officerA.booth = c.booth;
        officerA.times = {QTime(10, 0)};
        officer.booth = c.booth;
        officer.times = {QTime(10, 0)};
        TSetVisitingResult resultA = svrFail;
        // While B enters the time, A checks in.
        officer.beforeTime = [&] {
            QString boothA;
            resultA = checkIn(a, boothA);
        };
        m_prompt.clear();
        if (c.message == waiting) m_prompt.answerButton(Button::Yes);
        QString boothB = c.walk ? c.booth : QString();
        const TSetVisitingResult resultB = checkIn(visit(), boothB);
        EXPECT_EQ(resultA, svrSuccess);
        EXPECT_EQ(resultB, c.message == waiting ? svrAddToWaiting : svrFail);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(logRows(rowA, QStringLiteral("AND L.COMPLETED = 0")).size(), 1);
        EXPECT_TRUE(logRows(rowB).isEmpty());
        EXPECT_EQ(flag(QStringLiteral("ACTIVE"), rowB), 0);
        EXPECT_FALSE(visit().tblVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
        EXPECT_LE(openIn(QStringLiteral("Family Room")), 2);
    }
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// The 60-second re-read of the inmate page at one desk while another desk,
// with a session of its own, checks a visitor in and out: each change shows
// at the next tick, a tick that finds nothing changed and nobody visiting
// reads nothing again, and while a visit runs the time left is read at
// every tick.
TEST_F(CheckIn, AnotherDesksVisitShowsAtTheNextReread)
{
    TdtmVisit other;
    other.dbJail->setPrivateSession(true);
    other.xsFACICODE = visit().xsFACICODE;
    other.xsFACIDESC = visit().xsFACIDESC;
    other.xsFACIUKey = visit().xsFACIUKey;
    other.xsPXLoginName = QStringLiteral("ASMITH");
    Officer otherOfficer;
    otherOfficer.install(other);
    ASSERT_NE(&other.dbJail->session(), &visit().dbJail->session()) << "two workstations";

    // This desk as it starts: the facility's lists, the inmate page, one inmate in front.
    TdtmVisit &v = visit();
    v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), v.xsFACICODE);
    v.qryCurrentlyVisiting->open();
    v.SetInmateFacility(*v.tblHoldmark, v.xsFACICODE);
    v.tblHoldmark->open();
    v.qryWaitingList->params().set(QStringLiteral("FaciCode"), v.xsFACICODE);
    v.qryWaitingList->open();
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), inmates.at(0)));
    const QString row = visitorRow(0, 0);
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));
    int waitingReads = 0;
    TPXRefreshDesk desk;
    desk.Page = [] { return 0; };
    desk.RereadWaitingList = [&] {
        ++waitingReads;
        RefreshQuery(*v.qryWaitingList, true);
    };
    TPXDeskRefresh refresh(v, desk);
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(waitingReads, 1) << "the first tick reads every list";

    QSignalSpy inmatesRead(v.tblHoldmark, &plat::Dataset::reset);
    QSignalSpy visitingRead(v.qryCurrentlyVisiting, &plat::Dataset::reset);
    QSignalSpy visitorsRead(v.qryFilteredVisit, &plat::Dataset::reset);
    auto reads = [&] { return inmatesRead.count() + visitingRead.count() + visitorsRead.count() + waitingReads; };
    auto remainingToday = [&] { return v.tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday")).value(); };
    const QVariant before = remainingToday();
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(reads(), 1) << "nothing changed and nobody visits: nothing is read again";

    // The other desk checks the visitor in at 10:00.
    show(other, row);
    otherOfficer.booth = QStringLiteral("Booth 1");
    otherOfficer.times = {QTime(10, 0)};
    QString booth;
    ASSERT_EQ(checkIn(other, booth), svrSuccess);
    m_clock.set(at(QTime(10, 20)));
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), 1);
    EXPECT_EQ(v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString(), inmates.at(0)) << "the inmate in front stays";
    EXPECT_EQ(v.qryFilteredVisit->fieldByName(QStringLiteral("UNIQUEKEY")).asString(), row) << "so does the visitor";
    EXPECT_TRUE(v.qryFilteredVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    const QVariant during = remainingToday();
    ASSERT_FALSE(during.isNull()) << "the demo site sets the minutes of a day";
    if (!before.isNull()) {
        EXPECT_EQ(during.toInt(), before.toInt() - 20);
    }

    // Nothing written, but the visit runs on: its time follows the
    // currently-visiting list, read again, without a read of the inmate list;
    // the grid is told, and every other inmate shows what he showed.
    QStringList shownBefore;
    for (int row = 0; row < v.tblHoldmark->recordCount(); ++row)
        shownBefore << v.tblHoldmark->valueAt(row, v.tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday")).index()).toString();
    const int inmateReads = int(inmatesRead.count());
    int inmateListStatements = 0, visitingStatements = 0;
    const auto observed = [&](const std::function<void()> &work) {
        inmateListStatements = visitingStatements = 0;
        plat::setStatementObserver([&](const QString &sql, const QVariantList &) {
            if (sql.contains(QStringLiteral("FROM HOLDMARK HM LEFT JOIN CFGCELL"))) ++inmateListStatements;
            if (sql.contains(QStringLiteral("JOIN HOLDMARK HM ON HM.BOOKNO = V.BOOKNO"))) ++visitingStatements;
        });
        const auto unobserve = qScopeGuard([] { plat::setStatementObserver({}); });
        work();
    };
    m_clock.set(at(QTime(10, 30)));
    observed([&] { refresh.VisitorsAndInmatesTick(); });
    EXPECT_EQ(inmateListStatements, 0);
    EXPECT_EQ(visitingStatements, 1);
    EXPECT_GT(inmatesRead.count(), inmateReads);
    EXPECT_EQ(remainingToday().toInt(), during.toInt() - 10);
    EXPECT_EQ(v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString(), inmates.at(0));
    for (int row = 0; row < v.tblHoldmark->recordCount(); ++row) {
        const QString bookNo = v.tblHoldmark->valueAt(row, v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).index()).toString();
        if (bookNo == inmates.at(0)) continue;
        EXPECT_EQ(v.tblHoldmark->valueAt(row, v.tblHoldmark->fieldByName(QStringLiteral("CalculatedRemainingToday")).index()).toString(),
                  shownBefore.at(row))
            << bookNo.toStdString();
    }

    // An inmate list of every facility may hold inmates in a booth of
    // another: it is read again.
    v.tblHoldmark->close();
    v.tblHoldmark->setMacro(QStringLiteral("UserFilter"), QString());
    v.tblHoldmark->open();
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), inmates.at(0)));
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));
    observed([&] { refresh.VisitorsAndInmatesTick(); });
    EXPECT_EQ(inmateListStatements, 1);
    EXPECT_EQ(remainingToday().toInt(), during.toInt() - 10);
    v.SetInmateFacility(*v.tblHoldmark, v.xsFACICODE);
    v.tblHoldmark->open();
    ASSERT_TRUE(v.tblHoldmark->locate(QStringLiteral("BOOKNO"), inmates.at(0)));
    ASSERT_TRUE(v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row));

    // The other desk checks the visitor out.
    otherOfficer.times = {QTime(10, 30)};
    show(other, row);
    QString none;
    ASSERT_EQ(other.UpdateVisitorLog(QStringLiteral("COMPLETE"), none), svrSuccess);
    refresh.VisitorsAndInmatesTick();
    EXPECT_EQ(v.qryCurrentlyVisiting->recordCount(), 0);
    EXPECT_FALSE(v.qryFilteredVisit->fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    EXPECT_EQ(remainingToday().toInt(), during.toInt() - 10);
    EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
}

// SQLite: a check-in and its check-out write the jail file alone (the record
// lock of the visitor row taken and given back inside the transaction writes
// no lock row), so each commits that file with its own syncs, not the commit
// over every file of the site.
TEST_F(CheckIn, CheckInAndOutWriteTheJailFileAlone)
{
    if (testsupport::testEngine() != plat::Engine::SQLite) GTEST_SKIP() << "one file per database on SQLite only";
    auto other = m_site->newWorkstation();
    const QStringList databases = plat::siteDatabases();
    // Each file's data version, which moves when another connection commits to it.
    auto versions = [&] {
        QList<qlonglong> out;
        for (const QString &db : databases) {
            QSqlQuery q = other->exec(QStringLiteral("PRAGMA %1.data_version").arg(db == u"JAIL" ? QStringLiteral("main") : db));
            out << (q.next() ? q.value(0).toLongLong() : -1);
        }
        return out;
    };
    const QString row = visitorRow(0, 0);
    show(row);
    officer.booth = QStringLiteral("Booth 1");
    officer.times = {QTime(9, 45)};
    const QList<qlonglong> before = versions();
    QString booth;
    ASSERT_EQ(checkIn(visit(), booth), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    officer.times = {QTime(10, 15)};
    show(row);
    ASSERT_EQ(checkOut(), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    const QList<qlonglong> after = versions();
    for (qsizetype i = 0; i < databases.size(); ++i) {
        if (databases.at(i) == u"JAIL") {
            EXPECT_NE(after.at(i), before.at(i)) << "the visit is written";
        } else {
            EXPECT_EQ(after.at(i), before.at(i)) << databases.at(i).toStdString() << " was written";
        }
    }
    EXPECT_EQ(logRows(row, QStringLiteral("AND L.COMPLETED = 1")).size(), 1);
}

TEST_F(CheckIn, VisitingHoursOfTheInmatesCell)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    TdtmVisit &v = visit();
    const QString row = visitorRow(0, 0);
    const QString bookNo = inmates.at(0);
    // Thursday 9:00 to 11:00 in the inmate's cell; the cell his visitor row
    // remembers has no hours today.
    const QStringList cells = column(QStringLiteral("SELECT CELLKEY FROM CFGCELL WHERE FACILITYID = 'MAIN' ORDER BY CELLKEY"));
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

    for (const QTime &inside : {QTime(9, 0), QTime(10, 30), QTime(11, 0)}) {
        m_clock.set(at(inside));
        QString message = QStringLiteral("untouched");
        EXPECT_TRUE(v.VisitOnTimeFrame(message)) << inside.toString().toStdString();
        EXPECT_EQ(message, QStringLiteral("untouched"));
    }
    m_clock.set(at(QTime(11, 0, 1)));
    QString message;
    EXPECT_FALSE(v.VisitOnTimeFrame(message));
    QSqlQuery inmate = m_jail.exec(QStringLiteral("SELECT LNAME, FNAME, MNAME FROM HOLDMARK WHERE BOOKNO = :B"),
                                   {{QStringLiteral("B"), bookNo}});
    ASSERT_TRUE(inmate.next());
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(message, QStringLiteral("The timeframe for visitation on Thursday for ") + crlf + QStringLiteral("     ") +
                           inmate.value(0).toString().trimmed() + QStringLiteral(", ") + inmate.value(1).toString().trimmed() +
                           u' ' + inmate.value(2).toString().trimmed() + u' ' + crlf + QStringLiteral("     BOOKING # ") +
                           bookNo + u' ' + crlf +
                           QStringLiteral("is from 9:00:00 AM to 11:00:00 AM.  The actual time is 11:00:01 AM. ") + crlf + crlf);
    EXPECT_FALSE(v.qryGeneric->isActive());

    // A cell the configuration does not know, or none: outside, with nothing to say.
    for (const QVariant &cell : {QVariant(987654), QVariant(QMetaType::fromType<int>())}) {
        m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = :C WHERE BOOKNO = :B"),
                    {{QStringLiteral("C"), cell}, {QStringLiteral("B"), bookNo}});
        QString untouched = QStringLiteral("untouched");
        EXPECT_FALSE(v.VisitOnTimeFrame(untouched));
        EXPECT_EQ(untouched, QStringLiteral("untouched"));
    }
    EXPECT_TRUE(m_prompt.calls().isEmpty());
}

} // namespace

// ---------------------------------------------------------------- the program's own windows

namespace {

TEST_F(CheckIn, TheBoothAndScheduledVisitWindows)
{
    TdtmVisit &v = visit();
    dtmVisit = &v;
    auto unset = qScopeGuard([] { dtmVisit = nullptr; });
    visiting(visitorRow(1, 0), QStringLiteral("Booth 2"));
    // The family room, for several inmates, is full.
    for (int n = 0; n < 3; ++n) visiting(visitorRow(2, n), QStringLiteral("Family Room"));
    plat::Dataset &booths = *v.qryAvailableBooths;
    booths.params().set(QStringLiteral("BookNo"), inmates.at(0));
    booths.params().set(QStringLiteral("FaciCode"), v.xsFACICODE);
    booths.params().set(QStringLiteral("FaciUniqueKey"), v.xsFACIUKey);
    booths.open();

    {
        DialogScript user;
        user.then<TfrmSelectBooth>([](TfrmSelectBooth &form) {
            QCoreApplication::processEvents();
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Booth"));
            EXPECT_EQ(form.Label1->text(), QStringLiteral("Select a Booth:"));
            QAbstractItemModel &list = *form.dblcBooth->model();
            QStringList captions, names, seats;
            for (int c = 0; c < list.columnCount(); ++c) captions << list.headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(captions, (QStringList{"Booth Name", "Seats", "Passes Used", "Allow Multiple Inmates"}));
            for (int r = 0; r < list.rowCount(); ++r) {
                names << list.index(r, 0).data().toString();
                seats << list.index(r, 1).data().toString();
            }
            EXPECT_EQ(names, (QStringList{"Booth 1", "Family Room", "Pass Booth"}));
            EXPECT_EQ(seats, (QStringList{"0/2", "3/3", "0/1"})) << "seats taken of the booth's seats";
            const int pass = int(names.indexOf(QStringLiteral("Pass Booth"))), family = int(names.indexOf(QStringLiteral("Family Room")));
            EXPECT_EQ(list.index(pass, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            EXPECT_EQ(list.index(pass, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            EXPECT_FALSE(list.flags(list.index(family, 0)) & Qt::ItemIsEnabled) << "a full booth cannot be chosen";
            // The whole list, OK and Cancel lie inside the dialog.
            const QRect inside = form.rect();
            for (QWidget *w : {static_cast<QWidget *>(form.dblcBooth), static_cast<QWidget *>(form.btnOK),
                               static_cast<QWidget *>(form.btnCancel)}) {
                EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
                EXPECT_TRUE(inside.contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
            }
            EXPECT_LE(form.dblcBooth->horizontalHeader()->length(), form.dblcBooth->viewport()->width()) << "no column cut";
            // The first booth with a seat is chosen to start with.
            EXPECT_EQ(form.BoothName(), QStringLiteral("Booth 1"));
            EXPECT_TRUE(form.btnOK->isEnabled());
            form.dblcBooth->clearSelection();
            EXPECT_FALSE(form.btnOK->isEnabled());
            form.dblcBooth->selectRow(family);
            EXPECT_FALSE(form.btnOK->isEnabled()) << "the full booth is not chosen";
            form.dblcBooth->selectRow(pass);
            EXPECT_TRUE(form.btnOK->isEnabled());
            form.btnOK->click();
        });
        user.then<TfrmSelectBooth>([](TfrmSelectBooth &form) { form.btnCancel->click(); });
        QString name = QStringLiteral("before");
        EXPECT_TRUE(SelectBooth(name));
        EXPECT_EQ(name, QStringLiteral("Pass Booth"));
        EXPECT_EQ(booths.value(QStringLiteral("BoothName")).toString(), QStringLiteral("Pass Booth"));
        EXPECT_FALSE(SelectBooth(name));
        EXPECT_TRUE(name.isEmpty());
    }

    // A check-in through the windows the module starts out with.
    v.CheckInDialogs.SelectBooth = ShowSelectBooth;
    v.CheckInDialogs.SelectScheduledVisit = ShowSelectScheduledVisit;
    v.CheckInDialogs.GetTimeEntry = GetTimeEntry;
    const QString row = visitorRow(0, 0);
    for (const auto &[when, k] : {qMakePair(QTime(9, 0), QStringLiteral("SCHED-9")), qMakePair(QTime(13, 0), QStringLiteral("SCHED-13"))})
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, ConfirmedNoShow, UniqueKey) "
                                   "VALUES (:F, :A, 0, :K)"),
                    {{QStringLiteral("F"), row}, {QStringLiteral("A"), at(when)}, {QStringLiteral("K"), k}});
    show(row);
    DialogScript user;
    user.then<TfrmSelectBooth>([](TfrmSelectBooth &form) {
        EXPECT_EQ(form.BoothName(), QStringLiteral("Booth 1"));
        form.btnOK->click();
    });
    user.then<TfrmTimeStampEntry>([](TfrmTimeStampEntry &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Check In Visitor"));
        EXPECT_EQ(form.lbInstructions->text(), QStringLiteral("Set time for beginning of visit"));
        form.DateTimeControl->setTime(QTime(9, 45));
        form.bbOK->click();
    });
    user.then<TfrmSelectScheduledVisit>([](TfrmSelectScheduledVisit &form) {
        EXPECT_EQ(frmSelectScheduledVisit.data(), &form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Correct Scheduled Visit"));
        EXPECT_EQ(form.Label1->text(),
                  QStringLiteral("Multiple scheduled visits were found for today.  Please select the correct scheduled visit:"));
        QAbstractItemModel &grid = *form.dgrScheduleDateTime->model();
        EXPECT_EQ(grid.columnCount(), 1);
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Scheduled Date / Time"));
        form.dgrScheduleDateTime->setCurrentIndex(grid.index(1, 0));
        form.btnOK->click();
    });
    QString boothUsed;
    ASSERT_EQ(checkIn(v, boothUsed), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(boothUsed, QStringLiteral("Booth 1"));
    EXPECT_TRUE(frmSelectScheduledVisit.isNull());
    const QString logKey = logRows(row).first();
    EXPECT_EQ(dateTimeOf(logRow(logKey)["TIMEIN"]), timeOnly(QTime(9, 45)));
    EXPECT_EQ(text(QStringLiteral("SELECT HMVSTLogFKey FROM HMVisitScheduled WHERE UniqueKey = 'SCHED-13'")), logKey);
    EXPECT_EQ(count(QStringLiteral("SELECT ConfirmedNoShow FROM HMVisitScheduled WHERE UniqueKey = 'SCHED-9'")), 1);
}

} // namespace
