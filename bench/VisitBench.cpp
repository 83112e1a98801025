// The desk's lists on the large site (parlane-benchsite) and its check-in
// (CheckInBench.cpp): opening the
// current-inmates list with its remaining visit time, re-reading it keeping the
// current row, opening one inmate's visitors and one visitor's log, and each
// of those statements read by a bare loop on the engine's own C interface, so
// that the dataset layer's overhead shows as a ratio.
//
//   PARLANE_BENCH_SITE=<root> parlane-bench [Google Benchmark options]

#include "bench/BareLoop.h"
#include "bench/BenchSummary.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "platform/db/Session.h"
#include "platform/os/System.h"
#include "platform/ui/Application.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dmVisit.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// The desk on the large site, made once.
struct Desk {
    std::unique_ptr<TdtmVisit> module;
    QString bookNo;  // an inmate in the middle of the list
    QString visitor; // one of his visitors
};

Desk &desk()
{
    static Desk d = [] {
        Desk made;
        made.module = std::make_unique<TdtmVisit>();
        TdtmVisit &v = *made.module;
        v.qryCurrentlyVisiting->paramByName(QStringLiteral("FaciCode")).value = QStringLiteral("MAIN");
        v.qryCurrentlyVisiting->open();
        v.SetInmateFacility(*v.tblHoldmark, QStringLiteral("MAIN"));
        made.bookNo = v.dbJail->scalar(QStringLiteral("SELECT BOOKNO FROM HOLDMARK ORDER BY BOOKNO LIMIT 1 OFFSET 1000")).toString();
        made.visitor = v.dbJail
                           ->scalar(QStringLiteral("SELECT MIN(VVORNID) FROM HMVSTLOG WHERE BOOKNO = :B"),
                                    {{QStringLiteral("B"), made.bookNo}})
                           .toString();
        return made;
    }();
    return d;
}

// The details follow the inmate row on screen; the list's own cost is measured without them.
struct WithoutDetails {
    explicit WithoutDetails(plat::Dataset &ds) : m_ds(ds), m_saved(ds.afterScroll) { ds.afterScroll = nullptr; }
    ~WithoutDetails() { m_ds.afterScroll = m_saved; }
    plat::Dataset &m_ds;
    plat::Dataset::Event m_saved;
};

// ---------------------------------------------------------------- benchmarks

// The list closed and opened again, as the desk's every-minute refresh reads
// it: the values it finds unchanged are kept.
void BM_InmateList_Open(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.tblHoldmark);
    for (auto _ : state) {
        v.tblHoldmark->close();
        v.tblHoldmark->open();
    }
    state.counters["rows"] = v.tblHoldmark->recordCount();
}

// The list read with nothing of a read before to keep (as the desk's first read).
void BM_InmateList_FirstRead(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.tblHoldmark);
    plat::Connection *connection = v.tblHoldmark->connection();
    for (auto _ : state) {
        v.tblHoldmark->close();
        v.tblHoldmark->setConnection(connection);
        v.tblHoldmark->open();
    }
    state.counters["rows"] = v.tblHoldmark->recordCount();
}

void BM_InmateList_BareLoop(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.tblHoldmark);
    if (!v.tblHoldmark->isActive()) v.tblHoldmark->open();
    // The moment the list binds as it opens.
    size_t rows = 0;
    for (auto _ : state) rows = benchloop::bareLoop(*v.tblHoldmark);
    state.counters["rows"] = double(rows);
}

// The 60-second refresh: read again and come back to the same inmate.
void BM_InmateList_RefreshKeepingRow(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.tblHoldmark);
    if (!v.tblHoldmark->isActive()) v.tblHoldmark->open();
    v.tblHoldmark->locate(QStringLiteral("BOOKNO"), desk().bookNo);
    for (auto _ : state) RefreshDataSet(*v.tblHoldmark);
    if (v.tblHoldmark->fieldByName(QStringLiteral("BOOKNO")).asString() != desk().bookNo) state.SkipWithError("lost the current row");
}

// The list as the desk opens it: with the first inmate's visitors, restriction log and visit log following.
void BM_InmateList_OpenWithDetails(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    for (auto _ : state) {
        v.tblHoldmark->close();
        v.tblHoldmark->open();
    }
}

