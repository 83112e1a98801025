#include "database/mksite/Site.h"
#include "platform/db/Routine.h"
#include "tests/visitation/CheckInSite.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

// A backup of a SQLite site taken while its desk works: one snapshot of all
// its files, restored as a site of its own.
namespace {

using namespace visittest;

// The desk checks visitors in and out and, in a transaction of its own, draws
// a number from the agency's counter (CFG) and writes the row that holds it
// (JAIL). The backup begins once some of that work is committed and the desk
// keeps working until the backup is done. The restored site leads to its own
// files; each of its visits has its log rows and the counter agrees with
// the rows drawn: whatever the snapshot caught, it caught whole.
TEST_F(CheckIn, ABackupTakenWhileTheDeskWorksRestoresAsOneConsistentSite)
{
    if (testsupport::testEngine() != plat::Engine::SQLite) GTEST_SKIP() << "a PostgreSQL site is backed up with pg_dump";
    booth(QStringLiteral("Visiting Hall"), 1000, false, true);
    officer.booth = QStringLiteral("Visiting Hall");
    QStringList rows;
    for (int i = 0; i < inmates.size(); ++i) rows << visitorRow(i, 0);
    const QString agency = text(QStringLiteral("SELECT MIN(ORG_ABBREV) FROM CFGAGNCY"));
    ASSERT_FALSE(agency.isEmpty());

    int steps = 0;
    QStringList faults;
    const auto step = [&] {
        const QString row = rows.at(steps % rows.size());
        ++steps;
        show(row);
        const bool visiting = flag(QStringLiteral("ACTIVE"), row) != 0;
        officer.times = {visiting ? QTime(10, 30) : QTime(10, 0)};
        QString booth;
        if ((visiting ? checkOut() : checkIn(booth)) != svrSuccess) faults << QStringLiteral("step %1 was refused").arg(steps);
        plat::Transaction tx(m_jail);
        plat::RoutineCall call({{QStringLiteral("NumberType"), QStringLiteral("BKP")},
                                {QStringLiteral("Agency"), agency},
                                {QStringLiteral("ServerKey"), QString()}});
        plat::Routines::call(m_jail.session(), QStringLiteral("qvsp_GetNextNumber"), call);
        m_jail.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (KEY1, EVENT, NOTE2, UNIQUEKEY) VALUES (:N, 0, 'Drawn', :K)"),
                    {{QStringLiteral("N"), call.params().value(QStringLiteral("NextNumber"))}, {QStringLiteral("K"), GetUniqueID()}});
        tx.commit();
    };

    constexpr int kBefore = 6;
    for (int i = 0; i < kBefore; ++i) step();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString backup = tmp.path() + QStringLiteral("/backup");
    const QString restored = tmp.path() + QStringLiteral("/restored");
    std::atomic<bool> done{false};
    QString failure;
    std::thread backupThread([&] {
        try {
            parlane::backupSite(m_site->root(), backup);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        done = true;
    });
    while (!done) step();
    backupThread.join();
    ASSERT_EQ(failure, QString());
    EXPECT_EQ(faults, QStringList()) << qPrintable(m_prompt.texts().join(u'\n'));
    const int after = steps;

    const QStringList told = parlane::restoreSite(backup, restored);
    EXPECT_TRUE(told.value(0).contains(restored)) << qPrintable(told.join(u'\n'));
    m_system.folder = restored + QStringLiteral("/Quorvane.App/Visit");
    plat::Connection site;
    site.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    EXPECT_EQ(QDir::cleanPath(site.session().address().dataSource), restored + QStringLiteral("/Data"));
    const auto number = [&](const QString &sql) { return site.scalar(sql).toInt(); };

    // Every visit with its log rows, every visitor's mark with his visit.
    const QString unlogged = QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L WHERE %1 (SELECT COUNT(*) FROM HMVSTLOG X WHERE "
                                            "X.BOOKNO = L.BOOKNO AND X.VVORNID = L.VVORNID %2) <> (SELECT COUNT(*) FROM JAILTRANSLOG T "
                                            "WHERE T.KEY2 = L.BOOKNO AND T.KEY1 = L.VVORNID AND T.NOTE2 = '%3')");
    EXPECT_EQ(number(unlogged.arg(QString(), QString(), QStringLiteral("Check In Visitor"))), 0);
    EXPECT_EQ(number(unlogged.arg(QStringLiteral("L.COMPLETED <> 0 AND"), QStringLiteral("AND X.COMPLETED <> 0"),
                                  QStringLiteral("Check Out Visitor"))),
              0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM HMVISIT V WHERE (V.ACTIVE <> 0) <> EXISTS (SELECT 1 FROM HMVSTLOG L "
                                    "WHERE L.BOOKNO = V.INM_BOOKNO AND L.VVORNID = V.VVORNID AND L.COMPLETED = 0)")),
              0);

    // The counter in one file agrees with the rows drawn in another, which
    // hold every number up to it once.
    const int counted = number(QStringLiteral("SELECT LASTNUMBER FROM CFG.CfgNextNumber WHERE TYPE = 'BKP'"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(DISTINCT KEY1) FROM JAILTRANSLOG WHERE NOTE2 = 'Drawn'")), counted);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Drawn'")), counted);
    EXPECT_GE(counted, kBefore) << "the work committed before the backup began is in it";
    EXPECT_LE(counted, after);
    // Each step's visit work comes before its number.
    const int visitWork = number(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 IN ('Check In Visitor', 'Check Out Visitor')"));
    EXPECT_GE(visitWork, counted);
    EXPECT_LE(visitWork, counted + 1);

    // The restored site is its own: what is written there stays there.
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG"));
    site.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (EVENT, NOTE2, UNIQUEKEY) VALUES (0, 'Restored', :K)"), {{QStringLiteral("K"), GetUniqueID()}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")), before);
}

} // namespace
