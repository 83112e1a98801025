#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

class TQvConfigInfo;
class TQvSQLDatabase;
class TQvMSQuery;

// The inmate work log of the days-worked report: the days a booking worked
// in a range of dates, read through the module's own jail connection.
class TdtmInmateWrkLog : public QObject {
    Q_OBJECT
public:
    explicit TdtmInmateWrkLog(QObject *Owner = nullptr);
    ~TdtmInmateWrkLog() override;

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    // Every column of WorkLog for the booking (BOOKNO) whose day lies
    // between StartDate and EndDate, both included, by WORKLOGDATE.
    TQvMSQuery *qryWorkLog = nullptr;

    // Opens qryWorkLog. The range is of whole days: a row counts whatever
    // its time of day; the days are bound as date-times, never as text.
    void OpenWorkLog(const QString &BookNo, const QDate &StartDate, const QDate &EndDate);
};

// The module of the print that is running.
inline QPointer<TdtmInmateWrkLog> dtmInmateWrkLog;
