// Kills a desk in the middle of its check-ins and check-outs, cell
// assignments, reservations, releases, case saves and property releases,
// again and again, and checks the site after every kill: no half-written
// visit (a visit-log row without its visitor marked as visiting, or the other
// way round, or two open visits of one visitor), no check-in or check-out
// without its transaction-log row, no cell move or reservation without its
// row, no reservation cancelled by a release without its row, no bed taken
// twice, no cell counter off, no booking both current and released, no case
// without its log row (or a log row without its case) and no booking with
// cases but other than one pending first-appearance move, and no property
// record released without all its items and its log row (or the other way
// round).
//
//   parlane-killcheck <site root> [rounds] [longest run before the kill, ms]
//   parlane-killcheck --check <site root>    (only checks the site as it is)
//
// The site is one made by parlane-mksite, on either engine; its visit log and
// the transaction log's rows of these kinds are emptied first, and a dorm of
// the main jail is made for the moves. The desk is this program again, started
// with --desk: through the data modules, as fast as it can until it is killed
// (SIGKILL), it checks visitors of the main jail in and out, assigns a few of
// its inmates (the movers) to beds of that dorm, reserves a bed for a mover
// and releases him, adds cases to the movers' bookings, and releases the
// property records of another inmate (the keeper) to him. Between kills the
// checker brings released movers back as current inmates and takes the
// keeper's property back. Every tenth round a backup of the site is taken
// while the desk works (before it is killed), restored as a separate site and
// checked the same way: one snapshot holds each piece of work whole; on
// SQLite a copy of the site that kept a link to its databases must then be
// refused, and so must --restore of the live site's folder.

#include "bench/BackupCheck.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "booking/utHMCellAssignment.h"
#include "custody/property/PropertyRecordRules.h"
#include "custody/property/PropertyReleaseActions.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Connection.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/dmVisit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

const QString kBooth = QStringLiteral("Kill Check Booth");

class Workstation : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// The officer at a desk that is about to be killed: takes every default, and
// says on stderr what it was shown, so that a refusal is seen.
class HurriedOfficer : public plat::Prompt {
public:
    plat::Button message(plat::MessageKind, const QString &text, const QList<plat::Button> &buttons, plat::Button defaultButton,
                         const QString &) override
    {
        std::fprintf(stderr, "desk: %s\n", qPrintable(text));
        if (buttons.contains(plat::Button::Yes)) return plat::Button::Yes;
        return defaultButton;
    }
    int choose(plat::MessageKind, const QString &, const QString &text, const QStringList &, int defaultButton, bool) override
    {
        std::fprintf(stderr, "desk: %s\n", qPrintable(text));
        return defaultButton;
    }
    void timedMessage(plat::MessageKind, const QString &, const QString &, int) override {}
    std::optional<QString> inputText(const QString &, const QString &, const QString &initial, bool, int) override
    {
        return initial;
    }
    std::optional<QDateTime> inputDateTime(const QString &, const QString &, plat::DateTimeInput, const QDateTime &initial,
                                           bool) override
    {
        return initial;
    }
};

QStringList column(plat::Connection &jail, const QString &sql)
{
    QStringList out;
    QSqlQuery q = jail.exec(sql);
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString facilityKey(plat::Connection &jail)
{
    return jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")).toString();
}

QStringList movers(plat::Connection &jail);
QString keeper(plat::Connection &jail, const QStringList &moving);
QString inList(const QStringList &values);
constexpr int kKeeperRecords = 3;
// Every this many rounds a backup is taken while the desk works.
constexpr int kBackupEvery = 10;

// The visitor-list rows the desk works on: allowed visitors of current inmates
// of the main jail, the movers' aside.
QStringList visitorRows(plat::Connection &jail, const QStringList &moving)
{
    return column(jail, QStringLiteral("SELECT V.UNIQUEKEY FROM HMVISIT V JOIN HOLDMARK HM ON HM.BOOKNO = V.INM_BOOKNO "
                                       "WHERE HM.FACICODE = 'MAIN' AND V.STATUS = 1 AND HM.BOOKNO NOT IN (%1) "
                                       "ORDER BY V.UNIQUEKEY LIMIT 40")
                            .arg(inList(moving)));
}

// The movers: current inmates of the main jail the desk moves and releases,
// never the inmates of the visits.
constexpr int kMovers = 6;
constexpr int kKillCell = 980001;
constexpr int kKillBeds = 8;

// Chosen once, before the first kill: the checker hands them to every desk.
QStringList movers(plat::Connection &jail)
{
    return column(jail, QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND COALESCE(NAMERELEAS, 0) = 0 "
                                       "ORDER BY BOOKNO DESC LIMIT %1")
                            .arg(kMovers));
}

