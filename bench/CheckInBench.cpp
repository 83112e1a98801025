// Check-in and check-out on the large site: one visitor checked in and out
// again per iteration (the site does not drift), as the desk's data module
// does it (booth choice, counts, the transaction with the booth's room counted
// again, the visiting mark, the transaction-log rows, the visit log read
// again), and beside it a bare loop on the engine's own C interface that runs
// the check's reads (booths, room, open visits) and the same writes in the
// same two transactions. The record lock of the visitor row, the scheduled
// visits and the visit log read again are the desk's alone.

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Session.h"
#include "platform/db/SqlText.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"
#include "visitation/dmVisit.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The visitor checked in and out: allowed, of an inmate in no booth.
struct Visitor {
    // key is the visitor row's own key in HMVISIT, bookNo the inmate's booking, visitorNo and
    // inmateNo the VORNID of each person. The booth is chosen by a query of its own, after the
    // visitor.
    QString key, bookNo, visitorNo, inmateNo, booth;
};

// What both benchmarks share: the data module, the visitor it stands on, and the state of that
// visitor's rows before the first check-in. As both use the same visitor and the same way of
// putting the rows back, their times can be set against each other.
struct CheckInDesk {
    std::unique_ptr<TdtmVisit> module;
    Visitor visitor;
    // What the site held before: every iteration puts it back.
    QStringList visitKeys, logKeys;
    // Kept as variants, just as they were read, and bound again as they are in putSiteBack.
    QVariant active, completed;
};

// The holder stands apart from checkInDesk so that ReleaseCheckInBench can empty it without first
// building a desk that no benchmark asked for.
std::unique_ptr<CheckInDesk> &checkInDeskMade()
{
    static std::unique_ptr<CheckInDesk> made;
    return made;
}

