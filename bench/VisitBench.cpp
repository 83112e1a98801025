// The desk's lists on the large site (parlane-benchsite) and its check-in
// (CheckInBench.cpp): opening the
// current-inmates list with its remaining visit time, re-reading it keeping the
// current row, opening one inmate's visitors and one visitor's log, and each
// of those statements read by a bare loop on the engine's own C interface, so
// that the dataset layer's overhead shows as a ratio.
//
//   PARLANE_BENCH_SITE=<root> parlane-bench [Google Benchmark options]

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/os/System.h"
#include "platform/ui/Application.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dmVisit.h"

#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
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

// ---------------------------------------------------------------- the bare loops

// The statement as the dataset sends it, and its parameter values in order.
struct Statement {
    QString sql;
    QVariantList values;
};

Statement statementOf(plat::Dataset &ds)
{
    QStringList names;
    Statement st;
    st.sql = plat::SqlText::toPositional(ds.finalSql(), &names);
    for (const QString &n : names) {
        const plat::Param *p = ds.params().find(n);
        st.values << (p ? p->value : QVariant());
    }
    return st;
}

// Every value of every row copied out into one buffer, as a lean client would keep them.
struct Copied {
    std::string bytes;
    std::vector<size_t> ends; // where each value ends; a null is an empty value
    size_t rows = 0;
    void add(const void *data, size_t size)
    {
        bytes.append(static_cast<const char *>(data), size);
        ends.push_back(bytes.size());
    }
};

size_t bareLoopSqlite(plat::Session &session, const Statement &st)
{
    sqlite3 *db = *static_cast<sqlite3 *const *>(session.database().driver()->handle().constData());
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = st.sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    for (int i = 0; i < st.values.size(); ++i) {
        const QVariant v = plat::Values::toDb(st.values.at(i), plat::Engine::SQLite);
        if (v.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else {
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(stmt);
    Copied out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 i = sqlite3_column_int64(stmt, c);
                out.add(&i, sizeof i);
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(stmt, c);
                out.add(&d, sizeof d);
                break;
            }
            case SQLITE_NULL: out.add(nullptr, 0); break;
            default: out.add(sqlite3_column_blob(stmt, c), size_t(sqlite3_column_bytes(stmt, c)));
            }
        }
        ++out.rows;
    }
    sqlite3_finalize(stmt);
    return out.rows;
}

size_t bareLoopPostgres(plat::Session &session, const Statement &st)
{
    PGconn *conn = *static_cast<PGconn *const *>(session.database().driver()->handle().constData());
    const QByteArray text = plat::SqlText::toNumbered(st.sql).toUtf8();
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    for (const QVariant &value : st.values) {
        const QVariant v = plat::Values::toDb(value, plat::Engine::PostgreSQL);
        data.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
        values.push_back(v.isNull() ? nullptr : data.back().constData());
    }
    PGresult *res = PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(res);
        PQclear(res);
        throw std::runtime_error(message);
    }
    const int columns = PQnfields(res), count = PQntuples(res);
    Copied out;
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns; ++c) out.add(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c)));
        ++out.rows;
    }
    PQclear(res);
    return out.rows;
}

size_t bareLoop(plat::Dataset &ds)
{
    plat::Session &session = ds.connection()->session();
    const Statement st = statementOf(ds);
    return session.engine() == plat::Engine::SQLite ? bareLoopSqlite(session, st) : bareLoopPostgres(session, st);
}

// ---------------------------------------------------------------- benchmarks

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

void BM_InmateList_BareLoop(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.tblHoldmark);
    if (!v.tblHoldmark->isActive()) v.tblHoldmark->open();
    // The moment the list binds as it opens.
    size_t rows = 0;
    for (auto _ : state) rows = bareLoop(*v.tblHoldmark);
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

void BM_InmateVisitors_Open(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.qryFilteredVisit);
    for (auto _ : state) ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), desk().bookNo);
    state.counters["rows"] = v.qryFilteredVisit->recordCount();
}

void BM_InmateVisitors_BareLoop(benchmark::State &state)
{
    TdtmVisit &v = *desk().module;
    WithoutDetails quiet(*v.qryFilteredVisit);
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), desk().bookNo);
    size_t rows = 0;
    for (auto _ : state) rows = bareLoop(*v.qryFilteredVisit);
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
    for (auto _ : state) rows = bareLoop(*v.qryVSTLog);
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_InmateList_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InmateList_BareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InmateList_RefreshKeepingRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InmateList_OpenWithDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InmateVisitors_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InmateVisitors_BareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitLog_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitLog_BareLoop)->Unit(benchmark::kMillisecond);

} // namespace

// The check-in benchmarks' desk (CheckInBench.cpp), released while the application is up.
void ReleaseCheckInBench();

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
    try {
        desk();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    desk().module.reset();
    ReleaseCheckInBench();
    plat::System::setCurrent(nullptr);
    return 0;
}