// The keeper: a current inmate of the main jail, no mover, whose property
// records the desk releases.
QString keeper(plat::Connection &jail, const QStringList &moving)
{
    return column(jail, QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = 'MAIN' AND COALESCE(NAMERELEAS, 0) = 0 "
                                       "AND BOOKNO NOT IN (%1) ORDER BY BOOKNO LIMIT 1")
                            .arg(inList(moving)))
        .value(0);
}

QString inList(const QStringList &values)
{
    QStringList quoted;
    for (QString v : values) quoted << u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\'';
    return quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QStringLiteral(", "));
}

// ------------------------------------------------------------------ the desk

// Puts a mover in hand in the booking module; false when he is not a current inmate.
bool holdMover(TdtmHoldmark &hm, const QString &bookNo)
{
    const QString key = hm.dbJAIL->scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}})
                            .toString();
    if (key.isEmpty()) return false;
    ReopenWithParam(*hm.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{bookNo, key});
    if (hm.tblHoldmark->isEmpty()) return false;
    hm.xsHMNO = bookNo;
    hm.xsHMMNINO = hm.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
    hm.xsInmateRecordUniqueKey = key;
    hm.xsJailTableInUse = hm.tblHoldmark;
    return true;
}

// Assigns (or reserves) the mover in hand to a bed of the kill dorm, as the
// cell assignment window does on its Assign (Reserve) button.
void moveMover(bool reserve, QRandomGenerator &random)
{
    THMCellAssignment rules(reserve ? THMCellAssignment::cvmReservingCell : THMCellAssignment::cvmAssigningCell);
    rules.Open();
    if (!rules.qryCfgDorms->locate(QStringLiteral("DormCode"), QStringLiteral("KILL"))) return;
    rules.OpenCellsOfDorm();
    if (!rules.QryCfgCell->locate(QStringLiteral("CELLKEY"), kKillCell)) return;
    rules.OpenBedsOfCell();
    rules.qryCfgBed->first();
    for (int skip = random.bounded(kKillBeds); skip > 0 && !rules.qryCfgBed->eof(); --skip) rules.qryCfgBed->next();
    rules.AssignButton();
}

// Adds a case to the mover in hand, as the record window's Cases tab does, and saves it.
void addCase(TdtmHoldmark &hm)
{
    ReopenWithParam(*hm.qryCases, QStringLiteral("BookNo"), hm.xsHMNO);
    if (!hm.AddCaseRec()) return;
    hm.qryCases->fieldByName(QStringLiteral("COURTCASENUM")).setValue(QStringLiteral("KILL"));
    hm.qryCases->post();
}

// Releases one of the keeper's property records not yet released to him.
void releaseProperty(TdtmHoldmark &hm, QRandomGenerator &random)
{
    ReopenWithParam(*hm.qryProperty, QStringLiteral("BOOKNO"), hm.xsHMNO);
    const QString record = QStringLiteral("PROP%1").arg(9000 + random.bounded(kKeeperRecords) + 1);
    if (!hm.qryProperty->locate(QStringLiteral("PROPERTYNO"), record)) return;
    ReopenAllWithParam({hm.qryPropItems}, QStringLiteral("BookNo;PropertyNo"), QVariantList{hm.xsHMNO, record});
    TPropertyRecordRules rules(hm);
    if (rules.GroupReleased()) return;
    TPropertyReleaseActions actions(hm, rules, {});
    actions.ReleaseToInmate();
}

