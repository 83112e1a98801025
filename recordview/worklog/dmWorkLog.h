#pragma once

#include <QObject>

class TQvConfigInfo;
class TQvSQLDatabase;
class TQvMSQuery;
namespace plat {
class DataSource;
}

// The work log of one booking: the days credited to it, one row each, by day.
// Made by the work log window for its own life.
class TdtmWorkLog : public QObject {
    Q_OBJECT
public:
    explicit TdtmWorkLog(QObject *Owner = nullptr);
    ~TdtmWorkLog() override;

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJAIL = nullptr;
    // The booking's days (BookNo), ordered by WorkLogDate.
    TQvMSQuery *qryWorkLog_Select = nullptr;
    plat::DataSource *dsWorkLog_Select = nullptr;
};