// Builds the desk at the first call and returns the same one afterwards, so the benchmark that
// runs second finds it ready.
CheckInDesk &checkInDesk()
{
    std::unique_ptr<CheckInDesk> &d = checkInDeskMade();
    if (d) return *d;
    // The holder is filled only after the lambda has returned. If a check in it throws, the holder
    // stays empty and the next call starts over.
    d = std::make_unique<CheckInDesk>([] {
        CheckInDesk made;
        made.module = std::make_unique<TdtmVisit>();
        TdtmVisit &v = *made.module;
        // The module gets the login and the facility that the queries below and the bare loop's
        // statements also use.
        v.xsPXLoginName = QStringLiteral("CMORGAN");
        v.xsFACICODE = QStringLiteral("MAIN");
        QSqlQuery faci = v.dbJail->exec(QStringLiteral("SELECT FACILITYDESC, UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'"));
        // The facility's key is needed to find its booths, both here and in the bare check-in.
        if (!faci.next()) throw std::runtime_error("the large site has no facility MAIN");
        v.xsFACIDESC = faci.value(0).toString();
        v.xsFACIUKey = faci.value(1).toString();
        // Takes the 501st fitting row in the order of booking and key. An inmate of the large site
        // has at most 30 list rows, so skipping 500 passes over at least 16 inmates. UNIQUEKEY
        // settles the order within a booking, so the same site gives the same visitor at each run.
        QSqlQuery q = v.dbJail->exec(
            QStringLiteral("SELECT V.UNIQUEKEY, V.INM_BOOKNO, V.VVORNID, V.INM_VORNID FROM HMVISIT V "
                           "JOIN HOLDMARK H ON H.BOOKNO = V.INM_BOOKNO WHERE H.FACICODE = 'MAIN' AND V.STATUS = 1 AND V.ACTIVE = 0 "
                           "AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L WHERE L.BOOKNO = V.INM_BOOKNO AND L.COMPLETED = 0) "
                           "ORDER BY V.INM_BOOKNO, V.UNIQUEKEY LIMIT 1 OFFSET 500"));
        // Also reached when rows fit but there are no more than 500 of them.
        if (!q.next()) throw std::runtime_error("the large site has no allowed visitor of an inmate in no booth");
        // The booth stays empty here and is filled from the next query.
        made.visitor = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
        // The booth: the first one that takes another inmate now.
        QSqlQuery b = v.dbJail->exec(QStringLiteral("SELECT B.BoothName FROM CfgBooths B WHERE B.CfgFaciFKey = :F AND "
                                                    "(SELECT COUNT(*) FROM HMVSTLOG L WHERE L.FACICODE = 'MAIN' AND L.BOOTH = B.BoothName "
                                                    "AND L.COMPLETED = 0) < B.MaxVisitors AND (B.MultipleInmates = 1 OR NOT EXISTS "
                                                    "(SELECT 1 FROM HMVSTLOG O WHERE O.FACICODE = 'MAIN' AND O.BOOTH = B.BoothName "
                                                    "AND O.COMPLETED = 0)) ORDER BY B.BoothName"),
                                     {{QStringLiteral("F"), v.xsFACIUKey}});
        // A booth must pass both tests. With MaxVisitors 2 and one open visit there is room, 1 <
        // 2, but the booth counts only if MultipleInmates is 1; with no open visit the second test
        // passes in any case.
        if (!b.next()) throw std::runtime_error("every booth of the large site is full");
        made.visitor.booth = b.value(0).toString();
        // A copy for the handler to keep: made is local to this lambda, while the handler lives on
        // in the module.
        const QString booth = made.visitor.booth;
        // The handlers answer at once in place of dialogs, so no time of a user is measured: the
        // booth found above is chosen, scheduled visits are passed over, and the time offered is
        // taken as it is.
        v.CheckInDialogs.SelectBooth = [booth](plat::Dataset &, QString &name) {
            name = booth;
            return true;
        };
        v.CheckInDialogs.SelectScheduledVisit = [](plat::Dataset &) {};
        v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &now) { return now; };
        // One list for the three reads below; the first two use B and V, the last one K.
        const plat::ParamList keys{{QStringLiteral("B"), made.visitor.bookNo}, {QStringLiteral("V"), made.visitor.visitorNo},
                                   {QStringLiteral("K"), made.visitor.key}};
        // The visits this visitor already has with this inmate. The keys have to be noted before
        // the first check-in, since putSiteBack deletes whatever is not among them.
        for (QSqlQuery k = v.dbJail->exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V"), keys); k.next();)
            made.visitKeys << k.value(0).toString();
        // The log rows are found the other way round: KEY1 holds the visitor and KEY2 the booking,
        // as the bare loop writes them too.
        for (QSqlQuery k = v.dbJail->exec(QStringLiteral("SELECT UNIQUEKEY FROM JAILTRANSLOG WHERE KEY1 = :V AND KEY2 = :B"), keys); k.next();)
            made.logKeys << k.value(0).toString();
        // The two columns a check-in and a check-out change on the visitor row.
        QSqlQuery row = v.dbJail->exec(QStringLiteral("SELECT ACTIVE, COMPLETED FROM HMVISIT WHERE UNIQUEKEY = :K"), keys);
        if (!row.next()) throw std::runtime_error("the visitor row is gone");
        made.active = row.value(0);
        made.completed = row.value(1);
        v.qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), QString());
        // The list is opened for this booking and then placed on the visitor's row.
        // UpdateVisitorLog is given no visitor, only a status and a booth, so the module has to
        // stand on the right one beforehand.
        ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), made.visitor.bookNo);
        if (!v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), made.visitor.key)) throw std::runtime_error("the visitor is not listed");
        return made;
    }());
    return *d;
}