int runDesk(const QStringList &moving, const QString &keeping)
{
    HurriedOfficer officer;
    plat::PromptScope scope(officer);
    TdtmAccess access;
    dtmAccess = &access;
    TdtmMastCfg mastCfg;
    dtmMastCfg = &mastCfg;
    // A release hands the property back through the jail configuration.
    TdtmJAILCFG jailCfg;
    dtmJAILCFG = &jailCfg;
    // A property release frees its containers through the cell module.
    TdtmCell cell;
    dtmCell = &cell;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    hm.xsHMUserName = QStringLiteral("JPRICE");
    hm.xsFacilityID = QStringLiteral("MAIN");
    hm.xsFacilityDesc = QStringLiteral("Main Jail");
    hm.xsHMRELAccessLevel = QStringLiteral("FA");
    hm.xsOverwriteReservedCellAccess = QStringLiteral("FA");
    hm.xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    TdtmVisit v;
    v.xsFACICODE = QStringLiteral("MAIN");
    v.xsFACIDESC = QStringLiteral("Main Jail");
    v.xsFACIUKey = facilityKey(*v.dbJail);
    v.xsPXLoginName = QStringLiteral("JPRICE");
    v.CheckInDialogs.SelectBooth = [](plat::Dataset &, QString &name) {
        name = kBooth;
        return true;
    };
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &def) { return def; };
    v.CheckInDialogs.SelectScheduledVisit = [](plat::Dataset &) {};

    const QStringList rows = visitorRows(*v.dbJail, moving);
    if (rows.isEmpty() || moving.size() < kMovers) {
        std::fprintf(stderr, "desk: too few allowed visitors or inmates at the main jail\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    for (;;) {
        const int work = random.bounded(14);
        if (work >= 12) {
            if (holdMover(hm, keeping)) releaseProperty(hm, random);
            continue;
        }
        if (work < 4) {
            const QString row = rows.at(random.bounded(int(rows.size())));
            const QString booking =
                v.dbJail->scalar(QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), row}})
                    .toString();
            ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), booking);
            if (!v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), row)) continue;
            const bool visiting = v.tblVisit->fieldByName(QStringLiteral("ACTIVE")).asInteger() != 0;
            QString booth = kBooth;
            v.UpdateVisitorLog(visiting ? QStringLiteral("COMPLETE") : QStringLiteral("VISITING"), booth);
            continue;
        }
        if (!holdMover(hm, moving.at(random.bounded(kMovers)))) continue;
        if (work >= 10) {
            addCase(hm);
        } else if (work < 7) {
            moveMover(false, random);
        } else {
            // A release cancels the mover's reservation and logs it.
            moveMover(true, random);
            if (holdMover(hm, hm.xsHMNO)) hm.ReleaseInmate(QStringLiteral("OFFICER"), QStringLiteral("E100"), QStringLiteral("RELEASED TO"));
        }
    }
}

// ------------------------------------------------------------------ the checks

struct Tally {
    int visits = 0, open = 0, checkIns = 0, checkOuts = 0;
    int moves = 0, reservations = 0, cancelled = 0, releases = 0;
    int cases = 0, propertyReleased = 0;
    QStringList faults;
};

using Pair = QPair<QString, QString>; // booking, visitor

QMap<Pair, int> countBy(plat::Connection &jail, const QString &sql)
{
    QMap<Pair, int> out;
    QSqlQuery q = jail.exec(sql);
    while (q.next()) out[{q.value(0).toString(), q.value(1).toString()}] = q.value(2).toInt();
    return out;
}

void compare(const QMap<Pair, int> &visits, const QMap<Pair, int> &logged, const QString &what, QStringList &faults)
{
    QList<Pair> keys = visits.keys();
    for (const Pair &k : logged.keys())
        if (!visits.contains(k)) keys << k;
    for (const Pair &k : keys)
        if (visits.value(k) != logged.value(k))
            faults << QStringLiteral("%1 %2 / %3: %4 in the visit log, %5 in the transaction log")
                          .arg(what, k.first, k.second)
                          .arg(visits.value(k))
                          .arg(logged.value(k));
}

