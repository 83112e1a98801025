// Races desks against each other at the moment they confirm a guarded write:
// several desks (processes of their own) are each brought to the last
// question before the write, and then all answer it at the same moment. The
// site is checked after every round: never over a capacity, never a second
// row where one may be, and every desk that lost told so in the desk's own
// words.
//
//   parlane-racecheck <site root> [rounds] [desks]
//
// The races, each on rows the harness makes for it on the site:
//   assign   inmates assigned at once to the one bed of a one-inmate cell
//   bed      inmates assigned at once to one bed of a cell that allows many
//   reserve  one bed reserved at once for several inmates
//   visitor  one person added at once to one inmate's visitor list
//   ban      one person banned by some desks while others add him to lists
//   checkin  visitors checked in at once into the last place of a booth
//   checkout one visitor checked out at once at every desk: one close, one log row
//   case     cases added at once to one booking, each desk keeping its own
//   dispo    dispositions added at once to one case, each with its move
//   approve  an incident approved while other desks reopen its narratives
//   release  an inmate released while another desk moves him to a bed
//   backup   a backup taken while desks check visitors in: restored as a
//            site of its own, it holds each check-in whole or not at all;
//            on SQLite a copy keeping a link to the site's databases and a
//            restore of the live site are refused meanwhile
//
// The site is one made by parlane-mksite, on either engine. A desk is this
// program again, started with --desk; it says "ready" at the question, waits
// for "go" on its input, and reports what it was told and how it ended.
//
// The harness (RaceCheckHarness) and each family of races (RaceCheckCells,
// RaceCheckVisitors, RaceCheckCases, RaceCheckIncident) have units of their own.

#include "bench/RaceCheckHarness.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvServerFunctions.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "visitation/QvVisitServerFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace racecheck;

class Workstation : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

int runDesk(const QString &scenario, const QString &root, const QStringList &args)
{
    RacingOfficer officer;
    plat::PromptScope promptScope(officer);
    RacingLookup lookup;
    plat::LookupDialogScope lookupScope(lookup);
    if (scenario == u"assign") return runCellDesk(officer, false, args.value(0), kAssignCell);
    if (scenario == u"bed") return runCellDesk(officer, false, args.value(0), kBedCell);
    if (scenario == u"reserve") return runCellDesk(officer, true, args.value(0), kReserveCell);
    if (scenario == u"visitor" || scenario == u"add") return runAddDesk(lookup, args.value(0), args.value(1));
    if (scenario == u"ban") return runBanDesk(args.value(0));
    if (scenario == u"checkin") return runCheckInDesk(args.value(0), args.value(1));
    if (scenario == u"backup") return runBackupDesk(root, args.value(0));
    if (scenario == u"checkout") return runCheckOutDesk(args.value(0));
    if (scenario == u"case") return runCaseDesk(args.value(0));
    if (scenario == u"dispo") return runDispoDesk(args.value(0));
    if (scenario == u"approve") return runIncidentDesk(officer, QString());
    if (scenario == u"narrative") return runIncidentDesk(officer, args.value(0));
    if (scenario == u"release") return runReleaseDesk(args.value(0));
    if (scenario == u"move") return runCellDesk(officer, false, args.value(0), kReleaseCell);
    throw std::runtime_error("unknown race");
}

// Current inmates of the main jail that the races may move and visit.
QStringList bookings(plat::Connection &jail, int n)
{
    const QStringList found = column(jail, QStringLiteral("SELECT H.BOOKNO FROM HOLDMARK H WHERE H.FACICODE = 'MAIN' "
                                                          "AND COALESCE(H.NAMERELEAS, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                                                          "HMVisitRestrictionLog R WHERE R.BookNo = H.BOOKNO AND R.Status = 0) "
                                                          "ORDER BY H.BOOKNO LIMIT %1")
                                                .arg(n));
    if (found.size() < n) throw std::runtime_error("the site has too few current inmates at the main jail");
    return found;
}

// Persons of the index who are neither inmates nor tied to the inmates by a
// keep-from or a victim row: visitors the desks may add without a refusal.
QStringList strangers(plat::Connection &jail, const QStringList &inmates, int n)
{
    const QString in = inList(inmates);
    const QStringList found = column(
        jail, QStringLiteral("SELECT M.VORNID FROM MNI M WHERE NOT EXISTS (SELECT 1 FROM HOLDMARK H WHERE H.VORNID = M.VORNID) "
                             "AND NOT EXISTS (SELECT 1 FROM HMHISTO H WHERE H.VORNID = M.VORNID) "
                             "AND NOT EXISTS (SELECT 1 FROM HMKPFROM K WHERE K.KPF_MNINO = M.VORNID) "
                             "AND NOT EXISTS (SELECT 1 FROM HMVICTIM V WHERE V.VICVORNID = M.VORNID) "
                             "AND NOT EXISTS (SELECT 1 FROM HMVISIT V WHERE V.VVORNID = M.VORNID "
                             "AND (V.STATUS = 2 OR V.INM_BOOKNO IS NULL OR V.INM_BOOKNO NOT IN (%1))) "
                             "ORDER BY M.VORNID DESC LIMIT %2")
                   .arg(in)
                   .arg(n));
    if (found.size() < n) throw std::runtime_error("the site has too few persons who are no inmates");
    return found;
}

