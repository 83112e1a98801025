// Refusing a login: an unknown name, a known name with a wrong password and a
// locked login must take the same time, or the time tells which logins exist
// and which password was right. On a small SQLite site of its own.
//
// First the refusal a desk meets right after its start: each kind timed as the
// first login of a fresh process (the median of several processes per kind,
// the kinds taking turns), then each kind again and again in one process
// (Google Benchmark).
//
//   parlane-bench-login [Google Benchmark options]
//
// PARLANE_BENCH_FRESH is the number of fresh processes per kind (default 9).

#include "database/Schema.h"
#include "foundation/QvLoginRoutines.h"
#include "foundation/QvPasswordHash.h"
#include "platform/db/Routine.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

std::shared_ptr<plat::Session> g_site;

int login(const QString &userName)
{
    plat::RoutineCall call;
    call.params().add(QStringLiteral("UserName")).value = userName;
    call.params().add(QStringLiteral("Password")).value = QStringLiteral("WRONG1");
    plat::Routines::call(*g_site, QStringLiteral("qvsp_Login"), call);
    return call.returnValue().toInt();
}

void refusedLogin(benchmark::State &state, const QString &userName)
{
    for (auto _ : state) {
        if (login(userName) != 0) state.SkipWithError("the login was accepted");
        // Never locked: every round checks the password.
        state.PauseTiming();
        g_site->exec(QStringLiteral("UPDATE Users SET FailedLogins = 0, LockedUntil = NULL WHERE UserName = 'JPRICE'"));
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(refusedLogin, unknown_login, QStringLiteral("NOBODY"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refusedLogin, wrong_password, QStringLiteral("JPRICE"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refusedLogin, locked_login, QStringLiteral("LOCKED"))->Unit(benchmark::kMillisecond);

plat::SiteAddress siteAt(const QString &file)
{
    plat::SiteAddress site;
    site.engine = plat::Engine::SQLite;
    site.dataSource = file;
    return site;
}

// JPRICE with a password, and LOCKED locked for a day.
void makeSite(const QString &file)
{
    g_site = plat::Session::openPrivate(siteAt(file), plat::Session::Mode::CreateIfMissing);
    parlane::upgradeSchema(*g_site);
    for (const char *name : {"JPRICE", "LOCKED"})
        g_site->exec(QStringLiteral("INSERT INTO Users (UserName, PerNo, EncryptedPassword, UNIQUEKEY) VALUES (?, '1001', ?, ?)"),
                     {QLatin1String(name), QvPasswordHash::Hash(QStringLiteral("GATE7KEEPER")),
                      QStringLiteral("BENCHLOGIN%1").arg(QLatin1String(name)).leftJustified(22, u'0')});
    g_site->exec(QStringLiteral("UPDATE Users SET FailedLogins = 5, LockedUntil = ? WHERE UserName = 'LOCKED'"),
                 {QDateTime::currentDateTimeUtc().addDays(1)});
}

// A fresh process: its first login, timed from the call to the answer.
int firstRefusal(const QString &file, const QString &userName)
{
    g_site = plat::Session::openPrivate(siteAt(file));
    QElapsedTimer timer;
    timer.start();
    const int answer = login(userName);
    const qint64 ns = timer.nsecsElapsed();
    std::printf("%.1f\n", double(ns) / 1e6);
    std::fflush(stdout);
    // The session goes before the application: after main, Qt's database
    // registry is gone and a session closed then would crash the process.
    g_site.reset();
    return answer == 0 ? 0 : 1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void freshProcesses(const QString &file, int processes)
{
    const QStringList kinds{QStringLiteral("NOBODY"), QStringLiteral("JPRICE"), QStringLiteral("LOCKED")};
    const char *names[] = {"unknown login", "wrong password", "locked login"};
    std::vector<std::vector<double>> times(size_t(kinds.size()));
    for (int round = 0; round < processes; ++round) {
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first"), file, kinds.at(k)});
            child.waitForFinished(60000);
            const QByteArray out = child.readAllStandardOutput().trimmed();
            if (child.exitCode() != 0 || out.isEmpty()) {
                std::fprintf(stderr, "a fresh process failed: %s\n", out.constData());
                continue;
            }
            times[size_t(k)].push_back(out.toDouble());
            // The wrong password must not lock JPRICE before the last round.
            g_site->exec(QStringLiteral("UPDATE Users SET FailedLogins = 0, LockedUntil = NULL WHERE UserName = 'JPRICE'"));
        }
    }
    std::printf("First refusal of a fresh process (median of %d processes each, min - max):\n", processes);
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const std::vector<double> &t = times[size_t(k)];
        if (t.empty()) continue;
        std::printf("  %-15s %7.1f ms  (%.1f - %.1f)\n", names[k], median(t), *std::min_element(t.begin(), t.end()),
                    *std::max_element(t.begin(), t.end()));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QvLoginRoutines::Register();
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--first")) return firstRefusal(args.value(2), args.value(3));

    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/site");
    makeSite(file);
    bool ok = false;
    const int processes = qEnvironmentVariableIntValue("PARLANE_BENCH_FRESH", &ok);
    freshProcesses(file, ok && processes > 0 ? processes : 9);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_site.reset();
    return 0;
}