Tally checkSite(plat::Connection &jail, const QStringList &moving, const QString &keeping)
{
    Tally t;
    t.visits = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG")).toInt();
    t.open = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE COMPLETED = 0")).toInt();
    const auto problem = [&](const QString &sql, const QString &what) {
        const int n = jail.scalar(sql).toInt();
        if (n != 0) t.faults << QStringLiteral("%1: %2").arg(what).arg(n);
    };
    problem(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG L WHERE L.COMPLETED = 0 AND NOT EXISTS (SELECT 1 FROM HMVISIT V "
                           "WHERE V.INM_BOOKNO = L.BOOKNO AND V.VVORNID = L.VVORNID AND V.ACTIVE <> 0)"),
            QStringLiteral("open visits of visitors not marked as visiting"));
    problem(QStringLiteral("SELECT COUNT(*) FROM HMVISIT V WHERE V.ACTIVE <> 0 AND NOT EXISTS (SELECT 1 FROM HMVSTLOG L "
                           "WHERE L.BOOKNO = V.INM_BOOKNO AND L.VVORNID = V.VVORNID AND L.COMPLETED = 0)"),
            QStringLiteral("visitors marked as visiting without an open visit"));
    problem(QStringLiteral("SELECT COUNT(*) FROM (SELECT BOOKNO, VVORNID FROM HMVSTLOG WHERE COMPLETED = 0 "
                           "GROUP BY BOOKNO, VVORNID HAVING COUNT(*) > 1) X"),
            QStringLiteral("visitors with two open visits"));
    problem(QStringLiteral("SELECT COUNT(*) FROM HMVSTLOG WHERE (COMPLETED = 0 AND (TIMEOUT IS NOT NULL OR ACTIVE = 0)) "
                           "OR (COMPLETED <> 0 AND (TIMEOUT IS NULL OR ACTIVE <> 0))"),
            QStringLiteral("visits half closed"));

    const QString logged = QStringLiteral("SELECT KEY2, KEY1, COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = '%1' GROUP BY KEY2, KEY1");
    const QMap<Pair, int> checkIns = countBy(jail, logged.arg(QStringLiteral("Check In Visitor")));
    const QMap<Pair, int> checkOuts = countBy(jail, logged.arg(QStringLiteral("Check Out Visitor")));
    for (int n : checkIns) t.checkIns += n;
    for (int n : checkOuts) t.checkOuts += n;
    compare(countBy(jail, QStringLiteral("SELECT BOOKNO, VVORNID, COUNT(*) FROM HMVSTLOG GROUP BY BOOKNO, VVORNID")), checkIns,
            QStringLiteral("check-ins of"), t.faults);
    compare(countBy(jail, QStringLiteral("SELECT BOOKNO, VVORNID, COUNT(*) FROM HMVSTLOG WHERE COMPLETED <> 0 "
                                         "GROUP BY BOOKNO, VVORNID")),
            checkOuts, QStringLiteral("check-outs of"), t.faults);

    // The movers: every move and reservation, and every reservation a
    // release cancelled, with its row; the beds and the counters right.
    const QString in = inList(moving);
    const auto perBooking = [&](const QString &where) {
        return countBy(jail, QStringLiteral("SELECT BOOKNO, '', COUNT(*) FROM HMMove WHERE BOOKNO IN (%1) AND %2 GROUP BY BOOKNO").arg(in, where));
    };
    const auto loggedRows = [&](const char *note) {
        return countBy(jail, QStringLiteral("SELECT KEY1, '', COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = '%1' AND KEY1 IN (%2) GROUP BY KEY1")
                                 .arg(QLatin1String(note), in));
    };
    const auto total = [](const QMap<Pair, int> &m) {
        int n = 0;
        for (int v : m) n += v;
        return n;
    };
    const QMap<Pair, int> moves = perBooking(QStringLiteral("DEST LIKE 'Move To Cell - %'"));
    const QMap<Pair, int> reservations = perBooking(QStringLiteral("DEST LIKE 'Reserve Cell - %'"));
    const QMap<Pair, int> cancelled = perBooking(QStringLiteral("DEST LIKE 'Reserve Cell - %' AND CANCELED <> 0"));
    t.moves = total(moves);
    t.reservations = total(reservations);
    t.cancelled = total(cancelled);
    compare(moves, loggedRows("Assign (Cell Assignment)"), QStringLiteral("cell moves of"), t.faults);
    compare(reservations, loggedRows("Reserve (Cell Assignment)"), QStringLiteral("reservations of"), t.faults);
    compare(cancelled, loggedRows("Cancel Reservation (Cell Assignment)"), QStringLiteral("cancelled reservations of"), t.faults);
    problem(QStringLiteral("SELECT COUNT(*) FROM (SELECT CELLKEY, BED FROM HOLDMARK WHERE CELLKEY = %1 GROUP BY CELLKEY, BED "
                           "HAVING COUNT(*) > 1) X")
                .arg(kKillCell),
            QStringLiteral("beds held twice"));
    problem(QStringLiteral("SELECT COUNT(*) FROM CfgCell C WHERE C.CELLKEY = %1 AND C.ONCELL <> "
                           "(SELECT COUNT(*) FROM HOLDMARK H WHERE H.CELLKEY = C.CELLKEY)")
                .arg(kKillCell),
            QStringLiteral("cell counters off"));
    problem(QStringLiteral("SELECT COUNT(*) FROM HMHISTO R WHERE EXISTS (SELECT 1 FROM HOLDMARK H WHERE H.BOOKNO = R.BOOKNO)"),
            QStringLiteral("bookings both current and released"));

    // The movers' cases: each with its one log row, written in its save.
    t.cases = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE BOOKNO IN (%1) AND COURTCASENUM = 'KILL'").arg(in)).toInt();
    problem(QStringLiteral("SELECT COUNT(*) FROM HMCASE C WHERE C.BOOKNO IN (%1) AND C.COURTCASENUM = 'KILL' AND (SELECT COUNT(*) "
                           "FROM JAILTRANSLOG L WHERE L.KEY1 = C.BOOKNO AND L.KEY3 = C.CASENO AND L.NOTE2 = 'Add Case Record') <> 1")
                .arg(in),
            QStringLiteral("cases without exactly one log row"));
    problem(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG L WHERE L.NOTE2 = 'Add Case Record' AND L.KEY1 IN (%1) AND NOT EXISTS "
                           "(SELECT 1 FROM HMCASE C WHERE C.BOOKNO = L.KEY1 AND C.CASENO = L.KEY3)")
                .arg(in),
            QStringLiteral("case log rows without their case"));
    problem(QStringLiteral("SELECT COUNT(*) FROM (SELECT C.BOOKNO FROM HMCASE C WHERE C.BOOKNO IN (%1) AND C.COURTCASENUM = 'KILL' "
                           "GROUP BY C.BOOKNO) B WHERE (SELECT COUNT(*) FROM HMMOVE M WHERE M.BOOKNO = B.BOOKNO AND M.FIRSTAPPEAR = 1 "
                           "AND M.COMPLETE = 0 AND M.CANCELED = 0) <> 1")
                .arg(in),
            QStringLiteral("bookings with cases and other than one pending first appearance"));

    // The keeper's property: a record released with all its items and its
    // one log row, or none of them.
    const QString keeper = inList({keeping});
    t.propertyReleased = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMIPROP WHERE BOOKNO = %1 AND PROPRELEASE <> 0 "
                                                    "AND PROPERTYNO LIKE 'PROP9%'").arg(keeper))
                             .toInt();
    const QString items = QStringLiteral("SELECT 1 FROM HMPITEMS I WHERE I.BOOKNO = P.BOOKNO AND I.PROPERTYNO = P.PROPERTYNO");
    const QString logRows = QStringLiteral("(SELECT COUNT(*) FROM JAILTRANSLOG L WHERE L.KEY1 = P.BOOKNO AND L.KEY2 = P.PROPERTYNO "
                                           "AND L.NOTE2 = 'Release To Inmate')");
    problem(QStringLiteral("SELECT COUNT(*) FROM HMIPROP P WHERE P.BOOKNO = %1 AND P.PROPERTYNO LIKE 'PROP9%' AND P.PROPRELEASE <> 0 "
                           "AND (EXISTS (%2 AND COALESCE(I.RELEASE, 0) = 0) OR %3 <> 1)")
                .arg(keeper, items, logRows),
            QStringLiteral("property records released without all their items or their log row"));
    problem(QStringLiteral("SELECT COUNT(*) FROM HMIPROP P WHERE P.BOOKNO = %1 AND P.PROPERTYNO LIKE 'PROP9%' AND P.PROPRELEASE = 0 "
                           "AND (EXISTS (%2 AND COALESCE(I.RELEASE, 0) <> 0) OR %3 <> 0)")
                .arg(keeper, items, logRows),
            QStringLiteral("property records kept with released items or a release log row"));
    return t;
}

