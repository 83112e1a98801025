// Many desks on one site: N desk processes, each with the desk's data module
// on the large site's facility MAIN, doing what a desk does all day: the
// 60-second re-read of the inmate page's lists (the desk's own refresh) and
// check-ins at a set rate, each visitor checked out again after the visit's
// length. Time can be compressed: at --speed S every interval is S times
// shorter, and the server's CPU per desk is divided by S to give it at real
// rates. Each desk first works as a desk that has been at work for a while
// has: --warm-up W check-ins, re-reads and check-outs (timed apart; its
// session prepares its statements then, and its server process plans them
// until it keeps their plans, which takes five runs of a statement). The run
// starts when every desk is ready, so that the desks' starts (loading the
// program, opening their lists) are not in it. Prints the check-in,
// check-out and re-read times (p50, p95, p99), the errors, and the server's
// CPU: the desks' own server processes and the whole server. Where a check-in's and a re-read's time goes is split, from
// the kernel's account of both processes (schedstat): the desk's processor
// time and its wait for a processor, its server process's processor time and
// wait for a processor, and the rest (the network, locks, the disk), with the
// statements each ran; for all of them and for the slowest 5%.
//
//   parlane-loaddesk --site <root> --desks N [--minutes M] [--speed S]
//                    [--checkins-per-hour R] [--visit-minutes V] [--warm-up W]
//
// The run adds booths of its own to the facility and removes them, its
// visits and their log rows at the end: the site is left as it was found.
// Not part of the tests.

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Session.h"
#include "platform/db/StatementObserver.h"
#include "platform/os/Clock.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/Application.h"
#include "visitation/desk/PXDeskRefresh.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dmVisit.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QString kFacility = QStringLiteral("MAIN");
const QString kBoothPrefix = QStringLiteral("Load Booth ");

class SiteSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// The officer at a desk under load: a visitor who would join an inmate
// already in a booth is let in, the waiting list is declined, and every
// warning or error is counted.
class LoadPrompt : public plat::Prompt {
public:
    QStringList problems;
    int declined = 0;
    plat::Button message(plat::MessageKind kind, const QString &text, const QList<plat::Button> &, plat::Button,
                         const QString &) override
    {
        if (kind == plat::MessageKind::Confirmation) {
            if (text.contains(QStringLiteral("already has"))) return plat::Button::Yes;
            ++declined;
            return plat::Button::No;
        }
        if (kind == plat::MessageKind::Warning || kind == plat::MessageKind::Error) problems << text.simplified();
        return plat::Button::Ok;
    }
    int choose(plat::MessageKind, const QString &, const QString &text, const QStringList &, int, bool) override
    {
        problems << text.simplified();
        return 0;
    }
    void timedMessage(plat::MessageKind, const QString &, const QString &, int) override {}
    std::optional<QString> inputText(const QString &, const QString &, const QString &, bool, int) override
    {
        return QStringLiteral("P1");
    }
    std::optional<QDateTime> inputDateTime(const QString &, const QString &, plat::DateTimeInput, const QDateTime &initial,
                                           bool) override
    {
        return initial;
    }
};

struct Visitor {
    QString key, bookNo, visitorNo;
};

// CPU seconds of a process (user and system), 0 when it is gone.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// The kernel's account of a thread: nanoseconds run and waited for a
// processor (schedstat), zeros when it cannot be read.
struct Schedule {
    double runMs = 0, waitMs = 0;
};

Schedule scheduleOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    return {fields.value(0).toDouble() / 1e6, fields.value(1).toDouble() / 1e6};
}

// Where an operation's time went: milliseconds of the wall, of the desk's
// processor time and its wait for a processor, of its server process's, and
// the statements it ran.
struct Split {
    double wallMs = 0, deskMs = 0, deskWaitMs = 0, serverMs = 0, serverWaitMs = 0;
    int statements = 0;
    double restMs() const { return std::max(0.0, wallMs - deskMs - deskWaitMs - serverMs - serverWaitMs); }
};

