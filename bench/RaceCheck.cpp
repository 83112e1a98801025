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
//   case     cases added at once to one booking, each desk keeping its own
//   dispo    dispositions added at once to one case, each with its move
//   approve  an incident approved while other desks reopen its narratives
//   release  an inmate released while another desk moves him to a bed
//
// The site is one made by parlane-mksite, on either engine. A desk is this
// program again, started with --desk; it says "ready" at the question, waits
// for "go" on its input, and reports what it was told and how it ended.

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/utHMCellAssignment.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "legal/cases/CaseDispositions.h"
#include "legal/incidents/IncidentNarratives.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/System.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "visitation/AddVisitorDataModule.h"
#include "visitation/QvVisitServerFunctions.h"
#include "visitation/commands/PXBanRules.h"
#include "visitation/commands/PXBanVisitor.h"
#include "visitation/commands/PXVisitorCommands.h"
#include "visitation/dmVisit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

const QString kBooth = QStringLiteral("Race Booth");
const QString kOfficer = QStringLiteral("JPRICE");
constexpr int kAssignCell = 990001, kBedCell = 990002, kReserveCell = 990003, kReleaseCell = 990004;
const QString kRaceIncident = QStringLiteral("RACEINC");

int bedOf(int cell) { return cell * 100 + 1; }

class Workstation : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// ------------------------------------------------------------------ the desk

// Waits at the question for the word to answer it.
void waitForGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line))
        if (line == "go") return;
    std::exit(3);
}

void report(const char *what, const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    std::printf("%s %s\n", what, qPrintable(line));
    std::fflush(stdout);
}

// The officer at a racing desk: says what it is shown, goes on with every
// question but the waiting list, and waits at the confirmation of the write.
class RacingOfficer : public plat::Prompt {
public:
    plat::Button message(plat::MessageKind, const QString &text, const QList<plat::Button> &buttons, plat::Button defaultButton,
                         const QString &) override
    {
        report("said", text);
        if (!waitAt.isEmpty() && text.contains(waitAt)) {
            waitAt.clear();
            waitForGo();
        }
        if (text.contains(QLatin1String("waiting list"))) return plat::Button::No;
        if (buttons.contains(plat::Button::Yes)) return plat::Button::Yes;
        return defaultButton;
    }
    int choose(plat::MessageKind, const QString &, const QString &, const QStringList &, int defaultButton, bool) override
    {
        if (waitsHere) waitForGo();
        return defaultButton;
    }
    void timedMessage(plat::MessageKind, const QString &, const QString &text, int) override { report("said", text); }
    std::optional<QString> inputText(const QString &, const QString &, const QString &initial, bool, int) override { return initial; }
    std::optional<QDateTime> inputDateTime(const QString &, const QString &, plat::DateTimeInput, const QDateTime &initial,
                                           bool) override
    {
        return initial;
    }
    bool waitsHere = false;
    // The message the desk waits at (once), when not empty.
    QString waitAt;
};

// Chooses the first row, after waiting when asked to.
class RacingLookup : public plat::LookupDialog {
public:
    Result execute(plat::Dataset &rows, const plat::LookupRequest &) override
    {
        if (waitsHere) waitForGo();
        Result r;
        r.accepted = !rows.isEmpty();
        if (r.accepted) {
            rows.first();
            r.selected << rows.bookmark();
        }
        return r;
    }
    bool waitsHere = false;
};

QString text(plat::Connection &c, const QString &sql, const plat::ParamList &params = {}) { return c.scalar(sql, params).toString(); }

// The booking module with `bookNo` in hand, signed in as the racing officer.
void holdBooking(TdtmHoldmark &hm, const QString &bookNo)
{
    hm.SignIn(kOfficer);
    hm.xsFacilityID = QStringLiteral("MAIN");
    hm.xsFacilityDesc = QStringLiteral("Main Jail");
    const QString key = text(*hm.dbJAIL, QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    ReopenWithParam(*hm.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{bookNo, key});
    hm.xsHMNO = bookNo;
    hm.xsHMMNINO = hm.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
    hm.xsInmateRecordUniqueKey = key;
    hm.xsJailTableInUse = hm.tblHoldmark;
}

// Adds a case to the booking: the proposal shown, the desk waits, then saves.
int runCaseDesk(const QString &bookNo)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    holdBooking(hm, bookNo);
    ReopenWithParam(*hm.qryCases, QStringLiteral("BookNo"), bookNo);
    if (!hm.AddCaseRec()) throw std::runtime_error("no case was added");
    hm.qryCases->fieldByName(QStringLiteral("COURTCASENUM")).setValue(QStringLiteral("RACE-%1").arg(QCoreApplication::applicationPid()));
    waitForGo();
    try {
        hm.qryCases->post();
        report("result", QStringLiteral("won"));
    } catch (const std::exception &e) {
        report("said", hmsupport::messageOf(e));
        report("result", QStringLiteral("lost"));
    }
    return 0;
}