// The keeper's property records, stored complete with two items each and
// none released; answers how many were released.
int restockKeeper(plat::Connection &jail, const QString &keeping)
{
    const plat::ParamList k{{QStringLiteral("B"), keeping}};
    const int released =
        jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMIPROP WHERE BOOKNO = :B AND PROPERTYNO LIKE 'PROP9%' AND PROPRELEASE <> 0"), k)
            .toInt();
    plat::Transaction tx(jail);
    for (int n = 1; n <= kKeeperRecords; ++n) {
        const plat::ParamList p{{QStringLiteral("B"), keeping}, {QStringLiteral("N"), QStringLiteral("PROP%1").arg(9000 + n)},
                                {QStringLiteral("I"), 9000 + n}};
        if (jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMIPROP WHERE BOOKNO = :B AND PROPERTYNO = :N"), p).toInt() == 0) {
            jail.exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, PROPERTYNO, PROPERTYInt, RECDATE, RECTIME, RECOFFNO, RECOFFNAME, UNIQUEKEY) "
                                     "VALUES (:B, :N, :I, :D, :T, 'E100', 'KILL OFFICER', :K)"),
                      {{QStringLiteral("B"), keeping}, {QStringLiteral("N"), QStringLiteral("PROP%1").arg(9000 + n)},
                       {QStringLiteral("I"), 9000 + n}, {QStringLiteral("D"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
                       {QStringLiteral("T"), QDateTime(QDate(1899, 12, 30), QTime(9, 0))}, {QStringLiteral("K"), GetUniqueID()}});
            for (int i = 1; i <= 2; ++i)
                jail.exec(QStringLiteral("INSERT INTO HMPITEMS (PROPITEMNO, PROPITEMInt, PROPERTYNO, BOOKNO, QTY, DESCRIPTION, CONTAINERID, "
                                         "RELEASE, UNIQUEKEY) VALUES (:NO, :NI, :N, :B, 1, 'KILL ITEM', 0, 0, :K)"),
                          {{QStringLiteral("NO"), QStringLiteral("PROPITEM%1").arg(i, 4, 10, QChar(u'0'))}, {QStringLiteral("NI"), i},
                           {QStringLiteral("N"), QStringLiteral("PROP%1").arg(9000 + n)}, {QStringLiteral("B"), keeping},
                           {QStringLiteral("K"), GetUniqueID()}});
        }
    }
    jail.exec(QStringLiteral("UPDATE HMIPROP SET PROPRELEASE = 0, RELEASETONAME = '', RELEASETOMNINO = '', RETDATE = NULL, RETTIME = NULL "
                             "WHERE BOOKNO = :B AND PROPERTYNO LIKE 'PROP9%'"),
              k);
    jail.exec(QStringLiteral("UPDATE HMPITEMS SET RELEASE = 0, RELEASENAME = '', RELEASETOMNI = '', ReleasedDateTime = NULL "
                             "WHERE BOOKNO = :B AND PROPERTYNO LIKE 'PROP9%'"),
              k);
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :B AND NOTE2 = 'Release To Inmate'"), k);
    tx.commit();
    return released;
}

