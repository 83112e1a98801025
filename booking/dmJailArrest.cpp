#include "booking/dmJailArrest.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"

#include <QScopeGuard>

TdtmJailArrest *dtmJailArrest = nullptr;

TdtmJailArrest::TdtmJailArrest(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    setObjectName(QStringLiteral("dtmJailArrest"));
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbArrest = new TQvSQLDatabase(this, QStringLiteral("dbArrest"), QvConfigInfo, QStringLiteral("ARREST"));

    qryBondInfo = newQuery(this, "qryBondInfo", dbArrest,
                           QStringLiteral("SELECT ARRESTNO, HOLDMARKNO, VORNID, JUDBOND, JUDNONE, JUDCASH, JUDANY, JUDPRO, JUDPTRIQ, "
                                          "JUDPTR, JUDRORSIGN, JUDOPTION8, JUDOPTION9, JUDOPTION10, LJBONDFLAG, LEOBOND, LEO_NONE, "
                                          "LEO_ROR, LEO_OPTION3, LEO_OPTION4, LEO_OPTION5, LEO_OPTION6, LEO_OPTION7, LEO_OPTION8, "
                                          "LEO_OPTION9, LEO_OPTION10 FROM Arrest WHERE ARRESTNO = :ARRESTNO"));
    qryBondInfo->setReadOnly(true);

    qryArrest = newQuery(this, "qryArrest", dbArrest, QStringLiteral("SELECT * FROM Arrest WHERE ARRESTNO = :ARRESTNO"));
    qryArrest->setUpdateTable(QStringLiteral("Arrest"));
    qryArr_Afss = newQuery(this, "qryArr_Afss", dbArrest,
                           QStringLiteral("SELECT * FROM Arr_Afss WHERE ARRESTNO = :ARRESTNO ORDER BY CHARGENUM, UNIQUEKEY"));
    qryArr_Afss->setReadOnly(true);
    qryArr_Per_Victims = newQuery(this, "qryArr_Per_Victims", dbArrest,
                                  QStringLiteral("SELECT * FROM Arr_Per WHERE ARRESTNO = :ARRESTNO AND Code = 'V' "
                                                 "ORDER BY UNIQUEKEY"));
    qryArr_Per_Victims->setReadOnly(true);
    qryArr_Per = newQuery(this, "qryArr_Per", dbArrest,
                          QStringLiteral("SELECT * FROM Arr_Per WHERE ARRESTNO = :ARRESTNO ORDER BY Code, UNIQUEKEY"));
    qryArr_Per->setReadOnly(true);
    for (TQvMSQuery *q : {qryBondInfo, qryArrest})
        for (const char *amount : {"JUDBOND", "LEOBOND"}) q->addField(QLatin1String(amount), plat::DataType::Money);
    qryArr_Afss->addField(QStringLiteral("BONDAMT"), plat::DataType::Money);
}

void TdtmJailArrest::OpenArrestReport(const QString &ArrestNo)
{
    for (TQvMSQuery *q : {qryArrest, qryArr_Afss, qryArr_Per_Victims, qryArr_Per})
        ReopenWithParam(*q, QStringLiteral("ARRESTNO"), ArrestNo);
}

bool TdtmJailArrest::AnyBondFlagSet(const QString &ArrestNo, const QStringList &Flags)
{
    qryBondInfo->close();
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
    for (int i = 3; i <= 10; ++i) flags << QStringLiteral("LEO_OPTION%1").arg(i);
    return AnyBondFlagSet(ArrestNo, flags);
}
