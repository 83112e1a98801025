#pragma once

#include <QObject>
#include <QString>

class TQvCustomConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;

// What the booking side uses of the arrest records: the report in hand with
// its charges and persons, and the three bond questions the import of a
// report into a case asks. The arrest reports window opens the report
// (OpenArrestReport) before it calls the booking module's import.
class TdtmJailArrest : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file.
    explicit TdtmJailArrest(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);

    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbArrest = nullptr;
    // The bond row of one report (ARRESTNO).
    TQvMSQuery *qryBondInfo = nullptr;
    // The report in hand (ARRESTNO); HoldmarkNo is written back.
    TQvMSQuery *qryArrest = nullptr;
    // Its charges, its victims (persons of code "V") and all its persons (ARRESTNO).
    TQvMSQuery *qryArr_Afss = nullptr, *qryArr_Per_Victims = nullptr, *qryArr_Per = nullptr;

    // The report and its charges and persons open on ArrestNo.
    void OpenArrestReport(const QString &ArrestNo);

    // The bond questions, each on the report's bond row read afresh. A
    // failed read reaches the caller: a report must never pass for one
    // without a bond because the database did not answer.
    // JUDNONE or LEO_NONE set.
    bool ArrestHasNoBond(const QString &ArrestNo);
    // Any of the judge's bond flags set.
    bool ArrestHasJudgeBond(const QString &ArrestNo);
    // Any of the officer's bond flags set.
    bool ArrestHasLEOBond(const QString &ArrestNo);

private:
    bool AnyBondFlagSet(const QString &ArrestNo, const QStringList &Flags);
};

// The arrest module of the report in hand; set by whoever makes it.
extern TdtmJailArrest *dtmJailArrest;