// Released movers are current inmates again, out of every cell, for the next
// round; answers how many were released.
int restockMovers(plat::Connection &jail, const QStringList &moving)
{
    const QString in = inList(moving);
    const int released = jail.scalar(QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE BOOKNO IN (%1)").arg(in)).toInt();
    if (released == 0) return 0;
    const QStringList current = jail.session().fetchAll(QStringLiteral("SELECT * FROM HOLDMARK WHERE 1 = 0")).names;
    const QStringList history = jail.session().fetchAll(QStringLiteral("SELECT * FROM HMHISTO WHERE 1 = 0")).names;
    QStringList both;
    for (const QString &c : current)
        if (history.contains(c, Qt::CaseInsensitive)) both << c;
    plat::Transaction tx(jail);
    jail.exec(QStringLiteral("INSERT INTO HOLDMARK (%1) SELECT %1 FROM HMHISTO WHERE BOOKNO IN (%2)").arg(both.join(QStringLiteral(", ")), in));
    jail.exec(QStringLiteral("DELETE FROM HMHISTO WHERE BOOKNO IN (%1)").arg(in));
    jail.exec(QStringLiteral("UPDATE HOLDMARK SET NAMERELEAS = 0, CELLKEY = NULL, BED = NULL, CELLNO = NULL, CELLLOCATION = NULL "
                             "WHERE BOOKNO IN (%1) AND COALESCE(NAMERELEAS, 0) <> 0")
                  .arg(in));
    tx.commit();
    return released;
}

// A quiet site: nobody visiting, no visits logged, and a booth with room for
// everyone; the movers out of every cell and reservation, with a dorm of
// their own whose one cell takes many.
void prepare(plat::Connection &jail, const QStringList &moving)
{
    const QString in = inList(moving);
    jail.exec(QStringLiteral("DELETE FROM HMVSTLOG"));
    jail.exec(QStringLiteral("UPDATE HMVISIT SET ACTIVE = 0, COMPLETED = 1 WHERE ACTIVE <> 0"));
    jail.exec(QStringLiteral("DELETE FROM HMVisitWaiting"));
    jail.exec(QStringLiteral("DELETE FROM HMVisitScheduled"));
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 IN ('Check In Visitor', 'Check Out Visitor')"));
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 LIKE '%(Cell Assignment)'"));
    jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE BoothName = :N"), {{QStringLiteral("N"), kBooth}});
    jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, UniqueKey) "
                             "VALUES (:N, 100000, 0, 1, :F, 'KILLCHECK-BOOTH')"),
              {{QStringLiteral("N"), kBooth}, {QStringLiteral("F"), facilityKey(jail)}});

    if (jail.scalar(QStringLiteral("SELECT COUNT(*) FROM CFGDORMS WHERE FACILITYID = 'MAIN' AND DORMCODE = 'KILL'")).toInt() == 0)
        jail.exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'KILL', 'Kill Dorm', :K)"),
                  {{QStringLiteral("K"), GetUniqueID()}});
    if (jail.scalar(QStringLiteral("SELECT COUNT(*) FROM CfgCell WHERE CELLKEY = %1").arg(kKillCell)).toInt() == 0) {
        jail.exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, FACILITY, DORMCODE, CELLNO, ALLOW, ALLOWMANY, ONCELL, UNIQUEKEY) "
                                 "VALUES (%1, 'MAIN', 'Main Jail', 'KILL', 'K1', %2, 0, 0, :K)")
                      .arg(kKillCell)
                      .arg(kKillBeds),
                  {{QStringLiteral("K"), GetUniqueID()}});
        for (int b = 1; b <= kKillBeds; ++b)
            jail.exec(QStringLiteral("INSERT INTO CFGBED (BEDNO, CELLKEY, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (:B, %1, :D, 1, :K)").arg(kKillCell),
                      {{QStringLiteral("B"), kKillCell * 100 + b}, {QStringLiteral("D"), QStringLiteral("K%1").arg(b)},
                       {QStringLiteral("K"), GetUniqueID()}});
    }
    restockMovers(jail, moving);
    jail.exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = NULL, ReserveMoveFKey = NULL, ReserveDateTime = NULL "
                             "WHERE ReserveBookFKey IN (SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO IN (%1)) OR CELLKEY = %2")
                  .arg(in)
                  .arg(kKillCell));
    jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL, BED = NULL, CELLNO = NULL, CELLLOCATION = NULL "
                             "WHERE BOOKNO IN (%1) OR CELLKEY = %2")
                  .arg(in)
                  .arg(kKillCell));
    jail.exec(QStringLiteral("UPDATE CfgCell SET ONCELL = 0 WHERE CELLKEY = %1").arg(kKillCell));
    jail.exec(QStringLiteral("UPDATE CFGBED SET AVAILABLE = 1 WHERE CELLKEY = %1").arg(kKillCell));
    jail.exec(QStringLiteral("DELETE FROM HMMove WHERE BOOKNO IN (%1)").arg(in));
    jail.exec(QStringLiteral("DELETE FROM HMCASE WHERE BOOKNO IN (%1) AND COURTCASENUM = 'KILL'").arg(in));
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 IN (%1) AND NOTE2 = 'Add Case Record'").arg(in));
    // A release closes open watches with an officer-log row: the movers have none.
    jail.exec(QStringLiteral("UPDATE HMWatchLog SET Complete = 1 WHERE BookNo IN (%1)").arg(in));
}

