#pragma once

// What the race check's desks and its harness share: the racing officer and
// lookup list a desk answers through, the word that releases a desk, what a
// desk reports, a race and its cast, and the small queries the races check
// the site with. Each family of races (cells, visitors, cases, the incident)
// has a unit of its own; RaceCheck.cpp starts the desks and runs the rounds.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TdtmHoldmark;

namespace racecheck {

inline const QString kOfficer = QStringLiteral("JPRICE");
constexpr int kAssignCell = 990001, kBedCell = 990002, kReserveCell = 990003, kReleaseCell = 990004;

inline int bedOf(int cell) { return cell * 100 + 1; }

// ------------------------------------------------------------------ the desk

// Waits at the question for the word to answer it.
void waitForGo();
void report(const char *what, const QString &text);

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

QString text(plat::Connection &c, const QString &sql, const plat::ParamList &params = {});
// The booking module with `bookNo` in hand, signed in as the racing officer.
void holdBooking(TdtmHoldmark &hm, const QString &bookNo);

// The desks of each family of races (RaceCheckCells, RaceCheckVisitors,
// RaceCheckCases, RaceCheckIncident).
int runCaseDesk(const QString &bookNo);
int runDispoDesk(const QString &bookNo);
int runIncidentDesk(RacingOfficer &officer, const QString &narrative);
int runReleaseDesk(const QString &bookNo);
int runCellDesk(RacingOfficer &officer, bool reserve, const QString &bookNo, int cell);
int runAddDesk(RacingLookup &lookup, const QString &bookNo, const QString &person);
int runBanDesk(const QString &person);
// Checks the visitor in, into `booth` (the check-in race's booth when empty).
int runCheckInDesk(const QString &visitorRow, const QString &booth = {});
// Takes a backup of the site in `root` into `destination` once released.
int runBackupDesk(const QString &root, const QString &destination);
int runCheckOutDesk(const QString &visitorRow);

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

int count(plat::Connection &c, const QString &sql, const plat::ParamList &params = {});
QStringList column(plat::Connection &c, const QString &sql, const plat::ParamList &params = {});
QString inList(const QStringList &values);
int wins(const QList<DeskRun> &runs);

// Who takes part, chosen once: the inmates, and the persons (the visitor,
// the banned, one visitor per checking-in desk, then the visitor checked out).
struct Cast {
    QStringList inmates, persons;
    QString root; // the site's folder
};

// The races of each family, in the order they run.
QList<Race> cellRaces(const Cast &cast);
QList<Race> visitorRaces(int desks, const Cast &cast);
QList<Race> caseRaces(int desks, const Cast &cast);
QList<Race> incidentRaces(int desks, const Cast &cast);
QList<Race> releaseRaces(const Cast &cast);

} // namespace racecheck