// The visits and log rows an iteration added go, and the visitor row is as
// it was: every iteration finds the same site (not one visitor with
// thousands of visits).
void putSiteBack(CheckInDesk &d)
{
    plat::Connection &db = *d.module->dbJail;
    const plat::ParamList keys{{QStringLiteral("B"), d.visitor.bookNo}, {QStringLiteral("V"), d.visitor.visitorNo},
                               {QStringLiteral("K"), d.visitor.key}};
    // The deletes and the update are committed together, so the next iteration does not start from
    // a site put back by half.
    plat::Transaction t(db);
    // Compares by key instead of deleting the newest row, so it holds however many rows were
    // added. With 17 visits noted and one check-in since, 18 are read and one is deleted.
    for (QSqlQuery k = db.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V"), keys); k.next();)
        if (!d.visitKeys.contains(k.value(0).toString()))
            db.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE UNIQUEKEY = :L"), {{QStringLiteral("L"), k.value(0)}});
    // The same for the log, which gains a row at the check-in and another at the check-out.
    for (QSqlQuery k = db.exec(QStringLiteral("SELECT UNIQUEKEY FROM JAILTRANSLOG WHERE KEY1 = :V AND KEY2 = :B"), keys); k.next();)
        if (!d.logKeys.contains(k.value(0).toString()))
            db.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE UNIQUEKEY = :L"), {{QStringLiteral("L"), k.value(0)}});
    // Puts back the values noted at the start, not fixed ones, whichever of the two benchmarks
    // changed them.
    db.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = :A, COMPLETED = :C WHERE UNIQUEKEY = :K"),
            {{QStringLiteral("A"), d.active}, {QStringLiteral("C"), d.completed}, {QStringLiteral("K"), d.visitor.key}});
    t.commit();
}

// ---------------------------------------------------------------- the bare loop

// One statement with its values bound, run on the engine's own interface; the
// rows of a read are stepped through and their first value kept.
class BareSession {
public:
    // The engine is looked up once, as it decides the path of each statement.
    explicit BareSession(plat::Session &session) : m_session(session), m_sqlite(session.engine() == plat::Engine::SQLite) {}

    // Takes the desk's named parameters, puts the values in the order of the placeholders and
    // hands them to the engine as text. Returns the first column as text, or an empty string when
    // there is nothing to read; a failure throws.
    QString exec(const QString &namedSql, const plat::ParamList &params)
    {
        QStringList names;
        const QString sql = plat::SqlText::toPositional(namedSql, &names);
        std::vector<QByteArray> data;
        // Kept beside the bytes because a null and an empty text both have no bytes, yet must
        // reach the database as different values.
        std::vector<bool> nulls;
        for (const QString &n : names) {
            // A name that is not in params stays null and is bound as NULL, without an error. Case
            // is ignored, and if a name were listed twice the last value would count.
            QVariant value;
            for (const plat::Param &p : params)
                if (p.name.compare(n, Qt::CaseInsensitive) == 0) value = p.value;
            const QVariant v = plat::Values::toDb(value, m_session.engine());
            nulls.push_back(v.isNull());
            data.push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
        }
        return m_sqlite ? sqlite(sql, data, nulls) : postgres(sql, data, nulls);
    }

private:
    QString sqlite(const QString &sql, const std::vector<QByteArray> &data, const std::vector<bool> &nulls)
    {
        // The driver hands out its handle in a variant that holds the pointer, so constData is the
        // address of a sqlite3 pointer and is read through once.
        sqlite3 *db = *static_cast<sqlite3 *const *>(m_session.database().driver()->handle().constData());
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        // Prepared anew at each call and finalized below. A failed prepare leaves no statement
        // behind, so there is nothing to free before the throw.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        for (size_t i = 0; i < data.size(); ++i) {
            // SQLite numbers its parameters from 1, the vectors from 0. SQLITE_TRANSIENT makes
            // SQLite take its own copy of the text.
            if (nulls[i]) sqlite3_bind_null(stmt, int(i) + 1);
            else sqlite3_bind_text(stmt, int(i) + 1, data[i].constData(), int(data[i].size()), SQLITE_TRANSIENT);
        }
        QString first;
        int rc;
        // All rows are stepped through, so the whole read is paid for. What is kept is the first
        // value that is not empty: a null in the first row leaves the place to a later row. A
        // count arrives as text, 3 as "3".
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (first.isEmpty() && sqlite3_column_count(stmt) > 0)
                first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        // Finalized before the code is looked at, so the statement is freed when a step failed
        // too. Any ending but SQLITE_DONE, such as a busy database, is thrown.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        return first;
    }
    QString postgres(const QString &sql, const std::vector<QByteArray> &data, const std::vector<bool> &nulls)
    {
        PGconn *conn = *static_cast<PGconn *const *>(m_session.database().driver()->handle().constData());
        const QByteArray text = plat::SqlText::toNumbered(sql).toUtf8();
        std::vector<const char *> values;
        // These pointers lead into data, which the caller holds until the call is over. A null
        // pointer means NULL to libpq, while an empty text has a pointer of its own.
        for (size_t i = 0; i < data.size(); ++i) values.push_back(nulls[i] ? nullptr : data[i].constData());
        // No types are given, so the server works them out from the statement. Parameters and
        // results travel as text, which is why no lengths are needed either.
        PGresult *res = PQexecParams(conn, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(res);
        // A SELECT ends with tuples, and BEGIN, COMMIT and the writes end with a plain command
        // status; both are good.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // The message belongs to the result and must be copied before PQclear frees it.
            const std::string message = PQresultErrorMessage(res);
            PQclear(res);
            throw std::runtime_error(message);
        }
        // Only the first row is looked at, but libpq has already fetched all of them. The value is
        // copied into the string before the result is freed.
        const QString first = status == PGRES_TUPLES_OK && PQntuples(res) > 0 ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
        PQclear(res);
        return first;
    }

    // Held by reference, so the session must outlive this object.
    plat::Session &m_session;
    bool m_sqlite;
};