// ---------------------------------------------------------------- one desk

int runDesk(const QString &root, int desk, int desks, double seconds, double speed, double checkinsPerHour, double visitMinutes,
            int warmUp)
{
    SiteSystem system;
    system.folder = root + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    LoadPrompt prompt;
    plat::PromptScope promptScope(prompt);
    auto out = [](const QString &line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };

    TdtmVisit v;
    v.xsPXLoginName = QStringLiteral("CMORGAN");
    v.xsFACICODE = kFacility;
    {
        QSqlQuery faci = v.dbJail->exec(QStringLiteral("SELECT FACILITYDESC, UNIQUEKEY FROM CFGFACI WHERE FACILITYID = :F"),
                                        {{QStringLiteral("F"), kFacility}});
        if (!faci.next()) {
            out(QStringLiteral("error the site has no facility MAIN"));
            return 1;
        }
        v.xsFACIDESC = faci.value(0).toString();
        v.xsFACIUKey = faci.value(1).toString();
    }

    // This desk's visitors: allowed ones of the inmates whose place in the list
    // falls to it, of inmates in no booth.
    QList<Visitor> pool;
    {
        QSqlQuery q = v.dbJail->exec(
            QStringLiteral("SELECT V.UNIQUEKEY, V.INM_BOOKNO, V.VVORNID FROM HMVISIT V JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO "
                           "WHERE H.FACICODE = :F AND V.STATUS = 1 AND V.ACTIVE = 0 AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L "
                           "WHERE L.BOOKNO = V.INM_BOOKNO AND L.COMPLETED = 0) ORDER BY V.INM_BOOKNO, V.UNIQUEKEY"),
            {{QStringLiteral("F"), kFacility}});
        QString lastBook;
        int inmate = -1;
        while (q.next()) {
            if (q.value(1).toString() != lastBook) {
                lastBook = q.value(1).toString();
                ++inmate;
            }
            if (inmate % desks == desk) pool.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        }
    }
    if (pool.isEmpty()) {
        out(QStringLiteral("error no visitors for this desk"));
        return 1;
    }

    // The booth the officer picks: one of the run's booths with a free seat
    // (the list offers full ones too), each desk starting at booths of its
    // own, as desks at one counter do not all seat their visitors in the same
    // booth first.
    v.CheckInDialogs.SelectBooth = [desk](plat::Dataset &booths, QString &name) {
        QStringList free;
        for (booths.first(); !booths.eof(); booths.next()) {
            const QString booth = booths.fieldByName(QStringLiteral("BoothName")).asString();
            if (booth.startsWith(kBoothPrefix) &&
                booths.fieldByName(QStringLiteral("VisitorsIn")).asInt() < booths.fieldByName(QStringLiteral("MaxVisitors")).asInt())
                free << booth;
        }
        if (free.isEmpty()) return false;
        name = free.at((2 * desk) % free.size());
        return true;
    };
    v.CheckInDialogs.SelectScheduledVisit = [](plat::Dataset &) {};
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &now) { return now; };

    // The lists of the desk's start, the inmates by last name as the desk sorts them first.
    v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), kFacility);
    v.qryCurrentlyVisiting->open();
    v.SetInmateFacility(*v.tblHoldmark, kFacility);
    SetDataSetOrderBy(*v.tblHoldmark, MergeOrderBy(QStringLiteral("HM.LNAME"), v.tblHoldmark->orderBy()));
    v.tblHoldmark->open();
    v.qryWaitingList->params().set(QStringLiteral("FaciCode"), kFacility);
    v.qryWaitingList->open();

    TPXRefreshDesk deskWindow;
    deskWindow.Page = [] { return 0; };
    deskWindow.RereadWaitingList = [&v] { RefreshQuery(*v.qryWaitingList, true); };
    TPXDeskRefresh refresh(v, deskWindow);

    QRandomGenerator random(quint32(::getpid()) * 7919u + quint32(desk));
    const double meanGapMs = 3600.0 * 1000.0 / checkinsPerHour / speed;
    const int refreshMs = int(60000 / speed);
    const int visitMs = int(visitMinutes * 60000 / speed);
    int next = 0;
    QList<Visitor> visiting;
    QEventLoop loop;

    // Brings the visitor's row in front as the officer would: the inmate, then the visitor.
    auto select = [&v](const Visitor &who) {
        if (!v.tblHoldmark->locate(QStringLiteral("BOOKNO"), who.bookNo)) return false;
        return v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), who.key);
    };
    // The desk's server process on this computer, whose schedule is read with the desk's own.
    const qint64 backend = v.dbJail->session().engine() == plat::Engine::PostgreSQL ? v.dbJail->session().serverSessionId() : 0;
    const QString deskSchedule = QStringLiteral("/proc/thread-self/schedstat");
    const QString serverSchedule = QStringLiteral("/proc/%1/schedstat").arg(backend);
    int statements = 0;
    plat::setStatementObserver([&statements](const QString &, const QVariantList &) { ++statements; });
    // Prints "<what> <wall> <desk> <desk's wait> <server> <server's wait> <statements>", milliseconds.
    auto timed = [&](const char *what, const std::function<bool()> &work) {
        const Schedule deskBefore = scheduleOf(deskSchedule);
        const Schedule serverBefore = backend > 0 ? scheduleOf(serverSchedule) : Schedule{};
        const int statementsBefore = statements;
        QElapsedTimer t;
        t.start();
        const qsizetype before = prompt.problems.size();
        bool ok = false;
        try {
            ok = work();
        } catch (const std::exception &e) {
            prompt.problems << QString::fromUtf8(e.what());
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const Schedule deskAfter = scheduleOf(deskSchedule);
        const Schedule serverAfter = backend > 0 ? scheduleOf(serverSchedule) : Schedule{};
        if (ok)
            out(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(QLatin1String(what))
                    .arg(ms, 0, 'f', 2)
                    .arg(deskAfter.runMs - deskBefore.runMs, 0, 'f', 3)
                    .arg(deskAfter.waitMs - deskBefore.waitMs, 0, 'f', 3)
                    .arg(serverAfter.runMs - serverBefore.runMs, 0, 'f', 3)
                    .arg(serverAfter.waitMs - serverBefore.waitMs, 0, 'f', 3)
                    .arg(statements - statementsBefore));
        for (qsizetype i = before; i < prompt.problems.size(); ++i) out(QStringLiteral("error %1: %2").arg(QLatin1String(what), prompt.problems.at(i)));
        return ok;
    };

    std::function<void()> checkIn;
    checkIn = [&] {
        const int gap = int(-std::log(1.0 - random.generateDouble()) * meanGapMs);
        QTimer::singleShot(std::max(1, gap), &loop, checkIn);
        if (visiting.size() >= pool.size()) return;
        Visitor who;
        for (int tries = 0; tries < pool.size(); ++tries) {
            who = pool.at(next++ % pool.size());
            if (!std::any_of(visiting.cbegin(), visiting.cend(), [&](const Visitor &w) { return w.bookNo == who.bookNo; })) break;
        }
        const int declinedBefore = prompt.declined;
        // The officer picks the visitor, then the check-in is timed.
        if (!select(who)) {
            out(QStringLiteral("error checkin: the visitor row was not found"));
            return;
        }
        const bool in = timed("checkin", [&] {
            QString booth;
            return v.UpdateVisitorLog(QStringLiteral("VISITING"), booth) == svrSuccess;
        });
        if (!in) {
            if (prompt.declined > declinedBefore) out(QStringLiteral("full"));
            return;
        }
        visiting.append(who);
        QTimer::singleShot(visitMs, &loop, [&, who] {
            if (!select(who)) {
                out(QStringLiteral("error checkout: the visitor row was not found"));
            } else {
                timed("checkout", [&] {
                    QString booth;
                    return v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth) == svrSuccess;
                });
            }
            visiting.removeIf([&](const Visitor &w) { return w.key == who.key; });
        });
    };
    // A desk at work has checked visitors in and re-read its lists before:
    // its first ones, which make the session's statements and the server's
    // plans, are timed apart from the run's.
    for (int round = 0; round < warmUp; ++round) {
        const Visitor first = pool.at(next++ % pool.size());
        if (!select(first)) continue;
        const bool in = timed("first-checkin", [&] {
            QString booth;
            return v.UpdateVisitorLog(QStringLiteral("VISITING"), booth) == svrSuccess;
        });
        timed("first-refresh", [&] {
            refresh.VisitorsAndInmatesTick();
            return !refresh.InOutage();
        });
        if (in && select(first))
            timed("first-checkout", [&] {
                QString booth;
                return v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth) == svrSuccess;
            });
    }
    // Ready: the run starts when every desk is (a line on standard input, or its end).
    out(QStringLiteral("ready"));
    char go[16];
    if (!std::fgets(go, sizeof go, stdin)) std::clearerr(stdin);
    // The desks do not all start at once.
    QTimer::singleShot(int(random.bounded(quint32(meanGapMs) + 1)), &loop, checkIn);

    QTimer ticks;
    ticks.setInterval(refreshMs);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        timed("refresh", [&] {
            refresh.VisitorsAndInmatesTick();
            return !refresh.InOutage();
        });
    });
    QTimer::singleShot(int(random.bounded(quint32(refreshMs))), &loop, [&] { ticks.start(); });
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    // The CPU of this desk's server process (PostgreSQL on this computer) and of the desk itself.
    const double serverBefore = backend > 0 ? cpuSeconds(backend) : 0, deskBefore = cpuSeconds(::getpid());
    QElapsedTimer ran;
    ran.start();
    loop.exec();
    ticks.stop();
    out(QStringLiteral("cpu %1 %2 %3")
            .arg(backend > 0 ? cpuSeconds(backend) - serverBefore : 0, 0, 'f', 3)
            .arg(cpuSeconds(::getpid()) - deskBefore, 0, 'f', 3)
            .arg(double(ran.elapsed()) / 1000.0, 0, 'f', 3));

    // Everybody still in a booth goes home.
    for (const Visitor &who : std::as_const(visiting)) {
        try {
            if (select(who)) {
                QString booth;
                v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth);
            }
        } catch (const std::exception &) {
        }
    }
    out(QStringLiteral("done"));
    plat::System::setCurrent(nullptr);
    return 0;
}

