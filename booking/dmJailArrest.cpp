/*
 * Reads arrest reports, their charges and persons, and their bond flags from one database. The
 * constructor builds the queries and ties three detail queries to the report query by ARRESTNO.
 * OpenPersonReports fills the report list and must run before LocateArrestReport, which only moves
 * within that list. The bond questions share AnyBondFlagSet and a query of their own, so asking
 * them does not move the report in hand.
 */
#include "booking/dmJailArrest.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/os/Clock.h"

#include <QScopeGuard>

TdtmJailArrest *dtmJailArrest = nullptr;

TdtmJailArrest::TdtmJailArrest(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmJailArrest"));
    // A configuration object passed in is not reparented here and must outlive its use by the
    // database; one made here is a child of this module and is deleted with it.
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbArrest = new TQvSQLDatabase(this, QStringLiteral("dbArrest"), QvConfigInfo, QStringLiteral("ARREST"));

    // The bond questions look flags up by name, so each flag they list must also be in this column
    // list.
    qryBondInfo = newQuery(this, "qryBondInfo", dbArrest,
                           QStringLiteral("SELECT ARRESTNO, HOLDMARKNO, VORNID, JUDBOND, JUDNONE, JUDCASH, JUDANY, JUDPRO, JUDPTRIQ, "
                                          "JUDPTR, JUDRORSIGN, JUDOPTION8, JUDOPTION9, JUDOPTION10, LJBONDFLAG, LEOBOND, LEO_NONE, "
                                          "LEO_ROR, LEO_OPTION3, LEO_OPTION4, LEO_OPTION5, LEO_OPTION6, LEO_OPTION7, LEO_OPTION8, "
                                          "LEO_OPTION9, LEO_OPTION10 FROM Arrest WHERE ARRESTNO = :ARRESTNO"));
    qryBondInfo->setReadOnly(true);

    // The lookups are subqueries: a type listed twice gives no second row.
    qryArrest = newQuery(
        this, "qryArrest", dbArrest,
        QStringLiteral(
            "SELECT A.*, A.REPORTTYPE AS ARRESTTYPE, "
            "CASE WHEN A.OTTIC = 1 THEN (SELECT T.ShortDescription FROM CfgArrType T WHERE T.GroupId = 3 AND T.ArrestType = A.REPORTTYPE "
            "ORDER BY T.TypeID LIMIT 1) ELSE (SELECT T.ShortDescription FROM CfgArrType T WHERE T.GroupId = 1 AND T.ArrestType = A.REPORTTYPE "
            "ORDER BY T.TypeID LIMIT 1) END AS ArrTypeShortLookup, "
            "CASE WHEN A.OTTIC = 1 THEN (SELECT T.LongDescription FROM CfgArrType T WHERE T.GroupId = 3 AND T.ArrestType = A.REPORTTYPE "
            "ORDER BY T.TypeID LIMIT 1) ELSE (SELECT T.LongDescription FROM CfgArrType T WHERE T.GroupId = 1 AND T.ArrestType = A.REPORTTYPE "
            "ORDER BY T.TypeID LIMIT 1) END AS ArrTypeLongLookup, "
            "CASE WHEN COALESCE((SELECT T.BasePaperType FROM CfgArrType T WHERE T.GroupId = 1 AND T.ArrestType = A.REPORTTYPE "
            "ORDER BY T.TypeID LIMIT 1), '') IN ('A', 'N') THEN '' "
            "ELSE (SELECT T.LongDescription FROM CfgArrType T WHERE T.GroupId = 2 AND T.WarStatus = A.WARSTATUS ORDER BY T.TypeID LIMIT 1) "
            "END AS WarStatusLookup, "
            "TRIM(COALESCE(vw.FNAME, '') || ' ' || COALESCE(vw.MNAME, '') || ' ' || COALESCE(vw.LNAME, '')) AS NameCalcForward, "
            "TRIM(COALESCE(vw.LNAME, '') || ', ' || COALESCE(vw.FNAME, '') || ' ' || COALESCE(vw.MNAME, '')) AS NameCalcReverse "
            "FROM vwqv_Arr_Per vw JOIN Arrest A ON vw.ArrestReportUniqueFKey = A.UNIQUEKEY "
            "WHERE vw.VORNID = :VORNID ORDER BY A.ARR_DATE DESC, A.ARR_TIME DESC, A.ARRESTNO"));
    qryArrest->setUpdateTable(QStringLiteral("Arrest"));
    // These six come from expressions or an alias in the SELECT, so they are kept out of editing.
    // The type texts come from group 3 when OTTIC is 1 and otherwise, null included, from group 1.
    // The warrant text is blank when the type's base paper type is A or N. For the names, LNAME
    // Lee and FNAME Ann with a null MNAME give "Lee, Ann" in NameCalcReverse, the trailing blank
    // trimmed.
    for (const char *name : {"ARRESTTYPE", "ArrTypeShortLookup", "ArrTypeLongLookup", "WarStatusLookup", "NameCalcForward", "NameCalcReverse"})
        qryArrest->addField(QLatin1String(name), plat::DataType::String).setReadOnly(true);
    qryArr_Afss = newQuery(this, "qryArr_Afss", dbArrest,
                           QStringLiteral("SELECT * FROM Arr_Afss WHERE ARRESTNO = :ARRESTNO ORDER BY FSN, CHARGENUM, UNIQUEKEY"));
    qryArr_Afss->setReadOnly(true);
    // The join to Arrest supplies REPORTDATE and the offence date that the juvenile test needs
    // beside the birth date.
    qryArr_Per_Victims = newQuery(this, "qryArr_Per_Victims", dbArrest,
                                  QStringLiteral("SELECT vw.*, A.REPORTDATE, fnqv_IsJuvenile2(vw.DOB, A.OCCUR_DATE, :Today, 'V') AS IsJuvenile "
                                                 "FROM vwqv_Arr_Per vw JOIN Arrest A ON A.UNIQUEKEY = vw.ArrestReportUniqueFKey "
                                                 "WHERE vw.ARRESTNO = :ARRESTNO AND vw.Code = 'V' ORDER BY vw.LNAME, vw.FNAME, vw.UNIQUEKEY"));
    qryArr_Per_Victims->setReadOnly(true);
    qryArr_Per_Victims->addField(QStringLiteral("IsJuvenile"), plat::DataType::Boolean);
    qryArr_Per = newQuery(this, "qryArr_Per", dbArrest,
                          QStringLiteral("SELECT * FROM vwqv_Arr_Per WHERE ARRESTNO = :ARRESTNO ORDER BY Code, UNIQUEKEY"));
    qryArr_Per->setReadOnly(true);
    tblCfgArrType = newQuery(this, "tblCfgArrType", dbArrest,
                             QStringLiteral("SELECT * FROM CfgArrType WHERE GroupId = 1 AND Include = 1 ORDER BY LongDescription"));
    tblCfgArrType->setReadOnly(true);
    // The charges and persons of the report in hand.
    for (TQvMSQuery *detail : {qryArr_Afss, qryArr_Per_Victims, qryArr_Per}) detail->setMaster(qryArrest, QStringLiteral("ARRESTNO"));
    // Today is set before every open, so a module left running past midnight does not judge age by
    // an old date.
    qryArr_Per_Victims->beforeOpen = [](plat::Dataset &ds) {
        ds.params().set(QStringLiteral("Today"), plat::Clock::current().now());
    };
    // Both queries return the two amounts, qryArrest through A.*, so both need the Money type
    // declared.
    for (TQvMSQuery *q : {qryBondInfo, qryArrest})
        for (const char *amount : {"JUDBOND", "LEOBOND"}) q->addField(QLatin1String(amount), plat::DataType::Money);
    qryArr_Afss->addField(QStringLiteral("BONDAMT"), plat::DataType::Money);
}