// The keys with more values.
plat::ParamList with(plat::ParamList keys, const plat::ParamList &more)
{
    // The list came by value, so the caller's keys stay unchanged and can serve the next statement
    // as well.
    for (const plat::Param &p : more) keys.set(p.name, p.value);
    return keys;
}

// A transaction; on SQLite with the write lock of the jail file alone, as
// the desk takes it, so that a commit of that file alone syncs only it.
void begin(BareSession &s, bool sqlite)
{
    // On SQLite a plain BEGIN takes no lock yet.
    s.exec(QStringLiteral("BEGIN"), {});
    // Matches no row, but as a write it takes the lock at once, before the room is counted.
    // Without it another writer could come in between the count and the insert.
    if (sqlite) s.exec(QStringLiteral("DELETE FROM main.HMVISIT WHERE 0"), {});
}

// The check-in's reads and writes: the booths offered, the room of the chosen
// one and the visitor's open visits, then in one transaction the room counted
// again, the visit, the visiting mark, the waiting rows and the log row.
void bareCheckIn(BareSession &s, const Visitor &v, const QString &faciKey, bool sqlite)
{
    // Read once, so the visit's time in and the stamp of the log row are the same moment.
    const QDateTime now = plat::Clock::current().now();
    // F is the facility's id as the visit log has it, U its key as the booths refer to it. The
    // statements below each use a part of this list.
    const plat::ParamList keys{{QStringLiteral("F"), QStringLiteral("MAIN")}, {QStringLiteral("U"), faciKey},
                               {QStringLiteral("B"), v.bookNo},            {QStringLiteral("V"), v.visitorNo},
                               {QStringLiteral("N"), v.booth},             {QStringLiteral("K"), v.key}};
    // Offers no booth at all if the inmate already sits in one. The answer is dropped, here and in
    // the two counts after it: the booth is settled beforehand, and the reads are run for their
    // cost.
    s.exec(QStringLiteral("SELECT B.BoothName FROM CfgBooths B WHERE B.CfgFaciFKey = :U AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L "
                          "WHERE L.BOOKNO = :B AND L.FACICODE = :F AND L.COMPLETED = 0 AND L.BOOTH IS NOT NULL) ORDER BY BoothName"),
           keys);
    s.exec(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE FACICODE = :F AND BOOTH = :N AND COMPLETED = 0"), keys);
    s.exec(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND COMPLETED = 0"), keys);
    begin(s, sqlite);
    // PostgreSQL gets its lock here, on the booth's row: a second check-in that locks the same
    // booth waits until this one commits. SQLite already holds its write lock from begin.
    if (!sqlite) s.exec(QStringLiteral("SELECT UniqueKey FROM CfgBooths WHERE CfgFaciFKey = :U AND BoothName = :N FOR UPDATE"), keys);
    // Has to come after the lock, since the count made before the transaction may be out of date
    // by now.
    s.exec(QStringLiteral("SELECT MaxVisitors, (SELECT COUNT(*) FROM HMVSTLOG L WHERE L.FACICODE = :F AND L.BOOTH = :N AND L.COMPLETED = 0) "
                          "FROM CfgBooths WHERE CfgFaciFKey = :U AND BoothName = :N"),
           keys);
    // T fills both the log entry time and the time in. COMPLETED 0 is what the counts above take
    // for an open visit, and what bareCheckOut looks for.
    s.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, VORNID, VVORNID, BOOTH, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, "
                          "COMPLETED, ACTIVE, FACICODE) VALUES (:L, :B, :I, :V, :N, :D, :T, :T, 0, 1, :F)"),
           with(keys, {{QStringLiteral("L"), GetUniqueID()},
                                  {QStringLiteral("I"), v.inmateNo},
                                  {QStringLiteral("D"), QDateTime(now.date(), QTime(0, 0))},
                                  {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), now.time())}}));
    // Marks the visitor row as visiting; bareCheckOut turns both columns round again.
    s.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1, COMPLETED = 0 WHERE UNIQUEKEY = :K"), keys);
    s.exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE HMVisitFKey = :K"), keys);
    // Inserted in the same transaction as the visit, so neither is stored without the other. Its
    // KEY1 and KEY2 are what putSiteBack finds it by.
    s.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (KEY1, KEY2, KEY3, EVENT, EVENT_TABLE, EVENT_STAMP, USER_ID, NOTE1, NOTE2, UNIQUEKEY) "
                          "VALUES (:V, :B, :I, 8, 'HMVISIT', :S, 'CMORGAN', 'Parlane Module', 'Check In Visitor', :L)"),
           with(keys, {{QStringLiteral("I"), v.inmateNo}, {QStringLiteral("S"), now}, {QStringLiteral("L"), GetUniqueID()}}));
    s.exec(QStringLiteral("COMMIT"), {});
}

