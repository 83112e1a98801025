#pragma once

#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class TQvConfigInfo;
class TQvSQLDatabase;
class TQvMSQuery;

// What the related-entries report prints of a booking's entries: all days or
// a range of days, all log codes or the chosen ones (code and description),
// ordered by code (0) or by description (1).
struct TRelatedOfficerLogChoice {
    bool AllDates = true;
    QDate DateStart, DateEnd;
    bool AllLogCodes = true;
    QList<QPair<QString, QString>> Codes;
    int OrderBy = 0;
};

// "Related Jail Log Entries": the officer-log entries related to a booking,
// grouped by log code; or one entry of the booking ("Related Jail Log
// Entry"). The booking's name is read from the current or the released
// bookings; every value reaches the statement bound.
class TRelatedOfficerLogReport : public QObject {
    Q_OBJECT
public:
    explicit TRelatedOfficerLogReport(QObject *Owner = nullptr);
    ~TRelatedOfficerLogReport() override;

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    TQvMSQuery *qryJailLog = nullptr, *qryLogCodes = nullptr;
    plat::report::Pipeline ppJailLog;
    plat::report::Report rptJailLogEntries;

    QString FBookNo, FUserName, FLogNo;
    // The booking is released: its name comes from HMHISTO.
    bool FHistory = false;
    TRelatedOfficerLogChoice FChoice;

    // The bookings table the name is read from: HMHISTO or HOLDMARK, nothing else.
    static QString TableName(bool History);
    // The log codes to choose from, by code.
    void OpenLogCodes();
    // Opens the report's rows for the log number, or for the choice; false
    // when there are none.
    bool Open();
    // The print's transaction-log row (the first row's booking and person).
    void WriteLog();
    plat::report::Document Run();
    // The transaction-log row, then the report on the report screen.
    void Print();

    // The codes printed in the range region: "ALL", "MULTIPLE SELECTED" or
    // the one code as "code / description".
    QString CodesText() const;
    // The agency's name, read once.
    QString AgencyName();

private:
    void Build();
    QString FAgencyName;
    bool FAgencyRead = false;
};
