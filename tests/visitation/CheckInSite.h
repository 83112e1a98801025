#pragma once

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"
#include "tests/visitation/VisitSite.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <utility>

// The check-in tests' fixture: the demo site on a quiet Thursday morning, the
// main jail's booths as the tests want them, and an officer who answers the
// check-in windows as each test scripts.
namespace visittest {

inline const QDate kToday(2024, 5, 16); // a Thursday

inline QDateTime at(const QTime &time, int days = 0) { return QDateTime(kToday.addDays(days), time); }
inline QDateTime timeOnly(const QTime &time) { return QDateTime(plat::Values::timeOnlyDay(), time); }
inline QDateTime dateTimeOf(const QVariant &v) { return plat::Values::fromDb(v, plat::DataType::DateTime).toDateTime(); }

// The officer at the check-in windows: the booth to choose (none: Cancel), the
// times to enter, the scheduled visit to pick, and what was shown. As in the
// booth window, a booth without a seat cannot be chosen.
struct Officer {
    QString booth;
    // The booths chosen at the next windows, in order; then `booth`.
    QStringList nextBooths;
    // The times entered; an invalid one cancels the dialog.
    QList<QTime> times;
    QDateTime scheduled;
    // Runs once, as the next time entry comes up and before it is answered.
    std::function<void()> beforeTime;
    // Runs once, as the next booth window closes on a booth.
    std::function<void()> afterBooth;

    // The booths of the last window; every window's.
    QStringList offered;
    QList<QStringList> offers;
    int boothWindows = 0;
    QStringList timeEntries; // "caption|instructions"
    QList<QDateTime> timeDefaults;
    QList<QDateTime> scheduledShown;

    void install(TdtmVisit &v)
    {
        v.CheckInDialogs.SelectBooth = [this](plat::Dataset &booths, QString &name) {
            ++boothWindows;
            offered.clear();
            QStringList seats;
            for (booths.first(); !booths.eof(); booths.next()) {
                offered << booths.value(QStringLiteral("BoothName")).toString();
                if (booths.value(QStringLiteral("VisitorsIn")).toInt() < booths.value(QStringLiteral("MaxVisitors")).toInt())
                    seats << offered.last();
            }
            offers << offered;
            name = nextBooths.isEmpty() ? booth : nextBooths.takeFirst();
            if (!name.isEmpty() && !seats.contains(name)) {
                ADD_FAILURE() << "no seat to choose in " << name.toStdString();
                name.clear();
            }
            if (!name.isEmpty() && afterBooth) std::exchange(afterBooth, {})();
            return !name.isEmpty();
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

} // namespace visittest
