// The races over visitors: one person added at once to one inmate's visitor
// list, one person banned by some desks while others add him to lists,
// visitors checked in at once into the last place of a booth, and one visitor
// checked out at once at several desks, and a backup taken while desks check
// visitors in.

#include "bench/BackupCheck.h"
#include "bench/RaceCheckHarness.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "platform/db/Value.h"
#include "visitation/AddVisitorDataModule.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/commands/PXBanVisitor.h"
#include "visitation/commands/PXVisitorCommands.h"
#include "visitation/dmVisit.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>

namespace racecheck {

namespace {

// Sets desks at work on the same visitor rows at the same moment and judges the result by the rows
// left behind. visitorRaces builds each race: its prepare resets the rows and returns one argument
// list per desk, and its check compares the database with the desks' results and returns faults,
// an empty list meaning the round held. The first word of an argument list names the kind of desk
// and the rest are the parameters of the matching run function. Prepare must run before check in
// every round, since the two share the chosen keys through shared pointers.
const QString kBooth = QStringLiteral("Race Booth");
const QString kBackupRoom = QStringLiteral("Race Backup Room");

// The visit module of one desk, ready for work at facility MAIN under the race's officer. The
// facility's key is read from the site, so the rows a command writes can carry the key this site
// really has. The isOpen tests keep a connection that is already open from being opened twice.
struct DeskVisit {
    explicit DeskVisit()
    {
        visit.xsFACICODE = QStringLiteral("MAIN");
        visit.xsFACIDESC = QStringLiteral("Main Jail");
        visit.xsFACIUKey = text(*visit.dbJail, QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'"));
        visit.xsPXLoginName = kOfficer;
        if (!visit.dbMNI->isOpen()) visit.dbMNI->open();
        if (!visit.dbJail->isOpen()) visit.dbJail->open();
    }
    TdtmVisit visit;
};

} // namespace

// One desk of the visitor race, or an adding desk of the ban race: it puts the person on the
// booking's list through AddVisitor. The key that comes back decides the result, an empty one
// meaning that this desk added nothing.
int runAddDesk(RacingLookup &lookup, const QString &bookNo, const QString &person)
{
    TdtmAccess access;
    // DeskVisit is made only after dtmAccess is set. Because access is declared before desk, it is
    // destroyed after it, so the pointer stays good for as long as the desk's module lives. The
    // other desks that build a DeskVisit keep the same order.
    dtmAccess = &access;
    DeskVisit desk;
    TInmateInfo inmate;
    inmate.BookingNumber = bookNo;
    inmate.Mni = text(*desk.visit.dbJail, QStringLiteral("SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    inmate.FullName = bookNo;
    TVisitorCommandDialogs dialogs;
    // Every warning is answered with yes, so a desk can lose only by what AddVisitor itself finds,
    // not by an officer backing out.
    dialogs.ShowAddVisitorWarnings = [](const QString &, const QString &, bool, bool, bool, bool) { return true; };
    // Switched on after the desk's own setup and right before AddVisitor, so that the reads above
    // are done with the flag as the caller left it.
    lookup.waitsHere = true;
    const QString key = AddVisitor(inmate, {QStringLiteral("MAIN"), QStringLiteral("Main Jail")}, {kOfficer, true, false},
                                   desk.visit.dbMNI, desk.visit.dbJail, person, dialogs);
    report("result", key.isEmpty() ? QStringLiteral("lost") : QStringLiteral("won"));
    return 0;
}

// One banning desk of the ban race. The callbacks stand where the officer would answer: the person
// is fixed by the argument and the ban is confirmed without a question.
int runBanDesk(const QString &person)
{
    TdtmAccess access;
    dtmAccess = &access;
    DeskVisit desk;
    TVisitorCommandDialogs dialogs;
    dialogs.PickPerson = [person](const QString &, const QString &) { return person; };
    dialogs.ConfirmVisitorBan = [](const QString &, plat::Dataset &) { return true; };
    // The desk waits inside this answer, so it is already in the middle of AddBanVisitorRec when
    // the signal comes. Whatever the command does after getting the terms then runs against the
    // other desks; waiting before the call would let their early steps drift apart.
    dialogs.BanDuration = []() -> std::optional<TBanTerms> {
        waitForGo();
        return TBanTerms{true, {}};
    };
    const TBanOutcome outcome = AddBanVisitorRec(desk.visit, dialogs, QStringLiteral("PARLANE"), kOfficer, QStringLiteral("Race"), QString());
    report("result", outcome.Banned ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// One desk checking in the visitor of the given list row. Without a booth name it passes kBooth
// straight to UpdateVisitorLog; with one it passes an empty booth and gives the name through
// SelectBooth. So the arguments "checkin", row lead to Race Booth, and "checkin", row, "Race
// Backup Room" go by way of the selection.
int runCheckInDesk(const QString &visitorRow, const QString &boothName)
{
    TdtmAccess access;
    dtmAccess = &access;
    DeskVisit desk;
    TdtmVisit &v = desk.visit;
    const QString chosen = boothName.isEmpty() ? kBooth : boothName;
    v.CheckInDialogs.SelectBooth = [chosen](plat::Dataset &, QString &name) {
        name = chosen;
        return true;
    };
    // The wait sits in the question for the time, after the row has been read, so the desks go on
    // together from here. The default time is handed back unchanged.
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &def) {
        waitForGo();
        return def;
    };
    v.CheckInDialogs.SelectScheduledVisit = [](plat::Dataset &) {};
    const QString booking =
        text(*v.dbJail, QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), visitorRow}});
    // UpdateVisitorLog is given no row, so the module's query must stand on the right one first:
    // it is reopened for the booking and then moved to the visitor's key. A missing row throws,
    // because going on would act on whatever row the query happened to be at.
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), booking);
    if (!v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), visitorRow)) throw std::runtime_error("no visitor row");
    // The check-in race's desks walk into its booth; the others choose theirs.
    QString booth = boothName.isEmpty() ? kBooth : QString();
    const TSetVisitingResult result = v.UpdateVisitorLog(QStringLiteral("VISITING"), booth);
    report("result", result == svrSuccess ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// The backup race's odd desk: it needs no visit module and waits at once, so the copying starts
// together with the check-ins. It never reports "lost"; a failed refusal is reported as "fault "
// and the reasons, and the race's check cuts that six-character prefix off again.
int runBackupDesk(const QString &root, const QString &destination)
{
    waitForGo();
    backupcheck::takeBackup(root, destination);
    // While the other desks may still write: a copy keeping a link to the
    // site's databases, and a restore of the live site, are refused.
    const QString work = destination + QStringLiteral("-refusals");
    // The scratch folder lies beside the backup, not in it, so the trials leave nothing in the
    // copy that is restored later: for a destination ending in backup-3 it ends in
    // backup-3-refusals. It is removed before the result is reported.
    QDir().mkpath(work);
    const QStringList faults = backupcheck::refusedCopies(root, work);
    QDir(work).removeRecursively();
    report("result", faults.isEmpty() ? QStringLiteral("won") : QStringLiteral("fault ") + faults.join(QStringLiteral("; ")));
    return 0;
}

// One desk ending an open visit. It finds its row the way runCheckInDesk does, but here every desk
// is given the same row, so only the first to write may succeed.
int runCheckOutDesk(const QString &visitorRow)
{
    TdtmAccess access;
    dtmAccess = &access;
    DeskVisit desk;
    TdtmVisit &v = desk.visit;
    // Every desk has read the open visit when it is asked the end of it.
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &def) {
        waitForGo();
        return def;
    };
    const QString booking =
        text(*v.dbJail, QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), visitorRow}});
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), booking);
    if (!v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), visitorRow)) throw std::runtime_error("no visitor row");
    QString booth;
    const TSetVisitingResult result = v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth);
    report("result", result == svrSuccess ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// Builds the five races in the order they are returned. The lambdas capture desks and cast by
// value, so they may outlive the arguments. The cast must hold at least desks inmates and desks +
// 3 persons. With 4 desks, person 0 is for the visitor race, 1 for the ban, 2 to 5 for the
// check-ins and 6 for the check-out. The backup race takes persons 2 to 4 again and deletes their
// old list rows in its first round, so it has to come after the last check-in round.
QList<Race> visitorRaces(int desks, const Cast &cast)
{
    QList<Race> out;
    {
        Race r;
        r.name = QStringLiteral("visitor");
        r.loserWords = QStringLiteral("This person is already on the visitors list.");
        // Held by a shared pointer because prepare and check each have their own copy of the
        // captures: what the first prepare fills in is what check reads, and later rounds keep the
        // same pair.
        auto chosen = std::make_shared<QStringList>(); // inmate, person
        r.prepare = [=](plat::Connection &jail) {
            if (chosen->isEmpty()) *chosen = QStringList{cast.inmates.first(), cast.persons.at(0)};
            // The person is taken off every list, so each round starts from zero and the count in
            // check is exactly what this round's desks added.
            jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), {{QStringLiteral("P"), chosen->at(1)}});
            return QList<QStringList>(desks, QStringList{QStringLiteral("visitor"), chosen->at(0), chosen->at(1)});
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const int rows = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B AND VVORNID = :P"),
                                   {{QStringLiteral("B"), chosen->at(0)}, {QStringLiteral("P"), chosen->at(1)}});
            // Both counts are needed. Two rows mean that two desks got past the duplicate test;
            // one row with two winners means that a desk was told it had added a person it had
            // not.
            if (rows != 1) faults << QStringLiteral("the person is on the list %1 times").arg(rows);
            if (wins(runs) != 1) faults << QStringLiteral("%1 desks added the person").arg(wins(runs));
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("ban");
        auto chosen = std::make_shared<QStringList>(); // the person, then the inmates
        r.prepare = [=](plat::Connection &jail) {
            if (chosen->isEmpty()) *chosen = QStringList{cast.persons.at(1)} + cast.inmates;
            const plat::ParamList p = {{QStringLiteral("P"), chosen->at(0)}};
            jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), p);
            jail.exec(QStringLiteral("DELETE FROM BannedVisitorHistory WHERE VisitorMni = :P"), p);
            QList<QStringList> args;
            // Even desks ban and odd desks add. The list starts with the person, so 1 + i gives
            // inmate i: with 4 desks, 0 and 2 ban while 1 and 3 add him to the lists of inmates 1
            // and 3. No two adding desks share a list.
            for (int i = 0; i < desks; ++i)
                args << (i % 2 == 0 ? QStringList{QStringLiteral("ban"), chosen->at(0)}
                                    : QStringList{QStringLiteral("add"), chosen->at(1 + i), chosen->at(0)});
            return args;
        };
        // The desks' results are left out, since an add may rightly come before the ban or be
        // stopped by it. Only the final state is fixed: one open ban however many desks banned, at
        // most one row without a booking, each row at status 2 and no list holding him twice.
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &) {
            QStringList faults;
            const plat::ParamList p = {{QStringLiteral("P"), chosen->at(0)}};
            const int open = count(jail, QStringLiteral("SELECT COUNT(*) FROM BannedVisitorHistory WHERE VisitorMni = :P AND Cleared IS NULL"), p);
            const int own = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :P AND INM_BOOKNO IS NULL"), p);
            const int unbanned = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE VVORNID = :P AND STATUS <> 2"), p);
            const int twice = count(jail, QStringLiteral("SELECT COUNT(*) FROM (SELECT INM_BOOKNO FROM HMVISIT WHERE VVORNID = :P "
                                                         "AND INM_BOOKNO IS NOT NULL GROUP BY INM_BOOKNO HAVING COUNT(*) > 1) X"),
                                    p);
            if (open != 1) faults << QStringLiteral("%1 open bans of the person").arg(open);
            if (own > 1) faults << QStringLiteral("%1 rows of his own").arg(own);
            if (unbanned != 0) faults << QStringLiteral("%1 of his rows not banned").arg(unbanned);
            if (twice != 0) faults << QStringLiteral("%1 lists hold him twice").arg(twice);
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("checkin");
        // The booth of the check-in walk, taken meanwhile.
        r.loserWords = QStringLiteral("The booth selected has reached the maximum number of visitors.");
        // Keys of the visitor-list rows, row i for desk i. They are made in the first round and
        // only reset in later ones.
        auto rows = std::make_shared<QStringList>();
        r.prepare = [=](plat::Connection &jail) {
            const QString facility = jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")).toString();
            if (rows->isEmpty()) {
                const QStringList &inmates = cast.inmates;
                const QStringList people = cast.persons.mid(2);
                jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE BoothName = :N"), {{QStringLiteral("N"), kBooth}});
                // The booth has a single place and no passes used, so of all the desks exactly one
                // can be let in.
                jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, "
                                         "UniqueKey) VALUES (:N, 1, 0, 1, :F, 'RACE-BOOTH')"),
                          {{QStringLiteral("N"), kBooth}, {QStringLiteral("F"), facility}});
                for (int i = 0; i < desks; ++i) {
                    const QString key = GetUniqueID();
                    jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), {{QStringLiteral("P"), people.at(i)}});
                    // The row is copied from the booking and the person, starting as allowed and
                    // not visiting. If either is missing, the SELECT gives nothing and no row is
                    // stored without any error here; the desk then stops with "no visitor row".
                    jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, ALLOWED, ACTIVE, "
                                             "COMPLETED, FACICODE, FACILITY, UNIQUEKEY) SELECT H.BOOKNO, H.VORNID, M.VORNID, M.LNAME, "
                                             "M.FNAME, 1, 1, 0, 1, 'MAIN', 'Main Jail', :K FROM HOLDMARK H, MNI M "
                                             "WHERE H.BOOKNO = :B AND M.VORNID = :P"),
                              {{QStringLiteral("K"), key}, {QStringLiteral("B"), inmates.at(i)}, {QStringLiteral("P"), people.at(i)}});
                    *rows << key;
                }
            }
            const QString inRows = inList(*rows);
            // Visits are cleared by booth and by booking, so neither a visit left in the booth nor
            // one of these inmates elsewhere can get in a desk's way. The marks of all visitors of
            // these bookings are reset next, to agree with the log just emptied.
            jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE BOOTH = :N OR BOOKNO IN (SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY IN (%1))")
                          .arg(inRows),
                      {{QStringLiteral("N"), kBooth}});
            jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0, COMPLETED = 1 WHERE INM_BOOKNO IN (SELECT INM_BOOKNO FROM HMVISIT "
                                     "WHERE UNIQUEKEY IN (%1))")
                          .arg(inRows));
            jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE HMVisitFKey IN (%1)").arg(inRows));
            QList<QStringList> args;
            for (const QString &row : *rows) args << QStringList{QStringLiteral("checkin"), row};
            return args;
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const int open = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOTH = :N AND COMPLETED = 0"),
                                   {{QStringLiteral("N"), kBooth}});
            // Both %1 marks are filled by one arg call, as it replaces every occurrence of the
            // lowest marker.
            const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check In Visitor' AND KEY1 IN "
                                                         "(SELECT VVORNID FROM HMVISIT WHERE UNIQUEKEY IN (%1)) AND KEY2 IN (SELECT "
                                                         "INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY IN (%1))")
                                               .arg(inList(*rows)));
            if (open > 1) faults << QStringLiteral("%1 visitors in a booth for one").arg(open);
            if (wins(runs) != 1) faults << QStringLiteral("%1 desks checked in").arg(wins(runs));
            // One open visit and no log row gives "1 check-in(s) without a log row": the visit and
            // its log entry must be stored together.
            if (logged < open) faults << QStringLiteral("%1 check-in(s) without a log row").arg(open - logged);
            // Prepare does not touch these log rows, so they are removed here once counted. Left
            // in place, they would make up for a log row missing in the next round.
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 = 'Check In Visitor' AND KEY1 IN (SELECT VVORNID FROM HMVISIT "
                                     "WHERE UNIQUEKEY IN (%1))")
                          .arg(inList(*rows)));
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("checkout");
        r.loserWords =
            QStringLiteral("The visit of this visitor was already checked out at another workstation: nothing was written here.");
        auto row = std::make_shared<QStringList>(); // the visitor-list row, the booking, the visitor
        r.prepare = [=](plat::Connection &jail) {
            if (row->isEmpty()) {
                // Person desks + 2 is the first one after those of the check-in race, which uses 2
                // to desks + 1.
                const QString key = GetUniqueID(), bookNo = cast.inmates.first(), person = cast.persons.at(desks + 2);
                jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), {{QStringLiteral("P"), person}});
                jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, ALLOWED, ACTIVE, "
                                         "COMPLETED, FACICODE, FACILITY, UNIQUEKEY) SELECT H.BOOKNO, H.VORNID, M.VORNID, M.LNAME, "
                                         "M.FNAME, 1, 1, 0, 1, 'MAIN', 'Main Jail', :K FROM HOLDMARK H, MNI M "
                                         "WHERE H.BOOKNO = :B AND M.VORNID = :P"),
                          {{QStringLiteral("K"), key}, {QStringLiteral("B"), bookNo}, {QStringLiteral("P"), person}});
                *row = QStringList{key, bookNo, person};
            }
            const plat::ParamList p = {{QStringLiteral("B"), row->at(1)}, {QStringLiteral("P"), row->at(2)}};
            jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :P"), p);
            // Check expects exactly one log row, so those of earlier rounds must be gone before
            // the desks start.
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 = 'Check Out Visitor' AND KEY1 = :P AND KEY2 = :B"), p);
            // A visit begun yesterday: whenever the race runs, its end is later.
            const QDate yesterday = QDate::currentDate().addDays(-1);
            jail.exec(QStringLiteral("INSERT INTO HMVSTLOG (UNIQUEKEY, BOOKNO, VORNID, VVORNID, LOGENTRYDATE, LOGENTRYTIME, TIMEIN, "
                                     "COMPLETED, ACTIVE, FACICODE, FACILITY) SELECT :L, INM_BOOKNO, INM_VORNID, VVORNID, :D, :T, :T, "
                                     "0, 1, 'MAIN', 'Main Jail' FROM HMVISIT WHERE UNIQUEKEY = :K"),
                      {{QStringLiteral("L"), GetUniqueID()},
                       {QStringLiteral("D"), QDateTime(yesterday, QTime(0, 0))},
                       {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(0, 0))},
                       {QStringLiteral("K"), row->at(0)}});
            // The list row is marked as visiting to match the open visit just inserted, so the
            // desks find a visitor who is really checked in by both tables.
            jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 1, COMPLETED = 0 WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), row->at(0)}});
            return QList<QStringList>(desks, QStringList{QStringLiteral("checkout"), row->at(0)});
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const plat::ParamList p = {{QStringLiteral("B"), row->at(1)}, {QStringLiteral("P"), row->at(2)}};
            const int open = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOKNO = :B AND VVORNID = :P AND COMPLETED = 0"), p);
            const int logged = count(
                jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check Out Visitor' AND KEY1 = :P AND KEY2 = :B"), p);
            const int marked = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE UNIQUEKEY = :K AND ACTIVE <> 0"),
                                     {{QStringLiteral("K"), row->at(0)}});
            if (open != 0) faults << QStringLiteral("the visit is still open");
            if (marked != 0) faults << QStringLiteral("the visitor is still marked as visiting");
            // A second desk that also wrote would leave the visit closed and the mark cleared just
            // the same; only the log rows, 2 instead of 1, and the number of winners give it away.
            if (logged != 1) faults << QStringLiteral("%1 check-out log rows for one visit").arg(logged);
            if (wins(runs) != 1) faults << QStringLiteral("%1 desks checked the visitor out").arg(wins(runs));
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("backup");
        // Every desk checks in (the room has a place for each) and the backup is taken.
        auto rows = std::make_shared<QStringList>();
        // Holds the backups and the restored sites of all rounds. The folder is deleted with the
        // last lambda that shares it, so it lasts as long as the race does.
        auto folder = std::make_shared<QTemporaryDir>();
        auto round = std::make_shared<int>(0);
        // The round is read when this is called, not when it is made, so prepare and check of one
        // round get the same path, backup-1 in the first.
        const auto backupOf = [=] { return folder->path() + QStringLiteral("/backup-%1").arg(*round); };
        r.prepare = [=](plat::Connection &jail) {
            const QString facility = jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")).toString();
            // One desk is kept for the backup: 4 desks give 3 check-ins and the backup. The lower
            // limit of 1 means that a single desk still gives one check-in, so two desks run.
            const int checking = qMax(1, desks - 1);
            if (rows->isEmpty()) {
                jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE BoothName = :N"), {{QStringLiteral("N"), kBackupRoom}});
                jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, "
                                         "UniqueKey) VALUES (:N, :M, 0, 1, :F, 'RACE-BACKUP-ROOM')"),
                          {{QStringLiteral("N"), kBackupRoom}, {QStringLiteral("M"), checking}, {QStringLiteral("F"), facility}});
                // Inmates whose visits are allowed: every check-in is to be stored.
                const QStringList visited = column(
                    jail, QStringLiteral("SELECT H.BOOKNO FROM HOLDMARK H WHERE H.FACICODE = 'MAIN' AND COALESCE(H.NAMERELEAS, 0) = 0 "
                                         "AND COALESCE(H.ALLOWVISIT, 1) <> 0 AND NOT EXISTS (SELECT 1 FROM HMVisitRestrictionLog R "
                                         "WHERE R.BookNo = H.BOOKNO AND R.Status = 0) ORDER BY H.BOOKNO LIMIT %1")
                              .arg(checking));
                // In the query an unset NAMERELEAS counts as 0 and an unset ALLOWVISIT as allowed.
                // With fewer inmates than check-ins the race stops here, as the loop below takes
                // one for each.
                if (visited.size() < checking) throw std::runtime_error("the site has too few inmates who may have visits");
                for (int i = 0; i < checking; ++i) {
                    const QString key = GetUniqueID(), person = cast.persons.at(2 + i);
                    jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), {{QStringLiteral("P"), person}});
                    jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, ALLOWED, ACTIVE, "
                                             "COMPLETED, FACICODE, FACILITY, UNIQUEKEY) SELECT H.BOOKNO, H.VORNID, M.VORNID, M.LNAME, "
                                             "M.FNAME, 1, 1, 0, 1, 'MAIN', 'Main Jail', :K FROM HOLDMARK H, MNI M "
                                             "WHERE H.BOOKNO = :B AND M.VORNID = :P"),
                              {{QStringLiteral("K"), key}, {QStringLiteral("B"), visited.at(i)}, {QStringLiteral("P"), person}});
                    *rows << key;
                }
            }
            const QString inRows = inList(*rows);
            jail.exec(QStringLiteral("DELETE FROM HMVSTLOG WHERE BOOTH = :N OR BOOKNO IN (SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY IN (%1))")
                          .arg(inRows),
                      {{QStringLiteral("N"), kBackupRoom}});
            jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0, COMPLETED = 1 WHERE INM_BOOKNO IN (SELECT INM_BOOKNO FROM HMVISIT "
                                     "WHERE UNIQUEKEY IN (%1))")
                          .arg(inRows));
            jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting WHERE HMVisitFKey IN (%1)").arg(inRows));
            // Cleared before the round because check compares log rows with open visits one to
            // one; an old row would make a sound visit look broken.
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 = 'Check In Visitor' AND KEY1 IN (SELECT VVORNID FROM HMVISIT "
                                     "WHERE UNIQUEKEY IN (%1))")
                          .arg(inRows));
            // Raised before backupOf is called below, so each round writes to a folder of its own.
            ++*round;
            QList<QStringList> args;
            for (const QString &row : *rows) args << QStringList{QStringLiteral("checkin"), row, kBackupRoom};
            args << QStringList{QStringLiteral("backup"), backupOf()};
            return args;
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const QString inRows = inList(*rows);
            // Each visit of these rows against its log row and its visitor's mark.
            const auto unwhole = [&](plat::Connection &site) {
                // A row is counted when its open visits differ in number from its check-in log
                // rows, or its mark differs from its open visits. Visit 1, log 1, mark 1 is whole,
                // and so is 0, 0, 0, which is how a check-in not yet made looks in the backup; 1,
                // 0, 1 is a check-in copied by halves.
                return count(site, QStringLiteral("SELECT COUNT(*) FROM HMVISIT V WHERE V.UNIQUEKEY IN (%1) AND ((SELECT COUNT(*) FROM "
                                                  "HMVSTLOG L WHERE L.BOOKNO = V.INM_BOOKNO AND L.VVORNID = V.VVORNID AND L.COMPLETED = 0) "
                                                  "<> (SELECT COUNT(*) FROM JAILTRANSLOG T WHERE T.NOTE2 = 'Check In Visitor' AND "
                                                  "T.KEY1 = V.VVORNID AND T.KEY2 = V.INM_BOOKNO) OR (CASE WHEN V.ACTIVE <> 0 THEN 1 ELSE "
                                                  "0 END) <> (SELECT COUNT(*) FROM HMVSTLOG L WHERE L.BOOKNO = V.INM_BOOKNO AND "
                                                  "L.VVORNID = V.VVORNID AND L.COMPLETED = 0))")
                                       .arg(inRows));
            };
            const QString open = QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE BOOTH = :N AND COMPLETED = 0");
            // Unlike in the other races nobody may lose here: there is a place for each visitor,
            // and the backup must not turn a check-in away.
            if (wins(runs) != runs.size()) faults << QStringLiteral("%1 of %2 desks did their work").arg(wins(runs)).arg(runs.size());
            for (const DeskRun &run : runs)
                if (run.result.startsWith(QLatin1String("fault "))) faults << run.result.mid(6);
            if (const int n = unwhole(jail)) faults << QStringLiteral("%1 visits of the site without their rows").arg(n);
            const int openHere = count(jail, open, {{QStringLiteral("N"), kBackupRoom}});
            if (openHere != rows->size()) faults << QStringLiteral("%1 of %2 check-ins stored").arg(openHere).arg(rows->size());
            const QString restoredRoot = folder->path() + QStringLiteral("/restored-%1").arg(*round);
            try {
                const backupcheck::Restored restored = backupcheck::restore(cast.root, backupOf(), restoredRoot);
                {
                    // The connection lives in this inner block so that it is gone before drop
                    // takes the restored site away.
                    plat::Connection site;
                    site.setConnectionString(backupcheck::jailConnection(restored.root));
                    // Equal keys would mean that the counts below were read from the live site and
                    // said nothing about the backup.
                    if (site.session().address().siteKey() == jail.session().address().siteKey())
                        faults << QStringLiteral("the restored site leads to the site it was taken from");
                    if (const int n = unwhole(site)) faults << QStringLiteral("%1 visits of the backup without their rows").arg(n);
                    const int openThere = count(site, open, {{QStringLiteral("N"), kBackupRoom}});
                    // The backup may hold any number of check-ins from none up to all, depending
                    // on when it was taken: 2 of 3 is fine. More than the live site holds cannot
                    // come from a true copy.
                    if (openThere > openHere) faults << QStringLiteral("the backup holds %1 check-ins of %2").arg(openThere).arg(openHere);
                    std::printf("         round %d: the backup holds %d of the %d check-ins\n", *round, openThere, openHere);
                }
                backupcheck::drop(cast.root, restored);
            } catch (const std::exception &e) {
                // A restore that throws becomes a fault of this round, so the backup folder is
                // still removed below and the faults already found are returned with it.
                faults << QStringLiteral("the backup was not restored: %1").arg(QString::fromUtf8(e.what()));
            }
            QDir(backupOf()).removeRecursively();
            return faults;
        };
        out << r;
    }
    return out;
}

} // namespace racecheck