// ---------------------------------------------------------------- the run

double percentile(QList<double> values, double p)
{
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5));
    return values.at(at);
}

int runLoad(const QString &root, int desks, double minutes, double speed, double checkinsPerHour, double visitMinutes, int warmUp)
{
    SiteSystem system;
    system.folder = root + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    TdtmVisit site;
    plat::Connection &db = *site.dbJail;
    const bool postgres = db.session().engine() == plat::Engine::PostgreSQL;

    // Room for everybody: booths of the run that take several inmates.
    const QString faciKey = db.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = :F"), {{QStringLiteral("F"), kFacility}}).toString();
    const int booths = std::max(10, desks * 2);
    {
        plat::Transaction t(db);
        for (int i = 0; i < booths; ++i)
            db.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                                   "VALUES (:N, 6, 0, 1, :F, :K)"),
                    {{QStringLiteral("N"), kBoothPrefix + QString::number(i + 1).rightJustified(3, u'0')},
                     {QStringLiteral("F"), faciKey},
                     {QStringLiteral("K"), GetUniqueID()}});
        t.commit();
    }
    const QDateTime started = plat::Clock::current().now();
    QSet<QString> visitsBefore;
    for (QSqlQuery q = db.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE COMPLETED = 0 OR DATE >= :D"),
                               {{QStringLiteral("D"), QDateTime(started.date(), QTime(0, 0))}});
         q.next();)
        visitsBefore.insert(q.value(0).toString());
    QList<QPair<QString, QVariantList>> rowsBefore;
    for (QSqlQuery q = db.exec(QStringLiteral("SELECT UNIQUEKEY, ACTIVE, COMPLETED FROM HMVISIT V WHERE FACICODE = :F"),
                               {{QStringLiteral("F"), kFacility}});
         q.next();)
        rowsBefore.append({q.value(0).toString(), {q.value(1), q.value(2)}});

    // The server's processes, for its whole CPU.
    QList<qint64> serverPids;
    if (postgres)
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT pid FROM pg_stat_activity")); q.next();) serverPids << q.value(0).toLongLong();

    std::printf("%d desks, %.1f minutes at speed %.0f (%.0f minutes of desk time), %.0f check-ins an hour a desk, visits of %.0f minutes\n",
                desks, minutes, speed, minutes * speed, checkinsPerHour, visitMinutes);
    std::fflush(stdout);
    QList<QProcess *> children;
    const QString program = QCoreApplication::applicationFilePath();
    for (int i = 0; i < desks; ++i) {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(program, {QStringLiteral("--site"), root, QStringLiteral("--desk"), QString::number(i), QStringLiteral("--desks"),
                           QString::number(desks), QStringLiteral("--minutes"), QString::number(minutes), QStringLiteral("--speed"),
                           QString::number(speed), QStringLiteral("--checkins-per-hour"), QString::number(checkinsPerHour),
                           QStringLiteral("--visit-minutes"), QString::number(visitMinutes), QStringLiteral("--warm-up"),
                           QString::number(warmUp)});
        children << p;
    }
    // Every desk started and warmed up; then the run begins for all at once.
    QList<QByteArray> output(children.size());
    QElapsedTimer starting;
    starting.start();
    for (qsizetype i = 0; i < children.size(); ++i) {
        QProcess *p = children.at(i);
        while (!output[i].contains("\nready\n") && !output[i].startsWith("ready\n") && p->state() != QProcess::NotRunning &&
               starting.elapsed() < 600000) {
            p->waitForReadyRead(1000);
            output[i] += p->readAllStandardOutput();
        }
    }
    std::printf("  the desks started and warmed up in %.1f s\n", double(starting.elapsed()) / 1000.0);
    std::fflush(stdout);
    double serverStart = 0;
    for (qint64 pid : std::as_const(serverPids)) serverStart += cpuSeconds(pid);
    QElapsedTimer wall;
    wall.start();
    for (QProcess *p : std::as_const(children)) {
        p->write("go\n");
        p->waitForBytesWritten(1000);
        p->closeWriteChannel();
    }

    QList<double> firstIns, firstOuts, firstTicks, checkOuts;
    QList<Split> checkIns, ticks;
    auto split = [](const QByteArray &line) {
        const QList<QByteArray> f = line.split(' ');
        Split s;
        s.wallMs = f.value(1).toDouble();
        s.deskMs = f.value(2).toDouble();
        s.deskWaitMs = f.value(3).toDouble();
        s.serverMs = f.value(4).toDouble();
        s.serverWaitMs = f.value(5).toDouble();
        s.statements = f.value(6).toInt();
        return s;
    };
    QStringList errors;
    int full = 0;
    double desksServer = 0, desksClient = 0, desksSeconds = 0;
    for (qsizetype i = 0; i < children.size(); ++i) {
        QProcess *p = children.at(i);
        p->waitForFinished(int(minutes * 60000) + 300000);
        const QList<QByteArray> lines = (output[i] + p->readAllStandardOutput()).split('\n');
        for (const QByteArray &l : lines) {
            if (l.startsWith("first-checkin ")) firstIns << split(l).wallMs;
            else if (l.startsWith("first-checkout ")) firstOuts << split(l).wallMs;
            else if (l.startsWith("first-refresh ")) firstTicks << split(l).wallMs;
            else if (l.startsWith("checkin ")) checkIns << split(l);
            else if (l.startsWith("checkout ")) checkOuts << split(l).wallMs;
            else if (l.startsWith("refresh ")) ticks << split(l);
            else if (l.startsWith("error ")) errors << QString::fromUtf8(l.mid(6));
            else if (l == "full") ++full;
            else if (l.startsWith("cpu ")) {
                const QList<QByteArray> f = l.split(' ');
                desksServer += f.value(1).toDouble();
                desksClient += f.value(2).toDouble();
                desksSeconds += f.value(3).toDouble();
            }
        }
        if (p->exitCode() != 0)
            errors << QStringLiteral("a desk ended with code %1: %2").arg(p->exitCode()).arg(QString::fromUtf8(p->readAllStandardError().right(300)));
    }
    const double seconds = double(wall.elapsed()) / 1000.0;
    double serverEnd = 0;
    for (qint64 pid : std::as_const(serverPids)) serverEnd += cpuSeconds(pid);
    qDeleteAll(children);

    auto line = [](const char *what, const QList<double> &values) {
        std::printf("  %-16s %6lld   p50 %7.2f ms   p95 %7.2f ms   p99 %7.2f ms\n", what, static_cast<long long>(values.size()),
                    percentile(values, 0.50), percentile(values, 0.95), percentile(values, 0.99));
    };
    line("warm-up check-in", firstIns);
    line("warm-up re-read", firstTicks);
    line("warm-up check-out", firstOuts);
    auto walls = [](const QList<Split> &splits) {
        QList<double> out;
        for (const Split &s : splits) out << s.wallMs;
        return out;
    };
    line("check-in", walls(checkIns));
    line("check-out", checkOuts);
    line("re-read", walls(ticks));
    // Where the time went: the mean of each part over all the operations and over the slowest 5%.
    auto where = [](const char *what, QList<Split> splits) {
        if (splits.isEmpty()) return;
        std::sort(splits.begin(), splits.end(), [](const Split &a, const Split &b) { return a.wallMs < b.wallMs; });
        const QList<Split> slowest = splits.mid(splits.size() - std::max<qsizetype>(1, splits.size() / 20));
        auto mean = [](const QList<Split> &of, double (*part)(const Split &)) {
            double sum = 0;
            for (const Split &s : of) sum += part(s);
            return sum / double(of.size());
        };
        std::printf("  %s, where the time goes (mean ms of all / of the slowest 5%%):\n", what);
        const std::pair<const char *, double (*)(const Split &)> parts[] = {
            {"wall", [](const Split &s) { return s.wallMs; }},
            {"desk processor", [](const Split &s) { return s.deskMs; }},
            {"desk waiting for a processor", [](const Split &s) { return s.deskWaitMs; }},
            {"server processor", [](const Split &s) { return s.serverMs; }},
            {"server waiting for a processor", [](const Split &s) { return s.serverWaitMs; }},
            {"the rest (network, locks, disk)", [](const Split &s) { return s.restMs(); }},
            {"statements", [](const Split &s) { return double(s.statements); }},
        };
        for (const auto &[name, part] : parts)
            std::printf("    %-32s %8.2f / %8.2f\n", name, mean(splits, part), mean(slowest, part));
    };
    where("check-in", checkIns);
    where("re-read", ticks);
    std::printf("  booths full (waiting list declined): %d\n", full);
    std::printf("  errors: %lld\n", static_cast<long long>(errors.size()));
    for (const QString &e : errors.mid(0, 10)) std::printf("    %s\n", qPrintable(e));
    if (desksSeconds > 0) {
        // A desk's share of a core: CPU seconds per second of its run; at real rates S times less.
        const double perDesk = desksServer / desksSeconds;
        std::printf("  server CPU per desk: %.4f of a core at this speed, %.5f at real rates (%.3f cores for %d desks, %.3f for 100)\n",
                    perDesk, perDesk / speed, perDesk / speed * desks, desks, perDesk / speed * 100);
        std::printf("  desk CPU per desk: %.4f of a core at this speed, %.5f at real rates\n", desksClient / desksSeconds,
                    desksClient / desksSeconds / speed);
    }
    if (postgres)
        std::printf("  the server's other processes: %.2f CPU seconds in %.1f s\n", serverEnd - serverStart, seconds);
    std::fflush(stdout);

    // The site as it was: the run's visits, their log rows and booths go, the visitor rows as before.
    {
        plat::Transaction t(db);
        QStringList runVisits;
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE BOOTH LIKE :B"), {{QStringLiteral("B"), kBoothPrefix + u'%'}});
             q.next();)
            if (!visitsBefore.contains(q.value(0).toString())) runVisits << q.value(0).toString();
        for (const QString &key : std::as_const(runVisits))
            db.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}});
        db.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE1 = 'Parlane Module' AND NOTE2 IN ('Check In Visitor', 'Check Out Visitor') "
                               "AND EVENT_STAMP >= :S"),
                {{QStringLiteral("S"), started}});
        for (const auto &[key, values] : std::as_const(rowsBefore))
            db.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = :A, COMPLETED = :C WHERE UNIQUEKEY = :K AND "
                                   "(ACTIVE IS DISTINCT FROM :A OR COMPLETED IS DISTINCT FROM :C)"),
                    {{QStringLiteral("A"), values.at(0)}, {QStringLiteral("C"), values.at(1)}, {QStringLiteral("K"), key}});
        db.exec(QStringLiteral("DELETE FROM CfgBooths WHERE BoothName LIKE :B"), {{QStringLiteral("B"), kBoothPrefix + u'%'}});
        t.commit();
    }
    plat::System::setCurrent(nullptr);
    return errors.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    plat::Application app(argc, argv);
    RegisterServerFunctions();
    RegisterVisitationServerFunctions();
    RegisterFoundationErrors();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs many desks on one site."));
    parser.addHelpOption();
    const QCommandLineOption site(QStringLiteral("site"), QStringLiteral("The site's folder."), QStringLiteral("root"));
    const QCommandLineOption desks(QStringLiteral("desks"), QStringLiteral("How many desks."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption desk(QStringLiteral("desk"), QStringLiteral("Runs one desk (internal)."), QStringLiteral("i"));
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("How long the run lasts."), QStringLiteral("M"), QStringLiteral("3"));
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("How much faster than real time."), QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption rate(QStringLiteral("checkins-per-hour"), QStringLiteral("Check-ins an hour at one desk."), QStringLiteral("R"),
                                  QStringLiteral("10"));
    const QCommandLineOption visit(QStringLiteral("visit-minutes"), QStringLiteral("How long a visit lasts."), QStringLiteral("V"),
                                   QStringLiteral("20"));
    const QCommandLineOption warmUp(QStringLiteral("warm-up"), QStringLiteral("Check-ins, re-reads and check-outs of each desk before the run."),
                                    QStringLiteral("W"), QStringLiteral("6"));
    parser.addOptions({site, desks, desk, minutes, speed, rate, visit, warmUp});
    parser.process(app);
    if (!parser.isSet(site)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    const QString root = parser.value(site);
    const int n = std::max(1, parser.value(desks).toInt());
    const double s = std::max(1.0, parser.value(speed).toDouble());
    try {
        if (parser.isSet(desk))
            return runDesk(root, parser.value(desk).toInt(), n, parser.value(minutes).toDouble() * 60.0, s,
                           parser.value(rate).toDouble(), parser.value(visit).toDouble(), std::max(0, parser.value(warmUp).toInt()));
        return runLoad(root, n, parser.value(minutes).toDouble(), s, parser.value(rate).toDouble(), parser.value(visit).toDouble(),
                       std::max(0, parser.value(warmUp).toInt()));
    } catch (const std::exception &e) {
        std::printf("error %s\n", e.what());
        std::fprintf(stderr, "parlane-loaddesk: %s\n", e.what());
        return 1;
    }
}
