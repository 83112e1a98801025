#pragma once

#include <QObject>
#include <QString>

class TQvCustomConfigInfo;
class TQvMSQuery;
class TQvSQLDatabase;

// What the booking side uses of the arrest records: the reports and warrants
// that name a person, the one in hand with its charges and persons, and the
// three bond questions the import of a report into a case asks. The charges
// and persons follow the report in hand as it moves.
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
    // The reports naming a person (VORNID), one row per person entry, with
    // their type's short and long texts (ArrTypeShortLookup, ArrTypeLongLookup)
    // and warrant status (WarStatusLookup) and the person's name
    // (NameCalcForward, NameCalcReverse); its current row is the report in
    // hand, whose HoldmarkNo the import writes back.
    TQvMSQuery *qryArrest = nullptr;
    // The charges of the report in hand (by FSN), its victims (persons of
    // code "V", with REPORTDATE and IsJuvenile: under the victims' juvenile
    // age when the offence happened) and all its persons (ARRESTNO).
    TQvMSQuery *qryArr_Afss = nullptr, *qryArr_Per_Victims = nullptr, *qryArr_Per = nullptr;
    // The report types offered (group 1, included), by long description.
    TQvMSQuery *tblCfgArrType = nullptr;

    // The person's reports, on the first; the charges and persons follow.
    void OpenPersonReports(const QString &VORNID);
    // Moves to the person's report ArrestNo; false when it is not listed.
    bool LocateArrestReport(const QString &ArrestNo);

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