// The report list is reopened first because the details take their ARRESTNO from its current row.
// Each detail is closed before it is opened, so rows of the previous person's report are not kept.
void TdtmJailArrest::OpenPersonReports(const QString &VORNID)
{
    ReopenWithParam(*qryArrest, QStringLiteral("VORNID"), VORNID);
    for (TQvMSQuery *detail : {qryArr_Afss, qryArr_Per_Victims, qryArr_Per}) {
        detail->close();
        detail->open();
    }
}

bool TdtmJailArrest::LocateArrestReport(const QString &ArrestNo)
{
    // Before the list is open the answer is false, with no search made. Blanks around the number
    // and letter case do not matter: " a12 " finds "A12".
    return qryArrest->isActive() && qryArrest->locate(QStringLiteral("ARRESTNO"), ArrestNo.trimmed(), plat::Dataset::CaseInsensitive);
}

// Answers true at the first flag that is set. A report with no bond row gives false, the same
// answer as a row with none of the flags set.
bool TdtmJailArrest::AnyBondFlagSet(const QString &ArrestNo, const QStringList &Flags)
{
    qryBondInfo->close();
    // The guard closes the query on every way out, including an exception from the open, which
    // still passes on to the caller.
    const auto closeAgain = qScopeGuard([this] { qryBondInfo->close(); });
    qryBondInfo->params().set(QStringLiteral("ARRESTNO"), ArrestNo);
    qryBondInfo->open();
    if (qryBondInfo->isEmpty()) return false;
    for (const QString &flag : Flags)
        if (qryBondInfo->fieldByName(flag).asBoolean()) return true;
    return false;
}

bool TdtmJailArrest::ArrestHasNoBond(const QString &ArrestNo)
{
    return AnyBondFlagSet(ArrestNo, {QStringLiteral("JUDNONE"), QStringLiteral("LEO_NONE")});
}

// JUDNONE counts here as well as in ArrestHasNoBond, so a report with only that flag set answers
// true to both; the two are not opposites.
bool TdtmJailArrest::ArrestHasJudgeBond(const QString &ArrestNo)
{
    return AnyBondFlagSet(ArrestNo, {QStringLiteral("JUDNONE"), QStringLiteral("JUDCASH"), QStringLiteral("JUDANY"),
                                     QStringLiteral("JUDPRO"), QStringLiteral("JUDPTRIQ"), QStringLiteral("JUDPTR"),
                                     QStringLiteral("JUDRORSIGN"), QStringLiteral("JUDOPTION8"), QStringLiteral("JUDOPTION9"),
                                     QStringLiteral("JUDOPTION10"), QStringLiteral("LJBONDFLAG")});
}

bool TdtmJailArrest::ArrestHasLEOBond(const QString &ArrestNo)
{
    QStringList flags{QStringLiteral("LEO_NONE"), QStringLiteral("LEO_ROR")};
    // Adds LEO_OPTION3 to LEO_OPTION10, which with the two names above makes ten flags.
    for (int i = 3; i <= 10; ++i) flags << QStringLiteral("LEO_OPTION%1").arg(i);
    return AnyBondFlagSet(ArrestNo, flags);
}
