// The races over a booking's cases: cases added at once to one booking, each
// desk keeping its own, and dispositions added at once to one case, each with
// its move.

#include "bench/RaceCheckHarness.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmAccess.h"
#include "legal/cases/CaseDispositions.h"

#include <QCoreApplication>
#include <memory>
#include <stdexcept>

namespace racecheck {

// Adds a case to the booking: the proposal shown, the desk waits, then saves.
int runCaseDesk(const QString &bookNo)
{
    // The global pointers aim at objects of this stack frame, so nothing may go through them once
    // the function has returned.
    TdtmAccess access;
    dtmAccess = &access;
    TdtmHoldmark hm;
    dtmHoldmark = &hm;
    holdBooking(hm, bookNo);
    ReopenWithParam(*hm.qryCases, QStringLiteral("BookNo"), bookNo);
    // A desk that can't get as far as its proposal throws instead of reporting lost. It then never
    // reaches waitForGo, and so is not mistaken for a desk that lost the race.
    if (!hm.AddCaseRec()) throw std::runtime_error("no case was added");
    // The process id keeps the desks' numbers apart, and the RACE- prefix is what the case race
    // deletes and counts by. Process 4312 stores RACE-4312.
    hm.qryCases->fieldByName(QStringLiteral("COURTCASENUM")).setValue(QStringLiteral("RACE-%1").arg(QCoreApplication::applicationPid()));
    // The wait stands between filling the row and posting it, so each desk already holds its
    // proposal, made before any of them was released, when the saves begin.
    waitForGo();
    try {
        // Won is reported only after post has returned. An exception from it, whatever its cause,
        // counts as a lost case, with its message reported first.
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
    // The row is put in place by the dispo race's prepare, so this desk can't run on a booking
    // that has not been through it.
    if (!hm.qryCases->locate(QStringLiteral("COURTCASENUM"), QStringLiteral("RACE-DISPO"))) throw std::runtime_error("no race case");
    // The case number must be in hand before the dispositions are opened, because they are keyed
    // by booking and case together.
    hm.xsHMCASENO = hm.qryCases->fieldByName(QStringLiteral("CASENO")).asString();
    ReopenAllWithParam({hm.qryHMDispo}, QStringLiteral("BookNo;CaseNo"), QVariantList{bookNo, hm.xsHMCASENO});
    TCaseDispositions dispositions(hm);
    if (!dispositions.AddNewDisposition()) throw std::runtime_error("no disposition was added");
    dispositions.OfficerChosen(QStringLiteral("RACE OFFICER"), QStringLiteral("E100"));
    // The RACE- prefix is how prepare finds these rows to delete and how check counts them; the
    // process id tells the desks' rows apart.
    hm.qryHMDispo->fieldByName(QStringLiteral("DISPODESC")).setValue(QStringLiteral("RACE-%1").arg(QCoreApplication::applicationPid()));
    waitForGo();
    // SaveDispo runs while the argument is worked out, so the result line goes out after the save
    // has ended. Only a false return means lost; an exception leaves the function with no result
    // reported.
    report("result", dispositions.SaveDispo() ? QStringLiteral("won") : QStringLiteral("lost"));
    return 0;
}

// Builds two races in which no desk may lose, so loserWords stays empty in both. The lambdas copy
// what they capture, the cast included, and so can be run after this function has returned.
QList<Race> caseRaces(int desks, const Cast &cast)
{
    QList<Race> out;
    {
        Race r;
        r.name = QStringLiteral("case");
        // Shared, because prepare and check are separate closures: the booking that prepare picks
        // in the first round must be the one check reads, and it stays the same in later rounds.
        // The cast needs at least one inmate for first().
        auto booking = std::make_shared<QString>();
        r.prepare = [=](plat::Connection &jail) {
            if (booking->isEmpty()) *booking = cast.inmates.first();
            const plat::ParamList b{{QStringLiteral("B"), *booking}};
            // The log rows and first-appearance moves are cleared for the whole booking, not just
            // for race cases, so the pending count in check starts from nothing.
            jail.exec(QStringLiteral("DELETE FROM JAILTRANSLOG WHERE KEY1 = :B AND NOTE2 = 'Add Case Record'"), b);
            jail.exec(QStringLiteral("DELETE FROM HMMOVE WHERE BOOKNO = :B AND FIRSTAPPEAR = 1"), b);
            // The pattern also takes the dispo race's RACE-DISPO case, which would otherwise be
            // counted among the stored cases. That race's prepare inserts it again when it is
            // gone.
            jail.exec(QStringLiteral("DELETE FROM HMCASE WHERE BOOKNO = :B AND COURTCASENUM LIKE 'RACE-%'"), b);
            return QList<QStringList>(desks, QStringList{QStringLiteral("case"), *booking});
        };
        r.check = [=](plat::Connection &jail, const QList<DeskRun> &runs) {
            QStringList faults;
            const plat::ParamList b{{QStringLiteral("B"), *booking}};
            const int cases = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMCASE WHERE BOOKNO = :B AND COURTCASENUM LIKE 'RACE-%'"), b);
            // A log row counts only if its booking and case number lead to a stored race case, so
            // a row logged for a case that was not kept doesn't make up for a missing one.
            const int logged = count(jail, QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG L WHERE L.KEY1 = :B AND L.NOTE2 = 'Add Case Record' "
                                                         "AND EXISTS (SELECT 1 FROM HMCASE C WHERE C.BOOKNO = L.KEY1 AND C.CASENO = L.KEY3 "
                                                         "AND C.COURTCASENUM LIKE 'RACE-%')"),
                                   b);
            const int pending = count(jail, QStringLiteral("SELECT COUNT(*) FROM HMMOVE WHERE BOOKNO = :B AND FIRSTAPPEAR = 1 AND COMPLETE = 0 "
                                                          "AND CANCELED = 0"),
                                    b);
            // The four tests chain: desks to wins, wins to stored cases, cases to log rows. With 4
            // desks, 4 wins and 3 stored rows, the second test reports 3 cases for 4 desks.
            if (wins(runs) != desks) faults << QStringLiteral("%1 of %2 desks kept their case").arg(wins(runs)).arg(desks);
            if (cases != wins(runs)) faults << QStringLiteral("%1 cases stored for %2 desks that kept theirs").arg(cases).arg(wins(runs));
            if (logged != cases) faults << QStringLiteral("%1 cases with their log row of %2").arg(logged).arg(cases);
            // However many cases are added, the booking must end with exactly one open
            // first-appearance move; none is a fault as much as two.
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
            // The moves go first, since they are found through the dispositions that the next
            // statement deletes.
            jail.exec(QStringLiteral("DELETE FROM HMMOVE WHERE BOOKNO = :B AND FK_DISPO IN (SELECT UNIQUEKEY FROM HMDISPO WHERE BOOKNO = :B "
                                     "AND DISPODESC LIKE 'RACE-%')"),
                      b);
            jail.exec(QStringLiteral("DELETE FROM HMDISPO WHERE BOOKNO = :B AND DISPODESC LIKE 'RACE-%'"), b);
            // The case is kept from round to round and inserted only when missing. The insert
            // selects from HOLDMARK, so a booking that is not there gets no case and the desks
            // then stop with "no race case".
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
            // The inner count must be exactly 1, so a disposition with no move and one with two
            // both drop out. Of 4 dispositions, one with two moves leaves 3, and the last test
            // below reports 3 of 4.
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
    return out;
}

} // namespace racecheck
