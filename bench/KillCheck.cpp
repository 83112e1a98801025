// Kills a desk in the middle of its check-ins and check-outs, again and again,
// and checks the site after every kill: no half-written visit (a visit-log row
// without its visitor marked as visiting, or the other way round, or two open
// visits of one visitor), and no check-in or check-out without its
// transaction-log row.
//
//   parlane-killcheck <site root> [rounds] [longest run before the kill, ms]
//   parlane-killcheck --check <site root>    (only checks the site as it is)
//
// The site is one made by parlane-mksite, on either engine; its visit log and
// the transaction log's check-in and check-out rows are emptied first. The
// desk is this program again, started with --desk: it checks visitors of the
// main jail in and out through the data module, as fast as it can, until it
// is killed (SIGKILL).

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dmVisit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

const QString kBooth = QStringLiteral("Kill Check Booth");

class Workstation : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// The officer at a desk that is about to be killed: takes every default, and
// says on stderr what it was shown, so that a refusal is seen.
class HurriedOfficer : public plat::Prompt {
public:
    plat::Button message(plat::MessageKind, const QString &text, const QList<plat::Button> &buttons, plat::Button defaultButton,
                         const QString &) override
    {
        std::fprintf(stderr, "desk: %s\n", qPrintable(text));
        if (buttons.contains(plat::Button::Yes)) return plat::Button::Yes;
        return defaultButton;
    }
    int choose(plat::MessageKind, const QString &, const QString &text, const QStringList &, int defaultButton, bool) override
    {
        std::fprintf(stderr, "desk: %s\n", qPrintable(text));
        return defaultButton;
    }
    void timedMessage(plat::MessageKind, const QString &, const QString &, int) override {}
    std::optional<QString> inputText(const QString &, const QString &, const QString &initial, bool, int) override
    {
        return initial;
    }
    std::optional<QDateTime> inputDateTime(const QString &, const QString &, plat::DateTimeInput, const QDateTime &initial,
                                           bool) override
    {
        return initial;
    }
};

QStringList column(plat::Connection &jail, const QString &sql)
{
    QStringList out;
    QSqlQuery q = jail.exec(sql);
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString facilityKey(plat::Connection &jail)
{
    return jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")).toString();
}

// The visitor-list rows the desk works on: allowed visitors of current inmates of the main jail.
QStringList visitorRows(plat::Connection &jail)
{
    return column(jail, QStringLiteral("SELECT V.UNIQUEKEY FROM HMVISIT V JOIN HOLDMARK HM ON HM.BOOKNO = V.INM_BOOKNO "
                                       "WHERE HM.FACICODE = 'MAIN' AND V.STATUS = 1 ORDER BY V.UNIQUEKEY LIMIT 40"));
}

// ------------------------------------------------------------------ the desk

int runDesk()
{
    HurriedOfficer officer;
    plat::PromptScope scope(officer);
    TdtmVisit v;
    v.xsFACICODE = QStringLiteral("MAIN");
    v.xsFACIDESC = QStringLiteral("Main Jail");
    v.xsFACIUKey = facilityKey(*v.dbJail);
    v.xsPXLoginName = QStringLiteral("JPRICE");
    v.CheckInDialogs.SelectBooth = [](plat::Dataset &, QString &name) {
        name = kBooth;
        return true;
    };
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &def) { return def; };
    v.CheckInDialogs.SelectScheduledVisit = [](plat::Dataset &) {};

    const QStringList rows = visitorRows(*v.dbJail);
    if (rows.isEmpty()) {
        std::fprintf(stderr, "desk: no allowed visitors at the main jail\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    for (;;) {
        const QString row = rows.at(random.bounded(int(rows.size())));
        const QString booking =
            v.dbJail->scalar(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), row}})
                .toString();
        ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), booking);
        if (!v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row)) continue;
        const bool visiting = v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asInteger() != 0;
        QString booth = kBooth;
        v.UpdateVisitorLog(visiting ? QStringLiteral("COMPLETE") : QStringLiteral("VISITING"), booth);
    }
}

// ------------------------------------------------------------------ the checks

struct Tally {
    int visits = 0, open = 0, checkIns = 0, checkOuts = 0;
    QStringList faults;
};

using Pair = QPair<QString, QString>; // booking, visitor

QMap<Pair, int> countBy(plat::Connection &jail, const QString &sql)
{
    QMap<Pair, int> out;
    QSqlQuery q = jail.exec(sql);
    while (q.next()) out[{q.value(0).toString(), q.value(1).toString()}] = q.value(2).toInt();
    return out;
}

void compare(const QMap<Pair, int> &visits, const QMap<Pair, int> &logged, const QString &what, QStringList &faults)
{
    QList<Pair> keys = visits.keys();
    for (const Pair &k : logged.keys())
        if (!visits.contains(k)) keys << k;
    for (const Pair &k : keys)
        if (visits.value(k) != logged.value(k))
            faults << QStringLiteral("%1 %2 / %3: %4 in the visit log, %5 in the transaction log")
                          .arg(what, k.first, k.second)
                          .arg(visits.value(k))
                          .arg(logged.value(k));
}

