#pragma once

#include "platform/report/Report.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QTime>

class TQvConfigInfo;
class TQvSQLDatabase;
class TQvMSQuery;

// The range a watch log report covers: all dates and times, or from a day and
// time to a day and time; in dorm mode also a range of dorms.
struct TWatchLogRange {
    bool AllDates = false;
    QDate DateStart, DateEnd;
    QTime TimeStart, TimeEnd;
    QString DormStart, DormEnd;

    // The start time from its whole minute (seconds and milliseconds 0), the
    // end time to the end of its minute (59.999): an end of 14:30 takes the
    // entries of 14:30:59.
    TWatchLogRange Normalised() const;
};

// "Jail Watch/Confinement Log Report": watches with the officer-log entries
// written while they lasted, grouped by watch and by the cell of the entry.
// One watch (by its key), whatever its state, or the open watches of a dorm
// or a range of dorms of a facility; the entries of a range of days and times
// or all of them. Every value reaches the statement bound.
class TWatchLogReport : public QObject {
    Q_OBJECT
public:
    explicit TWatchLogReport(QObject *Owner = nullptr);
    ~TWatchLogReport() override;

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    TQvMSQuery *qryHMWatchLog = nullptr;
    plat::report::Pipeline ppWatchLog;
    plat::report::Report rptWatchLog;

    // What to print: the facility, one dorm, one watch, the user printing,
    // and whether dorms are chosen as a range.
    QString xsFaciCode, xsDormCode, xsWatchLogPKey, xsUserName;
    bool FShowDormSelection = false;
    // The range last opened.
    TWatchLogRange FRange;

    // The dorms of the facility's officer-log entries, sorted.
    QStringList DormCodes();
    // Opens the report's rows for the range; false when there are none.
    bool Open(const TWatchLogRange &Range);
    // The print's transaction-log row.
    void WriteLog();
    plat::report::Document Run();
    // The transaction-log row, then the report on the report screen.
    void Print();

private:
    void Build();
    QString RangeDate(bool End) const;
    QString RangeTime(bool End) const;
};