// The check-out: the open visit read, then in one transaction closed with the
// visiting mark and the log row.
void bareCheckOut(BareSession &s, const Visitor &v, bool sqlite)
{
    const QDateTime now = plat::Clock::current().now();
    const plat::ParamList keys{{QStringLiteral("B"), v.bookNo}, {QStringLiteral("V"), v.visitorNo}, {QStringLiteral("K"), v.key}};
    // exec returns the key from the first row, so the sort order decides: with several open visits
    // the earliest is closed.
    const QString open = s.exec(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :V AND COMPLETED = 0 "
                                               "AND TIMEOUT IS NULL ORDER BY LOGENTRYDATE, LOGENTRYTIME, UNIQUEKEY"),
                                keys);
    begin(s, sqlite);
    // COMPLETED = 0 is asked again inside the transaction, so a visit closed since the read is not
    // written over. The total time is a fixed text here; the bare loop does not work out a
    // duration.
    s.exec(QStringLiteral("UPDATE HMVSTLOG SET DATE = :D, TIMEOUT = :T, COMPLETED = 1, ACTIVE = 0, TOTALTIME = '00:00:00' "
                          "WHERE UNIQUEKEY = :L AND COMPLETED = 0"),
           {{QStringLiteral("D"), QDateTime(now.date(), QTime(0, 0))},
            {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), now.time())},
            {QStringLiteral("L"), open}});
    s.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0, COMPLETED = 1 WHERE UNIQUEKEY = :K"), keys);
    // Like the check-in's row but with event 7 and without KEY3.
    s.exec(QStringLiteral("INSERT INTO JAILTRANSLOG (KEY1, KEY2, EVENT, EVENT_TABLE, EVENT_STAMP, USER_ID, NOTE1, NOTE2, UNIQUEKEY) "
                          "VALUES (:V, :B, 7, 'HMVISIT', :S, 'CMORGAN', 'Parlane Module', 'Check Out Visitor', :L)"),
           with(keys, {{QStringLiteral("S"), now}, {QStringLiteral("L"), GetUniqueID()}}));
    s.exec(QStringLiteral("COMMIT"), {});
}