int checkOnly()
{
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    const QStringList moving = movers(jail);
    const Tally t = checkSite(jail, moving, keeper(jail, moving));
    std::printf("%d visits logged (%d open), %d check-in and %d check-out rows\n", t.visits, t.open, t.checkIns, t.checkOuts);
    for (const QString &fault : t.faults) std::printf("  %s\n", qPrintable(fault));
    return t.faults.isEmpty() ? 0 : 1;
}

int runChecks(const QString &root, int rounds, int longestMs)
{
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    const QStringList moving = movers(jail);
    const QString keeping = keeper(jail, moving);
    if (keeping.isEmpty()) throw std::runtime_error("the main jail has no inmate besides the movers");
    prepare(jail, moving);
    restockKeeper(jail, keeping);
    std::printf("Killing a desk %d times, each after 0 to %d ms of check-ins, check-outs, cell assignments, reservations, "
                "releases, case saves and property releases\n",
                rounds, longestMs);
    int releases = 0, propertyReleases = 0;
    int backups = 0;
    qint64 backupMs = 0, backupVisits = 0;
    QRandomGenerator random(20261214);
    QElapsedTimer clock;
    clock.start();
    Tally last;
    for (int round = 1; round <= rounds; ++round) {
        QProcess desk;
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--desk"), root, moving.join(u','), keeping});
        if (!desk.waitForReadyRead(60000) || !desk.readLine().startsWith("ready")) {
            std::fprintf(stderr, "round %d: the desk did not start\n", round);
            return 1;
        }
        if (round % kBackupEvery == 0) {
            // The desk works on while the backup is taken.
            const QTemporaryDir work;
            const QString backup = work.path() + QStringLiteral("/backup");
            QElapsedTimer taking;
            taking.start();
            backupcheck::takeBackup(root, backup);
            backupMs += taking.elapsed();
            const backupcheck::Restored restored = backupcheck::restore(root, backup, work.path() + QStringLiteral("/restored"));
            Tally copy;
            {
                plat::Connection restoredJail;
                restoredJail.setConnectionString(backupcheck::jailConnection(restored.root));
                if (restoredJail.session().address().siteKey() == jail.session().address().siteKey())
                    copy.faults << QStringLiteral("the restored site leads to the site it was taken from");
                const Tally found = checkSite(restoredJail, moving, keeping);
                copy.faults += found.faults;
                copy.visits = found.visits;
                copy.checkIns = found.checkIns;
            }
            backupcheck::drop(root, restored);
            // While the desk writes: a copy keeping the link to the site's
            // databases, and the live site taken for a backup, are refused.
            copy.faults += backupcheck::refusedCopies(root, work.path());
            ++backups;
            backupVisits += copy.visits;
            if (!copy.faults.isEmpty()) {
                std::fprintf(stderr, "round %d: the backup taken while the desk worked, or a copy refused then, is not as it must be:\n  %s\n", round,
                             qPrintable(copy.faults.join(QStringLiteral("\n  "))));
                return 1;
            }
        }
        QThread::msleep(random.bounded(longestMs + 1));
        desk.kill();
        desk.waitForFinished(60000);
        last = checkSite(jail, moving, keeping);
        releases += restockMovers(jail, moving);
        propertyReleases += restockKeeper(jail, keeping);
        if (!last.faults.isEmpty()) {
            std::fprintf(stderr, "round %d: the site is not consistent after the kill:\n  %s\n", round,
                         qPrintable(last.faults.join(QStringLiteral("\n  "))));
            return 1;
        }
        if (round % 50 == 0 || round == rounds)
            std::printf("%d kills: %d visits logged (%d open), %d check-in and %d check-out rows; %d cell moves, %d reservations "
                        "(%d cancelled by %d releases); %d cases saved; %d property records released; all with their rows; no fault\n",
                        round, last.visits, last.open, last.checkIns, last.checkOuts, last.moves, last.reservations, last.cancelled,
                        releases, last.cases, propertyReleases);
        std::fflush(stdout);
    }
    if (backups > 0)
        std::printf("%d backups taken while the desk worked (%.2f s each on average, %lld visits in them in all), each restored as "
                    "a site of its own: all consistent%s\n",
                    backups, double(backupMs) / 1000.0 / backups, static_cast<long long>(backupVisits),
                    backupcheck::siteAddress(root).engine == plat::Engine::SQLite
                        ? "; a copy linked to the site's databases and a restore of the live site refused each time"
                        : "");
    std::printf("%.1f s in all\n", double(clock.elapsed()) / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0).startsWith(QLatin1String("--")) ? args.takeFirst() : QString();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: parlane-killcheck [--check] <site root> [rounds] [longest run before the kill, ms]\n");
        return 2;
    }
    RegisterServerFunctions();
    RegisterVisitationServerFunctions();
    RegisterFoundationErrors();
    Workstation system;
    system.folder = args.at(0) + QStringLiteral("/Quorvane.App/Visit");
    plat::System::setCurrent(&system);
    try {
        if (mode == QLatin1String("--desk")) return runDesk(args.value(1).split(u',', Qt::SkipEmptyParts), args.value(2));
        if (mode == QLatin1String("--check")) return checkOnly();
        return runChecks(args.at(0), args.value(1, QStringLiteral("200")).toInt(), args.value(2, QStringLiteral("1500")).toInt());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-killcheck: %s\n", e.what());
        return 1;
    }
}
