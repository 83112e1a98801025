// The inmate record window on the large site (parlane-benchsite): the window
// made over an inmate with 30 visitors and 500 visits, every tab visited but
// the Sentence tab (a call into the sentencing library), and the window
// closed; beside it every statement that road runs, recorded once and run
// again by a bare loop on the engine's own C interface, so that the cost of
// the window and the dataset layer over its statements shows as a ratio.
// Then the window opened until its first tab is painted (its closing not
// timed), and, in a window whose tabs were all shown once, a switch to a tab
// already shown until it is painted: the mean switch, and the slowest tab's
// mean beside it.
//
//   PARLANE_BENCH_SITE=<root> parlane-bench-record [Google Benchmark options]

#include "bench/BareLoop.h"
#include "booking/HMWindows.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/StatementObserver.h"
#include "platform/os/System.h"
#include "platform/ui/Application.h"
#include "recordview/InmateRecord.h"
#include "recordview/RecordViewWindows.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "visitation/QvVisitServerFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

plat::Connection &benchJail() { return *dtmHoldmark->dbJAIL; }

namespace {

class BenchSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// The booking side on the large site, made once: the modules, the officer
// CMORGAN signed in, an inmate in the middle of the list.
struct Booking {
    QString bookNo, key;
};

Booking &booking()
{
    static Booking b = [] {
        dtmAccess = new TdtmAccess(nullptr);
        dtmMastCfg = new TdtmMastCfg(nullptr);
        dtmSharedINI = new TdtmSharedINI(nullptr);
        dtmJailMNI = new TdtmJailMNI(nullptr);
        dtmJAILCFG = new TdtmJAILCFG(nullptr);
        dtmHoldmark = new TdtmHoldmark(nullptr);
        InstallHoldmarkWindows(*dtmHoldmark);
        InstallRecordViewWindows(*dtmHoldmark);
        dtmHoldmark->SignIn(QStringLiteral("CMORGAN"));
        dtmHoldmark->xsFacilityID = QStringLiteral("MAIN");
        Booking made;
        plat::Connection &jail = *dtmHoldmark->dbJAIL;
        made.bookNo = jail.scalar(QStringLiteral("SELECT BOOKNO FROM HOLDMARK ORDER BY BOOKNO LIMIT 1 OFFSET 1000")).toString();
        made.key = jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), made.bookNo}}).toString();
        return made;
    }();
    return b;
}

// The window's road once: made, shown, every tab but Sentence, closed.
void visitEveryTab()
{
    TInmateRecord::OpenBooking(*dtmHoldmark, booking().bookNo, booking().key, false);
    TfrmHMInmRecView window(nullptr);
    window.show();
    for (int tab = tabProperty; tab < kRecordTabCount; ++tab)
        if (tab != tabSentence) window.NavigateTabs(tab);
    window.NavigateTabs(tabInfo);
    window.done(2);
}

// Every statement of the road, in order.
const QList<benchloop::Statement> &statements()
{
    static const QList<benchloop::Statement> recorded = [] {
        QList<benchloop::Statement> out;
        plat::setStatementObserver([&out](const QString &sql, const QVariantList &values) { out.append({sql, values}); });
        visitEveryTab();
        plat::setStatementObserver({});
        return out;
    }();
    return recorded;
}

void BM_RecordWindow_VisitEveryTab(benchmark::State &state)
{
    booking();
    statements();
    for (auto _ : state) visitEveryTab();
    state.counters["statements"] = double(statements().size());
}

void BM_RecordWindow_BareLoop(benchmark::State &state)
{
    booking();
    plat::Session &session = dtmHoldmark->dbJAIL->session();
    const QList<benchloop::Statement> &all = statements();
    for (auto _ : state) {
        for (const benchloop::Statement &st : all)
            benchmark::DoNotOptimize(session.engine() == plat::Engine::SQLite ? benchloop::bareLoopSqlite(session, st)
                                                                               : benchloop::bareLoopPostgres(session, st));
    }
    state.counters["statements"] = double(all.size());
}

// What the event loop does before the officer sees the window: the posted
// work (layouts, the commands' enabling) done and what changed painted.
void paintNow()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void BM_RecordWindow_OpenFirstTab(benchmark::State &state)
{
    booking();
    statements();
    for (auto _ : state) {
        TInmateRecord::OpenBooking(*dtmHoldmark, booking().bookNo, booking().key, false);
        auto window = std::make_unique<TfrmHMInmRecView>(nullptr);
        window->show();
        paintNow();
        state.PauseTiming();
        window->done(2);
        window.reset();
        paintNow();
        state.ResumeTiming();
    }
}

void BM_RecordWindow_SwitchToShownTab(benchmark::State &state)
{
    booking();
    statements();
    TInmateRecord::OpenBooking(*dtmHoldmark, booking().bookNo, booking().key, false);
    TfrmHMInmRecView window(nullptr);
    window.show();
    paintNow();
    QTabWidget *pages = window.fraHMInmRecView1->pgctrlInmateRecView;
    QList<int> shown;
    for (int tab = tabProperty; tab < kRecordTabCount; ++tab) {
        if (tab == tabSentence || !pages->isTabVisible(tab)) continue;
        window.NavigateTabs(tab);
        paintNow();
        shown << tab;
    }
    shown << tabInfo;
    window.NavigateTabs(tabInfo);
    paintNow();
    QHash<int, QPair<qint64, int>> byTab;
    int next = 0;
    for (auto _ : state) {
        const int tab = shown.at(next++ % shown.size());
        QElapsedTimer timer;
        timer.start();
        window.NavigateTabs(tab);
        paintNow();
        auto &sum = byTab[tab];
        sum.first += timer.nsecsElapsed();
        ++sum.second;
    }
    double slowest = 0;
    int slowestTab = -1;
    for (auto it = byTab.cbegin(); it != byTab.cend(); ++it) {
        const double mean = double(it.value().first) / it.value().second / 1e6;
        if (mean > slowest) {
            slowest = mean;
            slowestTab = it.key();
        }
    }
    state.counters["slowest_tab_ms"] = slowest;
    if (slowestTab >= 0) state.SetLabel("slowest: " + pages->tabText(slowestTab).toStdString());
    window.done(2);
}

BENCHMARK(BM_RecordWindow_VisitEveryTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWindow_BareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWindow_OpenFirstTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWindow_SwitchToShownTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    plat::Application app(argc, argv);
    const QString root = qEnvironmentVariable("PARLANE_BENCH_SITE");
    if (root.isEmpty()) {
        std::fprintf(stderr, "PARLANE_BENCH_SITE names the large site's folder\n");
        return 2;
    }
    RegisterServerFunctions();
    RegisterFoundationErrors();
    RegisterVisitationServerFunctions();
    BenchSystem system;
    system.folder = root + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
