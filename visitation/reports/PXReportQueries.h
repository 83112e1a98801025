#pragma once

#include "platform/db/Params.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

namespace plat {
class Dataset;
}
class TdtmVisit;

// The desk's report queries: what the Reports menu's commands read into the
// data module's scratch queries before a layout of TfrmParlaneReports prints
// them. Every value is bound; the SQL is made of the program's own fragments.

// What the range dialog asks for: the date and time row, the dorm row, or both.
enum class TPXRangeMode { DateTime, Dorm, DormDateTime };

// A range as the officer entered it. Dates and times are whole minutes.
struct TPXReportRange {
    QDate dateStart, dateEnd;
    QTime timeStart, timeEnd;
    QString dormStart, dormEnd;
};

// How a date-and-time range picks the visits (by the day and time out of each visit):
// - Strict: on the first day after the start time, on the last day before the
//   end time (both strictly), every visit of the days between; on a range of
//   one day the visits whose time out lies strictly between the two times.
// - Inclusive: from second 00 of the start minute to second 59 of the end minute.
enum class TPXRangeRule { Strict, Inclusive };

// The condition on HMVSTLOG L for the range, with its bound values added to params.
QString VisitRangeCondition(const TPXReportRange &range, TPXRangeRule rule, plat::ParamList &params);

// One visit-log command of the Reports menu.
struct TPXVisitLogCommand {
    QStringList menuPath; // the items under Reports that lead to it
    bool active;        // current inmates (HOLDMARK) or released ones (HMHISTO)
    QString order;      // Date, Visitor, Inmate or Dorm
    bool dormRange;     // the range dialog asks for dorms too
    TPXRangeRule rule;
    QString layout;
    QString note;       // the transaction-log note
    QString noRows;     // the message when nothing was found
    // The "Dorm" items print the dorm layout without its dorm range, under this title.
    QString title;
};
const std::vector<TPXVisitLogCommand> &VisitLogCommands();

// Opens the visit-log rows of a command for the facility and range on `query`.
void OpenVisitLog(plat::Dataset &query, const TPXVisitLogCommand &command, const QString &faciCode,
                  const TPXReportRange &range);

// The dorms of the facility's current inmates, sorted.
QStringList FacilityDorms(plat::Dataset &query, const QString &faciCode);

// The visitor lists of the facility's current or released inmates, by inmate
// or by dorm, for every dorm or a dorm range.
void OpenVisitorList(plat::Dataset &query, bool active, const QString &faciCode, bool byDorm, const QString &dormStart = {},
                     const QString &dormEnd = {});
// Whether the list of current (or released) inmates has any row at all.
bool InmatesListed(plat::Dataset &query, bool active);
// The banned visitors of the facility: 1 all, 2 entered in the day range, 3 expiring in it.
void OpenBannedVisitors(plat::Dataset &query, const QString &faciCode, int reportNo, const QDate &start = {},
                        const QDate &end = {});

// What the waiting-list report is asked for.
struct TPXWaitingListChoice {
    bool allTimes = true;       // every waiting visitor; otherwise today's scheduled visits in the window
    QTime timeStart, timeEnd;   // whole minutes; the end minute counts to its last second
    QString dormStart, dormEnd; // both empty: every dorm
    bool groupByDorm = true;
    bool orderByInmate = true;
};
// The facility's waiting visitors (VisitorName, InmateName, CellNo, Facility,
// DormCode, WARRANT, ScheduledDateTime: the earliest open scheduled visit from today on).
void OpenWaitingListReport(plat::Dataset &query, const QString &faciCode, const TPXWaitingListChoice &choice, const QDateTime &now);

// The visitor lists of a dorm range (inmate and visitor-list rows) for current or released inmates.
void OpenDormVisitorList(plat::Dataset &query, bool active, const QString &faciCode, const QString &dormStart,
                         const QString &dormEnd);

// One visitor's visitor-list rows at the facility (for the address) and the visits of all facilities.
void OpenVisitorRows(plat::Dataset &query, const QString &vvornid, const QString &faciCode);
void OpenVisitorVisits(plat::Dataset &query, const QString &vvornid);

// One inmate's row (IM_ names), the visitors who have visits, and the visits.
// Released inmates are read from HMHISTO, at the facility.
void OpenInmateRow(plat::Dataset &query, bool active, const QString &bookNo, const QString &faciCode);
void OpenInmateVisitorsWithLogs(plat::Dataset &query, bool active, const QString &bookNo, const QString &faciCode);
void OpenInmateVisits(plat::Dataset &query, bool active, const QString &bookNo, const QString &faciCode);

// The inmate of the visitation form (LNAME, FNAME, MNAME, TITLE, CELLNO, VORNID).
void OpenFormInmate(plat::Dataset &query, bool active, const QString &bookNo);
