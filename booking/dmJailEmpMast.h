#pragma once

#include <QObject>
#include <QString>

class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;

// The booking side's employee master: the employee list behind officer
// look-ups and one employee by personnel number, on the EMPMAST database.
// Made on first use (dtmJailEmpMast()) and kept for the run.
class TdtmJailEmpMast : public QObject {
    Q_OBJECT
public:
    // Reads the workstation's settings file (EIniFileException when there is
    // none) and looks up the employee database's connection string.
    explicit TdtmJailEmpMast(QObject *owner = nullptr);

    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbEmpMast = nullptr;
    // Every employee by last, first and middle name; refreshed by its callers.
    TQvMSQuery *tblEmpMast = nullptr;
    // One employee (parameter PERNO).
    TQvMSQuery *qryEmpMast_Select = nullptr;

    // The UNIQUEKEY of the employee with that personnel number; empty when
    // there is none. A database error is shown as a warning (with
    // " / Procedure TdtmJailEmpMast.GetEmployeeUniqueKey") and gives empty.
    QString GetEmployeeUniqueKey(const QString &PerNo);
};

// The application's one module, made on first use.
TdtmJailEmpMast *dtmJailEmpMast();
// Frees the module made on first use; the next use makes it again.
void FreeJailEmpMast();