// ---------------------------------------------------------------- benchmarks

void BM_CheckInAndOut(benchmark::State &state)
{
    // Fetched before the loop, so that building the desk is not part of the measured time.
    CheckInDesk &d = checkInDesk();
    TdtmVisit &v = *d.module;
    QElapsedTimer timer;
    // Summed up separately, because the benchmark's own time covers check-in and check-out
    // together.
    qint64 checkInNs = 0, checkOutNs = 0;
    for (auto _ : state) {
        QString booth;
        timer.start();
        // Anything but success ends the run. SkipWithError does not leave the loop by itself, so
        // the break is needed after it.
        if (v.UpdateVisitorLog(QStringLiteral("VISITING"), booth) != svrSuccess) {
            state.SkipWithError("the check-in was refused");
            break;
        }
        checkInNs += timer.nsecsElapsed();
        // The timer starts again, so the check-out is counted from zero.
        timer.start();
        if (v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth) != svrSuccess) {
            state.SkipWithError("the check-out was refused");
            break;
        }
        checkOutNs += timer.nsecsElapsed();
        // Putting the rows back is the benchmark's own work and stays out of the measured time.
        state.PauseTiming();
        putSiteBack(d);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // Guards the division when no iteration was run.
    if (n > 0) {
        // The mean of an iteration in milliseconds: 25,000,000 ns over 10 iterations give 2.5. The
        // bare loop uses the same counter names, as the summary looks up one name in both
        // benchmarks to form the ratio.
        state.counters["checkIn_ms"] = double(checkInNs) / n / 1e6;
        state.counters["checkOut_ms"] = double(checkOutNs) / n / 1e6;
    }
}

// Runs on the connection of the desk's own module, with the same visitor and booth, so both sides
// meet the same data and the same session.
void BM_CheckInAndOut_BareLoop(benchmark::State &state)
{
    CheckInDesk &d = checkInDesk();
    TdtmVisit &v = *d.module;
    plat::Session &session = v.dbJail->session();
    // Decides which lock the transactions take, see begin and bareCheckIn.
    const bool sqlite = session.engine() == plat::Engine::SQLite;
    BareSession bare(session);
    QElapsedTimer timer;
    qint64 checkInNs = 0, checkOutNs = 0;
    for (auto _ : state) {
        timer.start();
        // No result is tested here: a statement that fails throws out of BareSession.
        bareCheckIn(bare, d.visitor, v.xsFACIUKey, sqlite);
        checkInNs += timer.nsecsElapsed();
        timer.start();
        bareCheckOut(bare, d.visitor, sqlite);
        checkOutNs += timer.nsecsElapsed();
        state.PauseTiming();
        // The same clean-up as for the desk, as the bare loop writes to the same tables.
        putSiteBack(d);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    if (n > 0) {
        state.counters["checkIn_ms"] = double(checkInNs) / n / 1e6;
        state.counters["checkOut_ms"] = double(checkOutNs) / n / 1e6;
    }
}

// Measured by the wall clock, because a database server's work and the waiting for it do not show
// in this process's CPU time. The summary table reads the real time too.
BENCHMARK(BM_CheckInAndOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckInAndOut_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Released before the application object goes (parlane-bench's main).
void ReleaseCheckInBench() { checkInDeskMade().reset(); }