// The selected inmate's visitors as the inmate page shows them: all of them,
// not only those visiting (the currently-visiting page's filter).
void inmateVisitors(TdtmVisit &v)
{
    v.qryFilteredVisit->close();
    v.qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), QString());
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), desk().bookNo);
}

void BM_InmateVisitors_Open(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.qryFilteredVisit);
    for (auto _ : state) inmateVisitors(v);
    state.counters["rows"] = v.qryFilteredVisit->recordCount();
}

void BM_InmateVisitors_BareLoop(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.qryFilteredVisit);
    inmateVisitors(v);
    size_t rows = 0;
    for (auto _ : state) rows = benchloop::bareLoop(*v.qryFilteredVisit);
    state.counters["rows"] = double(rows);
}

void BM_VisitLog_Open(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    for (auto _ : state)
        ReopenAllWithParam({v.qryVSTLog}, QStringLiteral("BOOKNO;VVORNID"), QVariantList{desk().bookNo, desk().visitor});
    state.counters["rows"] = v.qryVSTLog->recordCount();
}

void BM_VisitLog_BareLoop(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    ReopenAllWithParam({v.qryVSTLog}, QStringLiteral("BOOKNO;VVORNID"), QVariantList{desk().bookNo, desk().visitor});
    size_t rows = 0;
    for (auto _ : state) rows = benchloop::bareLoop(*v.qryVSTLog);
    state.counters["rows"] = double(rows);
}

// Wall time: the work waits on the engine (a server, or the disk).
BENCHMARK(BM_InmateList_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InmateList_FirstRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InmateList_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InmateList_RefreshKeepingRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InmateList_OpenWithDetails)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InmateVisitors_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InmateVisitors_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VisitLog_Open)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VisitLog_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The check-in benchmarks' desk (CheckInBench.cpp), released while the application is up.
void ReleaseCheckInBench();

plat::Connection &benchJail() { return *desk().module->dbJail; }

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object, with what it sets up for every run.
    plat::Application app(argc, argv);
    const QString root = qEnvironmentVariable("PARLANE_BENCH_SITE");
    if (root.isEmpty()) {
        std::fprintf(stderr, "parlane-bench: set PARLANE_BENCH_SITE to the folder of a site made by parlane-benchsite\n");
        return 2;
    }
    RegisterServerFunctions();
    RegisterVisitationServerFunctions();
    RegisterFoundationErrors();
    BenchSystem system;
    system.folder = root + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);

    benchmark::Initialize(&argc, argv);
    benchsummary::Reporter reporter({
        {"Inmate list (2,000 inmates)", "BM_InmateList_Open", "BM_InmateList_BareLoop"},
        {"Inmate list, first read (nothing kept)", "BM_InmateList_FirstRead", "BM_InmateList_BareLoop"},
        {"Inmate list read again keeping the row", "BM_InmateList_RefreshKeepingRow", "BM_InmateList_BareLoop"},
        {"Per-inmate visitors", "BM_InmateVisitors_Open", "BM_InmateVisitors_BareLoop"},
        {"Per-visitor visit log", "BM_VisitLog_Open", "BM_VisitLog_BareLoop"},
        {"Check-in", "BM_CheckInAndOut", "BM_CheckInAndOut_BareLoop", "checkIn_ms"},
        {"Check-out", "BM_CheckInAndOut", "BM_CheckInAndOut_BareLoop", "checkOut_ms"},
        {"Search, partial last name", "BM_Search_PartialName", "BM_Search_PartialName_BareLoop"},
        {"Search, soundex last name", "BM_Search_Soundex", "BM_Search_Soundex_BareLoop"},
        {"Report, 10,000 visits to PDF", "BM_VisitLogReport_Pdf", "BM_VisitLogQtPdfWriter_Reference"},
        {"Roster by name (2,000 inmates) to PDF", "BM_RosterReport_Pdf", "BM_RosterQtPdfWriter_Reference"},
    });
    try {
        desk();
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    desk().module.reset();
    ReleaseCheckInBench();
    plat::System::setCurrent(nullptr);
    return reporter.failed() ? 1 : 0;
}
