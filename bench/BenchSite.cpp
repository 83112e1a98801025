// Makes the large site the benchmarks read: the demo site's configuration,
// logins and persons, then one facility with 2,000 current inmates, 60,000
// visitor-list rows and 1,000,000 visits of the last two years, 20 of them
// open this morning. The same rows every time (keys aside).
//
//   parlane-benchsite <root> [--postgres "<connection string>"]

#include "database/mksite/DemoRows.h"
#include "database/mksite/Site.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Value.h"
#include "platform/os/Clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Fills a site through a list of steps handed to createSite: the demo steps that do not make
// bookings or visits, then largeDesk as the last one. largeDesk reads the persons, cells and
// booths those steps left, and stops with an error when there are too few. It then writes three
// tables in order of reference: bookings, each inmate's visitor list, and the visits, which draw
// on that list. One seeded dice runs through all of it, so adding, dropping or moving a roll
// changes every row made after it.
constexpr int kInmates = 2000;
// 30 rows for each of 2,000 inmates make the 60,000 list rows. It is also the least number of
// persons needed beyond the inmates.
constexpr int kVisitorsPerInmate = 30;
// 500 visits for each of 2,000 inmates make the 1,000,000 log rows. The step's title in main
// spells these totals out, so it has to change with the constants.
constexpr int kVisitsPerInmate = 500;
constexpr int kHistoryDays = 730;
// The first 20 inmates each have one open visit: their first visit row, made with the first
// visitor of their list.
constexpr int kOpenVisits = 20;

struct Person {
    QString vornid, last, first, middle;
};

// Dates and times go into separate columns: a date is stored as its midnight, a time of day on the
// fixed day that timeOnlyDay gives.
QDateTime dayOf(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
QDateTime timeOf(const QTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t); }

