// Searches over the large site's visitor lists and the person index, as a
// search frame runs them: a partial last name and a soundex last name through
// the filter list and the dataset layer (results limit 1000), each beside the
// same statement with the same bound values read by a bare engine loop.

#include "bench/BareLoop.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utFilter.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Search {
    std::unique_ptr<TQvMSQuery> query;
    TFilterList list;
    TStringFilter *name = nullptr;
    QString lastName; // a visitor's last name from the middle of the lists
};

// Made once and kept to the end of the run.
Search &search()
{
    static Search *s = [] {
        auto *made = new Search;
        plat::Connection &db = benchJail();
        made->query.reset(newQuery(nullptr, "qrySearch", &db,
                                  QStringLiteral("SELECT V.VISITNO, V.INM_BOOKNO, V.VVORNID, M.LNAME, M.FNAME, M.DOB\n"
                                                 "FROM HMVISIT V JOIN MNI M ON M.VORNID = V.VVORNID\n"
                                                 "WHERE\n"
                                                 "1 = 1\n"
                                                 "ORDER BY M.LNAME, M.FNAME, V.VISITNO")));
        made->list.SetDataSet(made->query.get());
        made->name = made->list.Add(std::make_unique<TStringFilter>(QStringLiteral("M.LNAME"), QString()));
        made->name->SetEnabled(true);
        QSqlQuery q = db.session().exec(QStringLiteral("SELECT M.LNAME FROM HMVISIT V JOIN MNI M ON M.VORNID = V.VVORNID "
                                                       "ORDER BY V.VISITNO LIMIT 1 OFFSET 30000"));
        if (!q.next()) throw std::runtime_error("the large site has no visitor lists");
        made->lastName = q.value(0).toString().trimmed();
        return made;
    }();
    return *s;
}

void partial(Search &s)
{
    s.name->ExactMatch = false;
    s.name->SetUseSoundex(false);
    s.name->SetFieldString(s.lastName.left(3));
}

void soundex(Search &s)
{
    s.name->ExactMatch = true;
    s.name->SetUseSoundex(true);
    s.name->SetFieldString(s.lastName);
}

void run(benchmark::State &state, void (*criteria)(Search &))
{
    Search &s = search();
    criteria(s);
    for (auto _ : state) s.list.ApplyFilter();
    state.counters["rows"] = s.query->recordCount();
}

void bare(benchmark::State &state, void (*criteria)(Search &))
{
    Search &s = search();
    criteria(s);
    s.list.ApplyFilter(); // the statement and values as the filter list binds them
    size_t rows = 0;
    for (auto _ : state) rows = benchloop::bareLoop(*s.query);
    state.counters["rows"] = double(rows);
}

void BM_Search_PartialName(benchmark::State &state) { run(state, partial); }
void BM_Search_PartialName_BareLoop(benchmark::State &state) { bare(state, partial); }
void BM_Search_Soundex(benchmark::State &state) { run(state, soundex); }
void BM_Search_Soundex_BareLoop(benchmark::State &state) { bare(state, soundex); }

BENCHMARK(BM_Search_PartialName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Search_PartialName_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Search_Soundex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Search_Soundex_BareLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