// Adds a disposition to the booking's race case and saves it with its move.
int runDispoDesk(const QString &bookNo)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    holdBooking(hm, bookNo);
    ReopenWithParam(*hm.qryCases, QStringLiteral("BookNo"), bookNo);
    if (!hm.qryCases->locate(QStringLiteral("COURTCASENUM"), QStringLiteral("RACE-DISPO"))) throw std::runtime_error("no race case");
    hm.xsHMCASENO = hm.qryCases->fieldByName(QStringLiteral("CASENO")).asString();
    ReopenAllWithParam({hm.qryHMDispo}, QStringLiteral("BookNo;CaseNo"), QVariantList{bookNo, hm.xsHMCASENO});
    TCaseDispositions dispositions(hm);
    if (!dispositions.AddNewDisposition()) throw std::runtime_error("no disposition was added");
    dispositions.OfficerChosen(QStringLiteral("RACE OFFICER"), QStringLiteral("E100"));
    hm.qryHMDispo->fieldByName(QStringLiteral("DISPODESC")).setValue(QStringLiteral("RACE-%1").arg(QCoreApplication::applicationPid()));
    waitForGo();
    report("result", dispositions.SaveDispo() ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// The race incident: one desk approves it at its question, the others
// reopen a finished narrative each (their question being whether to mark it
// unfinished).
int runIncidentDesk(RacingOfficer &officer, const QString &narrative)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmHMIncident incident;
    incident.xsUserName = kOfficer;
    incident.xsINSIDAccessLevel = QStringLiteral("FA");
    incident.OpenIncident(kRaceIncident);
    TIncidentReportRules rules(incident);
    rules.xsApproveReport = QStringLiteral("FA");
    if (narrative.isEmpty()) {
        officer.waitAt = TIncidentReportRules::kApproveQuestion;
        const TIncidentReportRules::TApproval result = rules.MarkIncidentApproved(true);
        report("result", result == TIncidentReportRules::TApproval::Approved ? QStringLiteral("won") : QStringLiteral("lost"));
        return 0;
    }
    TIncidentNarratives narratives(incident, rules);
    // The narratives list opens with the window, as a desk's does.
    if (!incident.qryIncNar->isActive()) incident.qryIncNar->open();
    if (!incident.qryIncNar->locate(QStringLiteral("uniquekey"), narrative)) throw std::runtime_error("no race narrative");
    officer.waitAt = QStringLiteral("Mark Unfinished?");
    report("result", narratives.CanEditNarrative() ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// Releases the booking at the word, while another desk moves him to a bed.
int runReleaseDesk(const QString &bookNo)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmMastCfg mastCfg;
    dtmMastCfg = &mastCfg;
    TdtmJAILCFG jailCfg;
    dtmJAILCFG = &jailCfg;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    holdBooking(hm, bookNo);
    hm.xsHMRELAccessLevel = QStringLiteral("FA");
    waitForGo();
    report("result", hm.ReleaseInmate(QStringLiteral("OFFICER"), QStringLiteral("E100"), QStringLiteral("RELEASED TO")) ? QStringLiteral("won")
                                                                                                                       : QStringLiteral("lost"));
    return 0;
}

// Assigns or reserves: the booking in hand is `bookNo`, the cell and its bed as given.
int runCellDesk(RacingOfficer &officer, bool reserve, const QString &bookNo, int cell)
{
    TdtmAccess access;
    dtmAccess = &access;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    hm.xsHMUserName = kOfficer;
    hm.xsFacilityID = QStringLiteral("MAIN");
    hm.xsFacilityDesc = QStringLiteral("Main Jail");
    hm.xsOverwriteReservedCellAccess = QStringLiteral("FA");
    hm.xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    const QString key = text(*hm.dbJAIL, QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    ReopenWithParam(*hm.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{bookNo, key});
    hm.xsHMNO = bookNo;
    hm.xsHMMNINO = hm.tblHoldmark->fieldByName(QStringLiteral("VORNID")).asString();
    hm.xsJailTableInUse = hm.tblHoldmark;

    THMCellAssignment rules(reserve ? THMCellAssignment::cvmReservingCell : THMCellAssignment::cvmAssigningCell);
    rules.Open();
    if (!rules.qryCfgDorms->locate(QStringLiteral("DormCode"), QStringLiteral("RACE"))) throw std::runtime_error("no race dorm");
    rules.OpenCellsOfDorm();
    if (!rules.QryCfgCell->locate(QStringLiteral("CELLKEY"), cell)) throw std::runtime_error("no race cell");
    rules.OpenBedsOfCell();
    if (!rules.qryCfgBed->locate(QStringLiteral("BedNo"), bedOf(cell))) throw std::runtime_error("no race bed");
    officer.waitsHere = true;
    const THMCellAssignment::TModalResult result = rules.AssignButton();
    report("result", result == THMCellAssignment::mrOK ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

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

int runAddDesk(RacingLookup &lookup, const QString &bookNo, const QString &person)
{
    TdtmAccess access;
    dtmAccess = &access;
    DeskVisit desk;
    TInmateInfo inmate;
    inmate.BookingNumber = bookNo;
    inmate.Mni = text(*desk.visit.dbJail, QStringLiteral("SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    inmate.FullName = bookNo;
    TVisitorCommandDialogs dialogs;
    dialogs.ShowAddVisitorWarnings = [](const QString &, const QString &, bool, bool, bool, bool) { return true; };
    lookup.waitsHere = true;
    const QString key = AddVisitor(inmate, {QStringLiteral("MAIN"), QStringLiteral("Main Jail")}, {kOfficer, true, false},
                                   desk.visit.dbMNI, desk.visit.dbJail, person, dialogs);
    report("result", key.isEmpty() ? QStringLiteral("lost") : QStringLiteral("won"));
    return 0;
}

int runBanDesk(const QString &person)
{
    TdtmAccess access;
    dtmAccess = &access;
    DeskVisit desk;
    TVisitorCommandDialogs dialogs;
    dialogs.PickPerson = [person](const QString &, const QString &) { return person; };
    dialogs.ConfirmVisitorBan = [](const QString &, plat::Dataset &) { return true; };
    dialogs.BanDuration = []() -> std::optional<TBanTerms> {
        waitForGo();
        return TBanTerms{true, {}};
    };
    const TBanOutcome outcome = AddBanVisitorRec(desk.visit, dialogs, QStringLiteral("PARLANE"), kOfficer, QStringLiteral("Race"), QString());
    report("result", outcome.Banned ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

int runCheckInDesk(const QString &visitorRow)
{
    TdtmAccess access;
    dtmAccess = &access;
    DeskVisit desk;
    TdtmVisit &v = desk.visit;
    v.CheckInDialogs.SelectBooth = [](plat::Dataset &, QString &name) {
        name = kBooth;
        return true;
    };
    v.CheckInDialogs.GetTimeEntry = [](const QString &, const QString &, const QDateTime &def) {
        waitForGo();
        return def;
    };
    v.CheckInDialogs.SelectScheduledVisit = [](plat::Dataset &) {};
    const QString booking =
        text(*v.dbJail, QStringLiteral("SELECT INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), visitorRow}});
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), booking);
    if (!v.qryFilteredVisit->locate(QStringLiteral("UNIQUEKEY"), visitorRow)) throw std::runtime_error("no visitor row");
    QString booth = kBooth;
    const TSetVisitingResult result = v.UpdateVisitorLog(QStringLiteral("VISITING"), booth);
    report("result", result == svrSuccess ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

int runDesk(const QString &scenario, const QStringList &args)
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
    if (scenario == u"checkin") return runCheckInDesk(args.value(0));
    if (scenario == u"case") return runCaseDesk(args.value(0));
    if (scenario == u"dispo") return runDispoDesk(args.value(0));
    if (scenario == u"approve") return runIncidentDesk(officer, QString());
    if (scenario == u"narrative") return runIncidentDesk(officer, args.value(0));
    if (scenario == u"release") return runReleaseDesk(args.value(0));
    if (scenario == u"move") return runCellDesk(officer, false, args.value(0), kReleaseCell);
    throw std::runtime_error("unknown race");
}

// ------------------------------------------------------------------ the harness

struct DeskRun {
    QStringList said;
    QString result;
};

struct Race {
    QString name;
    // What each desk is started with, once the race's rows are in place.
    std::function<QList<QStringList>(plat::Connection &)> prepare;
    // The faults of the site after a round, given what each desk reported.
    std::function<QStringList(plat::Connection &, const QList<DeskRun> &)> check;
    QString loserWords; // what a desk that lost is told; empty when nobody loses
};

int count(plat::Connection &c, const QString &sql, const plat::ParamList &params = {}) { return c.scalar(sql, params).toInt(); }

QStringList column(plat::Connection &c, const QString &sql, const plat::ParamList &params = {})
{
    QStringList out;
    QSqlQuery q = c.exec(sql, params);
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString inList(const QStringList &values)
{
    QStringList quoted;
    for (QString v : values) quoted << u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\'';
    return quoted.isEmpty() ? QStringLiteral("''") : quoted.join(QStringLiteral(", "));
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

void makeRaceCells(plat::Connection &jail)
{
    if (count(jail, QStringLiteral("SELECT COUNT(*) FROM CFGDORMS WHERE FACILITYID = 'MAIN' AND DORMCODE = 'RACE'")) == 0)
        jail.exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'RACE', 'Race Dorm', :K)"),
                  {{QStringLiteral("K"), GetUniqueID()}});
    struct Cell {
        int key, allow, many;
        const char *no;
    } cells[] = {{kAssignCell, 1, 0, "R1"}, {kBedCell, 1, 1, "R2"}, {kReserveCell, 4, 0, "R3"}, {kReleaseCell, 4, 1, "R4"}};
    for (const Cell &c : cells) {
        const plat::ParamList p = {{QStringLiteral("C"), c.key}, {QStringLiteral("A"), c.allow}, {QStringLiteral("M"), c.many},
                                   {QStringLiteral("N"), QLatin1String(c.no)}, {QStringLiteral("K"), GetUniqueID()},
                                   {QStringLiteral("B"), bedOf(c.key)}};
        if (count(jail, QStringLiteral("SELECT COUNT(*) FROM CfgCell WHERE CELLKEY = :C"), p) == 0) {
            jail.exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, FACILITY, DORMCODE, CELLNO, ALLOW, ALLOWMANY, ONCELL, "
                                     "UNIQUEKEY) VALUES (:C, 'MAIN', 'Main Jail', 'RACE', :N, :A, :M, 0, :K)"),
                      p);
            jail.exec(QStringLiteral("INSERT INTO CFGBED (BEDNO, CELLKEY, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (:B, :C, 'B1', 1, :K)"),
                      {{QStringLiteral("B"), bedOf(c.key)}, {QStringLiteral("C"), c.key}, {QStringLiteral("K"), GetUniqueID()}});
        }
    }
}

// The inmates out of every cell and reservation, the race cells empty.
void emptyRaceCells(plat::Connection &jail, const QStringList &books)
{
    const QString in = inList(books);
    jail.exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = NULL, ReserveMoveFKey = NULL, ReserveDateTime = NULL "
                             "WHERE ReserveBookFKey IN (SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO IN (%1)) OR CELLKEY >= %2")
                  .arg(in)
                  .arg(kAssignCell));
    jail.exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL, BED = NULL, CELLNO = NULL, CELLLOCATION = NULL "
                             "WHERE BOOKNO IN (%1) OR CELLKEY >= %2")
                  .arg(in)
                  .arg(kAssignCell));
    jail.exec(QStringLiteral("UPDATE CfgCell SET ONCELL = 0 WHERE CELLKEY >= %1").arg(kAssignCell));
    jail.exec(QStringLiteral("UPDATE CFGBED SET AVAILABLE = 1 WHERE CELLKEY >= %1").arg(kAssignCell));
    jail.exec(QStringLiteral("DELETE FROM HMMove WHERE BOOKNO IN (%1)").arg(in));
    jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 IN (%1) AND NOTE2 LIKE '%(Cell Assignment)'").arg(in));
}

// A released booking made current again, out of every cell, for the next round.
void restock(plat::Connection &jail, const QString &bookNo)
{
    const plat::ParamList b{{QStringLiteral("B"), bookNo}};
    if (count(jail, QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE BOOKNO = :B"), b) == 0) return;
    const QStringList current = jail.session().fetchAll(QStringLiteral("SELECT * FROM HOLDMARK WHERE 1 = 0")).names;
    const QStringList history = jail.session().fetchAll(QStringLiteral("SELECT * FROM HMHISTO WHERE 1 = 0")).names;
    QStringList both;
    for (const QString &c : current)
        if (history.contains(c, Qt::CaseInsensitive)) both << c;
    plat::Transaction tx(jail);
    jail.exec(QStringLiteral("INSERT INTO HOLDMARK (%1) SELECT %1 FROM HMHISTO WHERE BOOKNO = :B").arg(both.join(QStringLiteral(", "))), b);
    jail.exec(QStringLiteral("DELETE FROM HMHISTO WHERE BOOKNO = :B"), b);
    jail.exec(QStringLiteral("UPDATE HOLDMARK SET NAMERELEAS = 0, CELLKEY = NULL, BED = NULL, CELLNO = NULL, CELLLOCATION = NULL "
                             "WHERE BOOKNO = :B"),
              b);
    jail.exec(QStringLiteral("UPDATE MNI SET HOLDMARK = 1 WHERE VORNID = (SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B)"), b);
    tx.commit();
}

int wins(const QList<DeskRun> &runs)
{
    int n = 0;
    for (const DeskRun &r : runs) n += r.result == u"won";
    return n;
}

// Who takes part, chosen once: the inmates, and the persons (the visitor,
// the banned, then one visitor per checking-in desk).
struct Cast {
    QStringList inmates, persons;
};

QList<Race> races(int desks, const Cast &cast)
{
    QList<Race> out;
    auto cellRace = [&cast](const QString &name, bool reserve, int cell) {
        Race r;
        r.name = name;
        auto pool = std::make_shared<QStringList>();
        r.prepare = [=](plat::Connection &jail) {
            if (pool->isEmpty()) {
                *pool = cast.inmates;
                makeRaceCells(jail);
            }
            emptyRaceCells(jail, *pool);
            QList<QStringList> args;
            for (const QString &b : *pool) args << QStringList{name, b};
            return args;
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const plat::ParamList p = {{QStringLiteral("C"), cell}, {QStringLiteral("B"), QString::number(bedOf(cell))},
                                       {QStringLiteral("BN"), bedOf(cell)}};
            const int won = wins(runs);
            if (won != 1) faults << QStringLiteral("%1 desks won, one was to").arg(won);
            if (reserve) {
                const int reserved = count(jail, QStringLiteral("SELECT COUNT(*) FROM CFGBED WHERE BEDNO = :BN AND ReserveBookFKey IS NOT NULL"), p);
                const int moves = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMMove WHERE BOOKNO IN (%1) AND DEST LIKE 'Reserve Cell - %' "
                                                            "AND COMPLETE = 0 AND CANCELED = 0")
                                                  .arg(inList(*pool)));
                const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 IN (%1) "
                                                             "AND NOTE2 = 'Reserve (Cell Assignment)'")
                                                   .arg(inList(*pool)));
                if (reserved != 1 || moves != 1) faults << QStringLiteral("the bed holds %1 reservation(s), %2 open reservation move(s)").arg(reserved).arg(moves);
                if (logged != moves) faults << QStringLiteral("%1 reservation(s) logged for %2 move(s)").arg(logged).arg(moves);
            } else {
                const int inCell = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY = :C"), p);
                const int inBed = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY = :C AND BED = :B"), p);
                const int onCell = count(jail, QStringLiteral("SELECT ONCELL FROM CfgCell WHERE CELLKEY = :C"), p);
                const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 IN (%1) "
                                                             "AND NOTE2 = 'Assign (Cell Assignment)'")
                                                   .arg(inList(*pool)));
                if (inBed > 1) faults << QStringLiteral("%1 inmates in one bed").arg(inBed);
                if (onCell != inCell) faults << QStringLiteral("the cell counts %1 inmates and holds %2").arg(onCell).arg(inCell);
                if (logged != inCell) faults << QStringLiteral("%1 assignment(s) logged for %2 inmate(s) in the cell").arg(logged).arg(inCell);
            }
            return faults;
        };
        return r;
    };
    Race assign = cellRace(QStringLiteral("assign"), false, kAssignCell);
    assign.loserWords = QStringLiteral("Cell already full. Please pick another one.");
    Race bed = cellRace(QStringLiteral("bed"), false, kBedCell);
    bed.loserWords = QStringLiteral("This cell bed is already taken. Please pick another one.");
    Race reserve = cellRace(QStringLiteral("reserve"), true, kReserveCell);
    reserve.loserWords = QStringLiteral("The cell is already reserved for another inmate.");
    out << assign << bed << reserve;

    {
        Race r;
        r.name = QStringLiteral("visitor");
        r.loserWords = QStringLiteral("This person is already on the visitors list.");
        auto chosen = std::make_shared<QStringList>(); // inmate, person
        r.prepare = [=](plat::Connection &jail) {
            if (chosen->isEmpty()) *chosen = QStringList{cast.inmates.first(), cast.persons.at(0)};
            jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), {{QStringLiteral("P"), chosen->at(1)}});
            return QList<QStringList>(desks, QStringList{QStringLiteral("visitor"), chosen->at(0), chosen->at(1)});
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const int rows = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMVISIT WHERE INM_BOOKNO = :B AND VVORNID = :P"),
                                   {{QStringLiteral("B"), chosen->at(0)}, {QStringLiteral("P"), chosen->at(1)}});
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
            for (int i = 0; i < desks; ++i)
                args << (i % 2 == 0 ? QStringList{QStringLiteral("ban"), chosen->at(0)}
                                    : QStringList{QStringLiteral("add"), chosen->at(1 + i), chosen->at(0)});
            return args;
        };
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
        auto rows = std::make_shared<QStringList>();
        r.prepare = [=](plat::Connection &jail) {
            const QString facility = jail.scalar(QStringLiteral("SELECT UNIQUEKEY FROM CFGFACI WHERE FACILITYID = 'MAIN'")).toString();
            if (rows->isEmpty()) {
                const QStringList &inmates = cast.inmates;
                const QStringList people = cast.persons.mid(2);
                jail.exec(QStringLiteral("DELETE FROM CfgBooths WHERE BoothName = :N"), {{QStringLiteral("N"), kBooth}});
                jail.exec(QStringLiteral("INSERT INTO CfgBooths (BoothName, MaxVisitors, PassesUsed, MultipleInmates, CfgFaciFKey, "
                                         "UniqueKey) VALUES (:N, 1, 0, 1, :F, 'RACE-BOOTH')"),
                          {{QStringLiteral("N"), kBooth}, {QStringLiteral("F"), facility}});
                for (int i = 0; i < desks; ++i) {
                    const QString key = GetUniqueID();
                    jail.exec(QStringLiteral("DELETE FROM HMVISIT WHERE VVORNID = :P"), {{QStringLiteral("P"), people.at(i)}});
                    jail.exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, FNAME, STATUS, ALLOWED, ACTIVE, "
                                             "COMPLETED, FACICODE, FACILITY, UNIQUEKEY) SELECT H.BOOKNO, H.VORNID, M.VORNID, M.LNAME, "
                                             "M.FNAME, 1, 1, 0, 1, 'MAIN', 'Main Jail', :K FROM HOLDMARK H, MNI M "
                                             "WHERE H.BOOKNO = :B AND M.VORNID = :P"),
                              {{QStringLiteral("K"), key}, {QStringLiteral("B"), inmates.at(i)}, {QStringLiteral("P"), people.at(i)}});
                    *rows << key;
                }
            }
            const QString inRows = inList(*rows);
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
            const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Check In Visitor' AND KEY1 IN "
                                                         "(SELECT VVORNID FROM HMVISIT WHERE UNIQUEKEY IN (%1)) AND KEY2 IN (SELECT "
                                                         "INM_BOOKNO FROM HMVISIT WHERE UNIQUEKEY IN (%1))")
                                               .arg(inList(*rows)));
            if (open > 1) faults << QStringLiteral("%1 visitors in a booth for one").arg(open);
            if (wins(runs) != 1) faults << QStringLiteral("%1 desks checked in").arg(wins(runs));
            if (logged < open) faults << QStringLiteral("%1 check-in(s) without a log row").arg(open - logged);
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE NOTE2 = 'Check In Visitor' AND KEY1 IN (SELECT VVORNID FROM HMVISIT "
                                     "WHERE UNIQUEKEY IN (%1))")
                          .arg(inList(*rows)));
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("case");
        auto booking = std::make_shared<QString>();
        r.prepare = [=](plat::Connection &jail) {
            if (booking->isEmpty()) *booking = cast.inmates.first();
            const plat::ParamList b{{QStringLiteral("B"), *booking}};
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :B AND NOTE2 = 'Add Case Record'"), b);
            jail.exec(QStringLiteral("DELETE FROM HMMOVE WHERE BOOKNO = :B AND FIRSTAPPEAR = 1"), b);
            jail.exec(QStringLiteral("DELETE FROM HMCASE WHERE BOOKNO = :B AND COURTCASENUM LIKE 'RACE-%'"), b);
            return QList<QStringList>(desks, QStringList{QStringLiteral("case"), *booking});
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const plat::ParamList b{{QStringLiteral("B"), *booking}};
            const int cases = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE BOOKNO = :B AND COURTCASENUM LIKE 'RACE-%'"), b);
            const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG L WHERE L.KEY1 = :B AND L.NOTE2 = 'Add Case Record' "
                                                         "AND EXISTS (SELECT 1 FROM HMCASE C WHERE C.BOOKNO = L.KEY1 AND C.CASENO = L.KEY3 "
                                                         "AND C.COURTCASENUM LIKE 'RACE-%')"),
                                   b);
            const int pending = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = :B AND FIRSTAPPEAR = 1 AND COMPLETE = 0 "
                                                          "AND CANCELED = 0"),
                                    b);
            if (wins(runs) != desks) faults << QStringLiteral("%1 of %2 desks kept their case").arg(wins(runs)).arg(desks);
            if (cases != wins(runs)) faults << QStringLiteral("%1 cases stored for %2 desks that kept theirs").arg(cases).arg(wins(runs));
            if (logged != cases) faults << QStringLiteral("%1 cases with their log row of %2").arg(logged).arg(cases);
            if (pending != 1) faults << QStringLiteral("%1 pending first-appearance moves").arg(pending);
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("dispo");
        auto booking = std::make_shared<QString>();
        r.prepare = [=](plat::Connection &jail) {
            if (booking->isEmpty()) *booking = cast.inmates.first();
            const plat::ParamList b{{QStringLiteral("B"), *booking}};
            jail.exec(QStringLiteral("DELETE FROM HMMOVE WHERE BOOKNO = :B AND FK_DISPO IN (SELECT UNIQUEKEY FROM HMDISPO WHERE BOOKNO = :B "
                                     "AND DISPODESC LIKE 'RACE-%')"),
                      b);
            jail.exec(QStringLiteral("DELETE FROM HMDISPO WHERE BOOKNO = :B AND DISPODESC LIKE 'RACE-%'"), b);
            if (count(jail, QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE BOOKNO = :B AND COURTCASENUM = 'RACE-DISPO'"), b) == 0)
                jail.exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, CANCEL, COURTCASENUM, UNIQUEKEY) "
                                         "SELECT H.BOOKNO, H.VORNID, 'CASE9000', 9000, 1, 0, 'RACE-DISPO', :K FROM HOLDMARK H WHERE H.BOOKNO = :B"),
                          {{QStringLiteral("B"), *booking}, {QStringLiteral("K"), GetUniqueID()}});
            return QList<QStringList>(desks, QStringList{QStringLiteral("dispo"), *booking});
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const plat::ParamList b{{QStringLiteral("B"), *booking}};
            const int dispositions = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMDISPO WHERE BOOKNO = :B AND DISPODESC LIKE 'RACE-%'"), b);
            const int withOneMove = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMDISPO D WHERE D.BOOKNO = :B AND D.DISPODESC LIKE 'RACE-%' "
                                                              "AND (SELECT COUNT(*) FROM HMMOVE M WHERE M.FK_DISPO = D.UNIQUEKEY) = 1"),
                                        b);
            if (wins(runs) != desks) faults << QStringLiteral("%1 of %2 desks saved their disposition").arg(wins(runs)).arg(desks);
            if (dispositions != wins(runs)) faults << QStringLiteral("%1 dispositions stored for %2 saved").arg(dispositions).arg(wins(runs));
            if (withOneMove != dispositions) faults << QStringLiteral("%1 of %2 dispositions with one move").arg(withOneMove).arg(dispositions);
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("approve");
        r.prepare = [=](plat::Connection &jail) {
            jail.exec(QStringLiteral("DELETE FROM HMINC_NAR WHERE incidentno = :N"), {{QStringLiteral("N"), kRaceIncident}});
            jail.exec(QStringLiteral("DELETE FROM HMINCIDE WHERE INCIDENTNO = :N"), {{QStringLiteral("N"), kRaceIncident}});
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :N"), {{QStringLiteral("N"), kRaceIncident}});
            jail.exec(QStringLiteral("INSERT INTO HMINCIDE (BOOKNO, VORNID, INCIDENTNO, COMPLETED, UNIQUEKEY) SELECT H.BOOKNO, H.VORNID, :N, 0, :K "
                                     "FROM HOLDMARK H WHERE H.BOOKNO = :B"),
                      {{QStringLiteral("N"), kRaceIncident}, {QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("B"), cast.inmates.first()}});
            QList<QStringList> args{{QStringLiteral("approve")}};
            for (int i = 1; i < desks; ++i) {
                const QString key = QStringLiteral("RACE-NARRATIVE-%1").arg(i);
                jail.exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, reptaker, officername, finished, narrative) "
                                         "VALUES (:K, :N, 'S', :O, 'RACE OFFICER', 1, 'As written.')"),
                          {{QStringLiteral("K"), key}, {QStringLiteral("N"), kRaceIncident}, {QStringLiteral("O"), kOfficer}});
                args << QStringList{QStringLiteral("narrative"), key};
            }
            return args;
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const plat::ParamList n{{QStringLiteral("N"), kRaceIncident}};
            const bool approved = count(jail, QStringLiteral("SELECT COALESCE(MAX(COMPLETED), 0) FROM HMINCIDE WHERE INCIDENTNO = :N"), n) != 0;
            const int unfinished = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMINC_NAR WHERE incidentno = :N AND finished = 0"), n);
            int editors = 0;
            for (qsizetype i = 1; i < runs.size(); ++i) editors += runs.at(i).result == u"won";
            if (approved && unfinished > 0) faults << QStringLiteral("approved with %1 unfinished narrative(s)").arg(unfinished);
            if (editors != desks - 1) faults << QStringLiteral("%1 of %2 desks reopened their narrative").arg(editors).arg(desks - 1);
            if (unfinished != editors) faults << QStringLiteral("%1 narratives unfinished for %2 reopened").arg(unfinished).arg(editors);
            return faults;
        };
        out << r;
    }
    {
        Race r;
        r.name = QStringLiteral("release");
        auto booking = std::make_shared<QString>();
        r.prepare = [=](plat::Connection &jail) {
            if (booking->isEmpty()) {
                *booking = cast.inmates.last();
                makeRaceCells(jail);
            }
            restock(jail, *booking);
            emptyRaceCells(jail, {*booking});
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :B"), {{QStringLiteral("B"), *booking}});
            jail.exec(QStringLiteral("UPDATE HMWatchLog SET Complete = 1 WHERE BookNo = :B"), {{QStringLiteral("B"), *booking}});
            return QList<QStringList>{{QStringLiteral("release"), *booking}, {QStringLiteral("move"), *booking}};
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &) {
            QStringList faults;
            const plat::ParamList p{{QStringLiteral("B"), *booking}, {QStringLiteral("C"), kReleaseCell}};
            const bool current = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE BOOKNO = :B"), p) > 0;
            const bool released = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE BOOKNO = :B"), p) > 0;
            const int inCell = count(jail, QStringLiteral("SELECT COUNT(*) FROM HOLDMARK WHERE CELLKEY = :C"), p);
            const int onCell = count(jail, QStringLiteral("SELECT ONCELL FROM CfgCell WHERE CELLKEY = :C"), p);
            const int bedsTaken = count(jail, QStringLiteral("SELECT COUNT(*) FROM CFGBED WHERE CELLKEY = :C AND AVAILABLE = 0"), p);
            const int moves = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMMove WHERE BOOKNO = :B AND DEST LIKE 'Move To Cell - %'"), p);
            const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE KEY1 = :B AND NOTE2 = 'Assign (Cell Assignment)'"), p);
            if (current == released) faults << QStringLiteral("the booking is %1").arg(current ? QStringLiteral("both current and released")
                                                                                               : QStringLiteral("neither current nor released"));
            if (onCell != inCell) faults << QStringLiteral("the cell counts %1 inmates and holds %2").arg(onCell).arg(inCell);
            if (bedsTaken != inCell) faults << QStringLiteral("%1 beds taken for %2 inmates in the cell").arg(bedsTaken).arg(inCell);
            if (logged != moves) faults << QStringLiteral("%1 cell moves logged of %2").arg(logged).arg(moves);
            return faults;
        };
        out << r;
    }
    return out;
}

int runRaces(const QString &root, int rounds, int desks, const QStringList &only)
{
    plat::Connection jail;
    jail.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("JAIL")));
    std::printf("%d rounds of %d desks per race, released together at the confirmation\n", rounds, desks);
    int failed = 0;
    Cast cast;
    cast.inmates = bookings(jail, desks);
    cast.persons = strangers(jail, cast.inmates, desks + 2);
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
        if (desk) return runDesk(scenario, args.mid(1));
        return runRaces(args.at(0), args.value(1, QStringLiteral("10")).toInt(), args.value(2, QStringLiteral("5")).toInt(), args.mid(3));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-racecheck: %s\n", e.what());
        if (desk) report("result", QStringLiteral("error ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