void largeDesk(parlane::OpenSite &site)
{
    plat::Session &s = *site.session;
    parlane::Dice dice(20240901);
    const QDateTime clock = plat::Clock::current().now();
    // The seconds are dropped, so the times derived from now fall on whole minutes.
    const QDateTime now(clock.date(), QTime(clock.time().hour(), clock.time().minute()));
    const QDate today = now.date();
    QElapsedTimer timer;
    timer.start();

    // Sorted by VORNID, so the split is the same at each run: the first 2,000 persons become
    // inmates, the rest are the pool of visitors.
    QList<Person> persons;
    {
        // The block lets go of the query before the next statement runs on the session.
        QSqlQuery q = s.exec(QStringLiteral("SELECT VORNID, LNAME, FNAME, MNAME FROM MNI ORDER BY VORNID"));
        while (q.next()) persons.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    // The pool must hold at least 30 persons, or the loop that draws 30 different visitors would
    // not end. With exactly 2,030 persons each inmate gets the whole pool.
    if (persons.size() < kInmates + kVisitorsPerInmate) throw parlane::SiteError(QStringLiteral("The large site needs the demo persons."));
    QList<QPair<qlonglong, QString>> cells;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT CELLKEY, CELLNO FROM CfgCell WHERE FACILITYID = 'MAIN' ORDER BY CELLKEY"));
        while (q.next()) cells.append({q.value(0).toLongLong(), q.value(1).toString()});
    }
    QStringList booths;
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT B.BoothName FROM CfgBooths B JOIN CFGFACI F ON F.UNIQUEKEY = B.CfgFaciFKey "
                                            "WHERE F.FACILITYID = 'MAIN' ORDER BY B.BoothName"));
        while (q.next()) booths << q.value(0).toString();
    }
    // Cells and booths are dealt out below with a remainder by their count, which must not be
    // zero.
    if (cells.isEmpty() || booths.isEmpty()) throw parlane::SiteError(QStringLiteral("The large site needs the demo jail configuration."));
    const QStringList relationships = {QStringLiteral("MOTHER"), QStringLiteral("FATHER"), QStringLiteral("SPOUSE"),
                                       QStringLiteral("FRIEND"), QStringLiteral("SISTER"), QStringLiteral("BROTHER")};
    for (const auto &[id, minutes] : {qMakePair(QStringLiteral("VisitMinutesPerDay"), 60), qMakePair(QStringLiteral("VisitMinutesPerWeek"), 180)})
        s.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('PARLANE', ?, ?, ?)"),
               {id, QString::number(minutes), GetUniqueID()});

    struct Inmate {
        QString bookNo;
        // Points into persons, so that list must not be changed or go away while the inmates are
        // in use.
        const Person *person;
        QPair<qlonglong, QString> cell;
        QList<int> visitors; // person indexes
    };
    QList<Inmate> inmates;
    parlane::BatchInsert holdmark(s, QStringLiteral("HOLDMARK"),
                                  {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME"),
                                   QStringLiteral("MNAME"), QStringLiteral("FACICODE"), QStringLiteral("FACILITY"),
                                   QStringLiteral("CELLKEY"), QStringLiteral("CELLNO"), QStringLiteral("ADULT"),
                                   QStringLiteral("JUVENILE"), QStringLiteral("ALLOWVISIT"), QStringLiteral("NAMERELEAS"),
                                   QStringLiteral("SUICIDEW"), QStringLiteral("BOOKDATE"), QStringLiteral("UNIQUEKEY")});
    for (int i = 0; i < kInmates; ++i) {
        // The number is the year's last two digits and a running number from 1: in 2024 the first
        // inmate is LCSO24BMN000001. Cells are dealt in turn, so with 100 cells the inmates 0, 100
        // and 200 share the first one.
        Inmate in{QStringLiteral("LCSO%1BMN%2").arg(today.year() % 100, 2, 10, QChar(u'0')).arg(i + 1, 6, 10, QChar(u'0')),
                  &persons.at(i), cells.at(i % cells.size()), {}};
        // A person is on one inmate's list once.
        while (in.visitors.size() < kVisitorsPerInmate) {
            // Drawn from index 2,000 upwards, so no inmate stands on a visitor list.
            const int person = kInmates + dice.below(int(persons.size()) - kInmates);
            if (!in.visitors.contains(person)) in.visitors << person;
        }
        // The values in braces are worked out from left to right, so the order of the columns is
        // also the order of the rolls. The booking date lies 1 to 730 days back.
        holdmark.add({in.bookNo, in.person->vornid, in.person->last, in.person->first, in.person->middle, QStringLiteral("MAIN"),
                      QStringLiteral("Main Jail"), in.cell.first, in.cell.second, 1, 0, 1, 0, dice.chance(3) ? 1 : 0,
                      dayOf(today.addDays(-(1 + dice.below(kHistoryDays)))), GetUniqueID()});
        inmates.append(in);
    }
    // The bookings are flushed before the first list row that carries their book numbers.
    holdmark.flush();

    parlane::BatchInsert visitors(s, QStringLiteral("HMVISIT"),
                                  {QStringLiteral("INM_BOOKNO"), QStringLiteral("INM_VORNID"), QStringLiteral("VVORNID"),
                                   QStringLiteral("LNAME"), QStringLiteral("FNAME"), QStringLiteral("MNAME"),
                                   QStringLiteral("RELATIONSHIP"), QStringLiteral("DATE"), QStringLiteral("TIME"),
                                   QStringLiteral("STATUS"), QStringLiteral("ALLOWED"), QStringLiteral("ACTIVE"),
                                   QStringLiteral("FACICODE"), QStringLiteral("FACILITY"), QStringLiteral("CELLKEY"),
                                   QStringLiteral("CELLASSIGN"), QStringLiteral("USERNAME"), QStringLiteral("UNIQUEKEY")});
    for (int i = 0; i < inmates.size(); ++i) {
        const Inmate &in = inmates.at(i);
        for (int v = 0; v < in.visitors.size(); ++v) {
            const Person &p = persons.at(in.visitors.at(v));
            // The second roll is made only when the first one fails, and chooses between 0 and 2.
            // ALLOWED below is 1 for status 1 alone.
            const int status = dice.chance(95) ? 1 : dice.chance(60) ? 0 : 2;
            // Names are cut to 15 characters here and in the visit log, while the booking keeps
            // them whole. ACTIVE is set on the first list row of the first 20 inmates, the same
            // row their open visit takes its visitor from; the two conditions must change
            // together.
            visitors.add({in.bookNo, in.person->vornid, p.vornid, p.last.left(15), p.first.left(15), p.middle.left(15),
                          dice.pick(relationships), dayOf(today.addDays(-dice.below(kHistoryDays))), timeOf(QTime(10, 0)), status,
                          status == 1 ? 1 : 0, i < kOpenVisits && v == 0 ? 1 : 0, QStringLiteral("MAIN"), QStringLiteral("Main Jail"),
                          in.cell.first, in.cell.second, QStringLiteral("CMORGAN"), GetUniqueID()});
        }
    }
    visitors.flush();
    std::printf("  inmates and visitor lists: %lld ms\n", timer.elapsed());
    std::fflush(stdout);

    parlane::BatchInsert visits(s, QStringLiteral("HMVSTLOG"),
                                {QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("VVORNID"), QStringLiteral("VLNAME"),
                                 QStringLiteral("VFNAME"), QStringLiteral("DATE"), QStringLiteral("LOGENTRYDATE"),
                                 QStringLiteral("LOGENTRYTIME"), QStringLiteral("TIMEIN"), QStringLiteral("TIMEOUT"),
                                 QStringLiteral("TOTALTIME"), QStringLiteral("BOOTH"), QStringLiteral("ACTIVE"),
                                 QStringLiteral("COMPLETED"), QStringLiteral("FACICODE"), QStringLiteral("UNIQUEKEY")});
    // A null that still has the date type, for the columns an open visit has not filled yet.
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    for (int i = 0; i < inmates.size(); ++i) {
        const Inmate &in = inmates.at(i);
        for (int n = 0; n < kVisitsPerInmate; ++n) {
            const bool open = i < kOpenVisits && n == 0;
            // An open visit takes visitor 0 without a roll, to match the list row marked active
            // above.
            const Person &p = persons.at(in.visitors.at(open ? 0 : dice.below(kVisitorsPerInmate)));
            const QDate day = open ? today : today.addDays(-(1 + dice.below(kHistoryDays)));
            // An open visit began 5 to 44 minutes before now. A closed one began between 13:00 and
            // 14:59.
            const QTime in_ = open ? now.time().addSecs(-60 * (5 + dice.below(40))) : QTime(13, 0).addSecs(60 * dice.below(120));
            // 15 to 59 minutes, so the hour in TOTALTIME can stay a fixed 00: 37 minutes give
            // 00:37:00. The latest closed visit ends at 15:58, well within its day.
            const int minutes = 15 + dice.below(45);
            const QTime out = in_.addSecs(60 * minutes);
            // An open visit has neither DATE nor TIMEOUT, while LOGENTRYDATE and TIMEIN are filled
            // in both cases. The booth goes by the inmate, so one inmate's visits are all in the
            // same booth.
            visits.add({in.bookNo, in.person->vornid, p.vornid, p.last.left(15), p.first.left(15), open ? noDate : QVariant(dayOf(day)),
                        dayOf(day), timeOf(in_), timeOf(in_), open ? noDate : QVariant(timeOf(out)),
                        open ? QVariant(QString()) : QVariant(QStringLiteral("00:%1:00").arg(minutes, 2, 10, QChar(u'0'))),
                        booths.at(i % booths.size()), open ? 1 : 0, open ? 0 : 1, QStringLiteral("MAIN"), GetUniqueID()});
        }
        // One line for every 100,000 visits, ten in all, flushed so that it shows at once in a
        // pipe too.
        if ((i + 1) % 200 == 0) {
            std::printf("  visits: %d of %d inmates, %lld ms\n", i + 1, kInmates, timer.elapsed());
            std::fflush(stdout);
        }
    }
    visits.flush();
    // Gathers the statistics the query planner works with, after the last row is in, so that plans
    // are chosen for the full tables.
    s.exec(QStringLiteral("ANALYZE"));
    std::printf("  done: %lld ms\n", timer.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlane-benchsite"));
    RegisterServerFunctions();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the large site of the benchmarks."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("root"), QStringLiteral("The site's folder."));
    const QCommandLineOption postgres(QStringLiteral("postgres"), QStringLiteral("A PostgreSQL connection string without Initial Catalog."),
                                      QStringLiteral("connection string"));
    parser.addOption(postgres);
    parser.process(app);
    // Exactly one folder is taken; otherwise the help goes to stderr and the exit code is 2, apart
    // from the 1 of a failed run.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    // The demo site's configuration, logins and persons; the large desk in place of the demo bookings and visits.
    QList<parlane::SiteStep> steps;
    // Steps are told apart by the start of their name, so a booking or visit step under another
    // prefix would stay in.
    for (const parlane::SiteStep &step : parlane::siteSteps())
        if (!step.name.startsWith(QStringLiteral("Booking:")) && !step.name.startsWith(QStringLiteral("Visitation:"))) steps << step;
    // Must come last, as it reads the persons and the jail configuration the steps before it made.
    steps << parlane::SiteStep{QStringLiteral("Large desk: 2,000 inmates, 60,000 visitor rows, 1,000,000 visits"), largeDesk};

    parlane::SiteOptions options;
    options.root = parser.positionalArguments().first();
    options.postgres = parser.value(postgres);
    options.force = true;
    options.progress = [](const QString &step) {
        std::printf("Step: %s\n", qPrintable(step));
        std::fflush(stdout);
    };
    try {
        const parlane::SiteResult result = parlane::createSite(options, steps);
        std::printf("Large site made: %s\n", qPrintable(result.databases));
        for (const QString &line : result.notes) std::printf("%s\n", qPrintable(line));
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-benchsite: %s\n", e.what());
        return 1;
    }
}