Tally checkSite(plat::Connection &jail)
{
    Tally t;
    t.visits = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG")).toInt();
    t.open = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0")).toInt();
    const auto problem = [&](const QString &sql, const QString &what) {
        const int n = jail.scalar(sql).toInt();
        if (n != 0) t.faults << QStringLiteral("%1: %2").arg(what).arg(n);
    };
    problem(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L WHERE L.COMPLETED = 0 AND NOT EXISTS (SELECT 1 FROM HMVISIT V "
                           "WHERE V.INM_BOOKNO = L.BOOKNO AND V.VVORNID = L.VVORNID AND V.ACTIVE <> 0)"),
            QStringLiteral("open visits of visitors not marked as visiting"));
    problem(QStringLiteral("SELECT COUNT(*) FROM HMVISIT V WHERE V.ACTIVE <> 0 AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L "
                           "WHERE L.BOOKNO = V.INM_BOOKNO AND L.VVORNID = V.VVORNID AND L.COMPLETED = 0)"),
            QStringLiteral("visitors marked as visiting without an open visit"));
    problem(QStringLiteral("SELECT COUNT(*) FROM (SELECT BOOKNO, VVORNID FROM HMVSTLOG WHERE COMPLETED = 0 "
                           "GROUP BY BOOKNO, VVORNID HAVING COUNT(*) > 1) X"),
            QStringLiteral("visitors with two open visits"));
    problem(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE (COMPLETED = 0 AND (TIMEOUT IS NOT NULL OR ACTIVE = 0)) "
                           "OR (COMPLETED <> 0 AND (TIMEOUT IS NULL OR ACTIVE <> 0))"),
            QStringLiteral("visits half closed"));

    const QString logged = QStringLiteral("SELECT KEY2, KEY1, COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = '%1' GROUP BY KEY2, KEY1");
    const QMap<Pair, int> checkIns = countBy(jail, logged.arg(QStringLiteral("Check In Visitor")));
    const QMap<Pair, int> checkOuts = countBy(jail, logged.arg(QStringLiteral("Check Out Visitor")));
    for (int n : checkIns) t.checkIns += n;
    for (int n : checkOuts) t.checkOuts += n;
    compare(countBy(jail, QStringLiteral("SELECT BOOKNO, VVORNID, COUNT(*) FROM HMVSTLOG GROUP BY BOOKNO, VVORNID")), checkIns,
            QStringLiteral("check-ins of"), t.faults);
    compare(countBy(jail, QStringLiteral("SELECT BOOKNO, VVORNID, COUNT(*) FROM HMVSTLOG WHERE COMPLETED <> 0 "
                                         "GROUP BY BOOKNO, VVORNID")),
            checkOuts, QStringLiteral("check-outs of"), t.faults);
    return t;
}

// A quiet site: nobody visiting, no visits logged, and a booth with room for everyone.
void prepare(plat::Connection &jail)
{
    jail.exec(QStringLiteral("DELETE FROM HMVSTLOG"));
    jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0, COMPLETED = 1 WHERE ACTIVE <> 0"));
    jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
    jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled"));
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 IN ('Check In Visitor', 'Check Out Visitor')"));
    jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE BoothName = :N"), {{QStringLiteral("N"), kBooth}});
    jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                             "VALUES (:N, 100000, 0, 1, :F, 'KILLCHECK-BOOTH')"),
              {{QStringLiteral("N"), kBooth}, {QStringLiteral("F"), facilityKey(jail)}});
}

int checkOnly()
{
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    const Tally t = checkSite(jail);
    std::printf("%d visits logged (%d open), %d check-in and %d check-out rows\n", t.visits, t.open, t.checkIns, t.checkOuts);
    for (const QString &fault : t.faults) std::printf("  %s\n", qPrintable(fault));
    return t.faults.isEmpty() ? 0 : 1;
}

int runChecks(const QString &root, int rounds, int longestMs)
{
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    prepare(jail);
    std::printf("Killing a desk %d times, each after 0 to %d ms of check-ins and check-outs\n", rounds, longestMs);
    QRandomGenerator random(20261214);
    QElapsedTimer clock;
    clock.start();
    Tally last;
    for (int round = 1; round <= rounds; ++round) {
        QProcess desk;
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--desk"), root});
        if (!desk.waitForReadyRead(60000) || !desk.readLine().startsWith("ready")) {
            std::fprintf(stderr, "round %d: the desk did not start\n", round);
            return 1;
        }
        QThread::msleep(random.bounded(longestMs + 1));
        desk.kill();
        desk.waitForFinished(60000);
        last = checkSite(jail);
        if (!last.faults.isEmpty()) {
            std::fprintf(stderr, "round %d: the site is not consistent after the kill:\n  %s\n", round,
                         qPrintable(last.faults.join(QStringLiteral("\n  "))));
            return 1;
        }
        if (round % 50 == 0 || round == rounds)
            std::printf("%d kills: %d visits logged (%d open), %d check-in and %d check-out rows, no fault\n", round,
                        last.visits, last.open, last.checkIns, last.checkOuts);
        std::fflush(stdout);
    }
    std::printf("%.1f s in all\n", double(clock.elapsed()) / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0).startsWith(QLatin1String("--")) ? args.takeFirst() : QString();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: parlane-killcheck [--check] <site root> [rounds] [longest run before the kill, ms]\n");
        return 2;
    }
    RegisterServerFunctions();
    RegisterVisitationServerFunctions();
    RegisterFoundationErrors();
    Workstation system;
    system.folder = args.at(0) + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    try {
        if (mode == QLatin1String("--desk")) return runDesk();
        if (mode == QLatin1String("--check")) return checkOnly();
        return runChecks(args.at(0), args.value(1, QStringLiteral("200")).toInt(), args.value(2, QStringLiteral("400")).toInt());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-killcheck: %s\n", e.what());
        return 1;
    }
}
