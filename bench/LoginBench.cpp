// Refusing a login: an unknown name, a known name with a wrong password and a
// locked login must take the same time, or the time tells which logins exist
// and which password was right. On a small SQLite site of its own.
//
//   parlane-bench-login [Google Benchmark options]

#include "database/Schema.h"
#include "foundation/QvLoginRoutines.h"
#include "foundation/QvPasswordHash.h"
#include "platform/db/Routine.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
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
        g_site->exec(QStringLiteral("UPDATE Users SET FailedLogins = 0, LockedUntil = NULL"));
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(refusedLogin, unknown_login, QStringLiteral("NOBODY"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refusedLogin, wrong_password, QStringLiteral("JPRICE"))->Unit(benchmark::kMillisecond);

void lockedLogin(benchmark::State &state)
{
    g_site->exec(QStringLiteral("UPDATE Users SET FailedLogins = 5, LockedUntil = ?"), {QDateTime::currentDateTime().addDays(1)});
    for (auto _ : state)
        if (login(QStringLiteral("JPRICE")) != 0) state.SkipWithError("the login was accepted");
    g_site->exec(QStringLiteral("UPDATE Users SET FailedLogins = 0, LockedUntil = NULL"));
}
BENCHMARK(lockedLogin)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QvLoginRoutines::Register();
    QTemporaryDir folder;
    plat::SiteAddress site;
    site.engine = plat::Engine::SQLite;
    site.dataSource = folder.path() + QStringLiteral("/site");
    g_site = plat::Session::openPrivate(site, plat::Session::Mode::CreateIfMissing);
    parlane::upgradeSchema(*g_site);
    g_site->exec(QStringLiteral("INSERT INTO Users (UserName, PerNo, EncryptedPassword, UNIQUEKEY) VALUES ('JPRICE', '1001', ?, "
                                "'BENCHLOGIN000000000001')"),
                 {QvPasswordHash::Hash(QStringLiteral("GATE7KEEPER"))});
    // The stand-in hash of unknown logins is made once, before the timing.
    login(QStringLiteral("NOBODY"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_site.reset();
    return 0;
}