QList<Race> races(int desks, const Cast &cast)
{
    return cellRaces(cast) + visitorRaces(desks, cast) + caseRaces(desks, cast) + incidentRaces(desks, cast) + releaseRaces(cast);
}

int runRaces(const QString &root, int rounds, int desks, const QStringList &only)
{
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    std::printf("%d rounds of %d desks per race, released together at the confirmation\n", rounds, desks);
    int failed = 0;
    Cast cast;
    cast.inmates = bookings(jail, desks);
    cast.persons = strangers(jail, cast.inmates, desks + 3);
    cast.root = root;
    for (const Race &race : races(desks, cast)) {
        if (!only.isEmpty() && !only.contains(race.name)) continue;
        QElapsedTimer clock;
        clock.start();
        int won = 0, lostInWords = 0, lostOtherwise = 0;
        QMap<QString, int> otherWords;
        QStringList faults;
        for (int round = 1; round <= rounds && faults.isEmpty(); ++round) {
            const QList<QStringList> args = race.prepare(jail);
            std::vector<std::unique_ptr<QProcess>> procs;
            for (const QStringList &a : args) {
                auto p = std::make_unique<QProcess>();
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--desk"), a.first(), root} + a.mid(1));
                procs.push_back(std::move(p));
            }
            QList<QByteArray> seen(qsizetype(procs.size()));
            for (size_t i = 0; i < procs.size(); ++i) {
                while (!seen[qsizetype(i)].contains("ready\n")) {
                    if (!procs[i]->waitForReadyRead(120000)) {
                        faults << QStringLiteral("round %1: a desk did not come to the question: %2")
                                      .arg(round)
                                      .arg(QString::fromUtf8(seen[qsizetype(i)] + procs[i]->readAll()));
                        break;
                    }
                    seen[qsizetype(i)] += procs[i]->readAllStandardOutput();
                }
            }
            for (auto &p : procs) p->write("go\n");
            for (auto &p : procs) p->waitForBytesWritten(10000);
            QList<DeskRun> runs;
            for (size_t i = 0; i < procs.size(); ++i) {
                procs[i]->closeWriteChannel();
                procs[i]->waitForFinished(120000);
                seen[qsizetype(i)] += procs[i]->readAllStandardOutput();
                DeskRun run;
                for (const QByteArray &line : seen[qsizetype(i)].split('\n')) {
                    if (line.startsWith("said ")) run.said << QString::fromUtf8(line.mid(5));
                    if (line.startsWith("result ")) run.result = QString::fromUtf8(line.mid(7));
                }
                if (run.result.isEmpty()) faults << QStringLiteral("round %1: a desk ended without a result").arg(round);
                runs << run;
            }
            for (const DeskRun &run : runs) {
                if (run.result == u"won") {
                    ++won;
                } else if (!race.loserWords.isEmpty() && run.said.contains(race.loserWords)) {
                    ++lostInWords;
                } else {
                    ++lostOtherwise;
                    ++otherWords[run.said.join(QStringLiteral(" / "))];
                }
            }
            for (const QString &f : race.check(jail, runs)) faults << QStringLiteral("round %1: %2").arg(round).arg(f);
        }
        std::printf("%-8s %3d desks: %3d won, %3d refused with \"%s\", %d ended otherwise, %.1f s%s\n", qPrintable(race.name),
                    won + lostInWords + lostOtherwise, won, lostInWords, qPrintable(race.loserWords), lostOtherwise,
                    double(clock.elapsed()) / 1000.0, faults.isEmpty() ? ", no fault" : "");
        for (auto it = otherWords.cbegin(); it != otherWords.cend(); ++it)
            std::printf("         %d told: %s\n", it.value(), qPrintable(it.key().isEmpty() ? QStringLiteral("(nothing)") : it.key()));
        for (const QString &f : faults) std::printf("         FAULT %s\n", qPrintable(f));
        std::fflush(stdout);
        if (!faults.isEmpty()) ++failed;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool desk = args.value(0) == u"--desk";
    if (desk) args.removeFirst();
    const QString scenario = desk ? args.takeFirst() : QString();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: parlane-racecheck <site root> [rounds] [desks] [race...]\n");
        return 2;
    }
    RegisterServerFunctions();
    RegisterVisitationServerFunctions();
    RegisterFoundationErrors();
    Workstation system;
    system.folder = args.at(0) + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    try {
        if (desk) return runDesk(scenario, args.at(0), args.mid(1));
        return runRaces(args.at(0), args.value(1, QStringLiteral("10")).toInt(), args.value(2, QStringLiteral("5")).toInt(), args.mid(3));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-racecheck: %s\n", e.what());
        if (desk) report("result", QStringLiteral("error ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
