// The race over an incident: approved while other desks reopen its
// narratives.

#include "bench/RaceCheckHarness.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "legal/incidents/IncidentNarratives.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"

#include <stdexcept>

namespace racecheck {

namespace {

// The one incident number shared by the desks, prepare and check. Prepare deletes everything
// stored under it, so no real incident may bear it.
const QString kRaceIncident = QStringLiteral("RACEINC");

} // namespace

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
    // The approving desk is the one started without a narrative key; any key makes this a
    // reopening desk.
    if (narrative.isEmpty()) {
        // Set before the call, because the question comes up inside MarkIncidentApproved and the
        // desk waits there with the approval half way through. The officer clears waitAt at the
        // first match, so it waits once.
        officer.waitAt = TIncidentReportRules::kApproveQuestion;
        const TIncidentReportRules::TApproval result = rules.MarkIncidentApproved(true);
        report("result", result == TIncidentReportRules::TApproval::Approved ? QStringLiteral("won") : QStringLiteral("lost"));
        return 0;
    }
    TIncidentNarratives narratives(incident, rules);
    // The narratives list opens with the window, as a desk's does.
    if (!incident.qryIncNar->isActive()) incident.qryIncNar->open();
    if (!incident.qryIncNar->locate(QStringLiteral("uniquekey"), narrative)) throw std::runtime_error("no race narrative");
    // This must stay part of the question's wording. If no message contained it, the officer would
    // answer without waiting and the desk would never print ready.
    officer.waitAt = QStringLiteral("Mark Unfinished?");
    report("result", narratives.CanEditNarrative() ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// Builds one race: desk 0 approves the incident while each other desk reopens a finished narrative
// of its own.
QList<Race> incidentRaces(int desks, const Cast &cast)
{
    QList<Race> out;
    {
        Race r;
        r.name = QStringLiteral("approve");
        r.prepare = [=](plat::Connection &jail) {
            jail.exec(QStringLiteral("DELETE FROM HMINC_NAR WHERE incidentno = :N"), {{QStringLiteral("N"), kRaceIncident}});
            jail.exec(QStringLiteral("DELETE FROM HMINCIDE WHERE INCIDENTNO = :N"), {{QStringLiteral("N"), kRaceIncident}});
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :N"), {{QStringLiteral("N"), kRaceIncident}});
            // The incident takes its booking and person from HOLDMARK and starts as not completed,
            // so an approval found by check was made in this round.
            jail.exec(QStringLiteral("INSERT INTO HMINCIDE (BOOKNO, VORNID, INCIDENTNO, COMPLETED, UNIQUEKEY) SELECT H.BOOKNO, H.VORNID, :N, 0, :K "
                                     "FROM HOLDMARK H WHERE H.BOOKNO = :B"),
                      {{QStringLiteral("N"), kRaceIncident}, {QStringLiteral("K"), GetUniqueID()}, {QStringLiteral("B"), cast.inmates.first()}});
            QList<QStringList> args{{QStringLiteral("approve")}};
            // Counting starts at 1 because the approving desk is already in the list. With 4 desks
            // the keys run from RACE-NARRATIVE-1 to RACE-NARRATIVE-3, and they can be used again
            // since the old rows were deleted above.
            for (int i = 1; i < desks; ++i) {
                const QString key = QStringLiteral("RACE-NARRATIVE-%1").arg(i);
                // Each narrative is stored as finished, which gives its desk something to reopen,
                // and under the name the desks work as.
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
            // MAX over no rows is null, which COALESCE turns into 0, so a missing incident reads
            // as not approved.
            const bool approved = count(jail, QStringLiteral("SELECT COALESCE(MAX(COMPLETED), 0) FROM HMINCIDE WHERE INCIDENTNO = :N"), n) != 0;
            const int unfinished = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMINC_NAR WHERE incidentno = :N AND finished = 0"), n);
            int editors = 0;
            // Starts at 1 to pass over the approving desk, so the runs must come in the order of
            // prepare's list.
            for (qsizetype i = 1; i < runs.size(); ++i) editors += runs.at(i).result == u"won";
            // An approved incident may hold no unfinished narrative, yet the tests below want each
            // reopening to succeed and be stored. With 4 desks a round without faults therefore
            // ends with 3 editors, 3 unfinished narratives and no approval.
            if (approved && unfinished > 0) faults << QStringLiteral("approved with %1 unfinished narrative(s)").arg(unfinished);
            if (editors != desks - 1) faults << QStringLiteral("%1 of %2 desks reopened their narrative").arg(editors).arg(desks - 1);
            if (unfinished != editors) faults << QStringLiteral("%1 narratives unfinished for %2 reopened").arg(unfinished).arg(editors);
            return faults;
        };
        out << r;
    }
    return out;
}

} // namespace racecheck
