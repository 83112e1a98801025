#pragma once

#include <QObject>
#include <QString>

class TQvConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;
namespace plat {
class Dataset;
}

// The booking side's window on the master name index: the connection to the
// index database, the person queries the booking and visitor screens open
// with a person number, and a few single questions about a person. One
// application-wide instance, dtmJailMNI, made at start-up by its creator.
class TdtmJailMNI : public QObject {
    Q_OBJECT
public:
    // Reads the workstation's settings file (EIniFileException when there is
    // none) and looks up the index database's connection string.
    explicit TdtmJailMNI(QObject *owner = nullptr);

    // Components. The connection has its own configuration component.
    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbMNI = nullptr;
    // One person (parameter VORNID) and all persons.
    TQvMSQuery *qryMNI_Select = nullptr;
    TQvMSQuery *tblMNI = nullptr;
    // All mug shots, newest first; the latest frontal one of a person; all of a person.
    TQvMSQuery *tblMNI_MUG = nullptr;
    TQvMSQuery *qryMNI_MUG_Select = nullptr;
    TQvMSQuery *qryMNI_All_MUGS_Specific_Person = nullptr;
    // Occupations of all persons and of one, newest first.
    TQvMSQuery *tblMNI_OCCU = nullptr;
    TQvMSQuery *qryMNI_OCCU_Select = nullptr;
    // Addresses of all persons, and the current ones of one person, newest first.
    TQvMSQuery *tblMNI_ADD = nullptr;
    TQvMSQuery *qryMNI_Add_Select = nullptr;
    // The active-warrant flag of one person.
    TQvMSQuery *qryMNI_ActiveWarrant = nullptr;
    // The main and the work telephone of one person (parameter MNINo).
    TQvMSQuery *qryMNI_Main_Phone = nullptr;
    TQvMSQuery *qryMNI_Business_Phone = nullptr;
    // Scratch.
    TQvMSQuery *qryGeneric = nullptr;

    // Set at creation when dbMNI was connected already: such a module refuses to run.
    bool xbBuiltWithDBConnected = false;

    // The main telephone: the primary one if any, else home before cell before
    // work, newest first; empty when none. A database error is shown and gives empty.
    QString GetMNIMainPhone(const QString &sMNINO);
    // The work telephone, the primary one first, newest first.
    QString GetMNIBusinessPhone(const QString &sMNINO);
    // The newest current address in six parts, empty texts when there is none.
    void GetMNIPersonAddress(const QString &sMNINO, QString &sHouseNum, QString &sQuad, QString &sStreet,
                             QString &sCity, QString &sState, QString &sZip);
    // The universal-precautions flag; false without a person row. Errors reach
    // the caller; qryGeneric is left open.
    bool GetUniversalPrecautionsStatus(const QString &InmateId);
    // Whether the person has a row in the index; false after a shown error.
    bool InmateIsInMNITable(const QString &sMNINO);

    void DataModuleCreate();

private:
    // The after-scroll guard of qryMNI_Select, tblMNI and qryMNI_ActiveWarrant.
    void BuiltWithDBConnectedGuard(plat::Dataset &dataSet);
    QString ReadPhone(TQvMSQuery *query, const QString &sMNINO, const char *routine);
    static void ShowError(const std::exception &e, const char *routine);

    bool m_guardShown = false;
};

extern TdtmJailMNI *dtmJailMNI;
