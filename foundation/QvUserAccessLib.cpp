/*
 * Finds a login's employee number and that employee's access level for a section of a module. The
 * base helper queries the database, or answers from one shared read of the whole suite when
 * TQvReadTogether supplies it. The caching helper looks in its own hashes first and falls back on
 * the base methods. Levels travel as text codes; the enum conversions stand apart from the
 * lookups.
 */
#include "foundation/QvUserAccessLib.h"

#include "foundation/QvReadTogether.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Connection.h"

namespace {

// Indexed by TQvAccessLevel in both directions, so the order must follow the enum's values.
const QString kCodes[] = {QStringLiteral("XX"), QStringLiteral("LA"), QStringLiteral("FA")};

// NULL and a missing row both become empty text, which the level lookups turn into "XX".
QString cleaned(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString().trimmed().toUpper() : QString(); }

} // namespace

QString AccessLevelToStr(TQvAccessLevel Level) { return kCodes[int(Level)]; }

TQvAccessLevel StrToAccessLevel(const QString &S)
{
    // Only letter case is evened out; a code with blanks around it throws.
    const QString code = S.toUpper();
    for (int i = 0; i < 3; ++i)
        if (code == kCodes[i]) return TQvAccessLevel(i);
    throw EConvertError(QStringLiteral("Invalid access level '%1'").arg(S));
}

// --- TUserAccessHelper

TUserAccessHelper::TUserAccessHelper(plat::Connection &AEmpMastConnection, plat::Connection &AUserAccessConnection)
    : FEmpMastConnection(AEmpMastConnection), FUserAccessConnection(AUserAccessConnection)
{
}

QString TUserAccessHelper::GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite, const QString &AModule,
                                                 const QString &ASection)
{
    if (APerNo.isEmpty()) return kCodes[salNone];
    // Read together: the person's levels of the suite in one statement, once in the scope.
    const std::optional<TQvReadTogether::Rows> together = TQvReadTogether::rows(
        QStringLiteral("AccessV4 %1 ").arg(quintptr(&FUserAccessConnection)) + TQvReadTogether::key(APerNo, ASuite), [&] {
            TQvReadTogether::Rows rows;
            QSqlQuery all = FUserAccessConnection.exec(
                QStringLiteral("SELECT MODULE, SECTION, LEVEL FROM AccessV4 WHERE PERNO = :PerNo AND SUITE = :Suite"),
                {{QStringLiteral("PerNo"), APerNo}, {QStringLiteral("Suite"), ASuite}});
            while (all.next()) {
                const QString key = TQvReadTogether::key(all.value(0).toString(), all.value(1).toString());
                // The first row of a module and section wins, so duplicates give one answer, as
                // LIMIT 1 does in the single query.
                if (!rows.contains(key)) rows.insert(key, cleaned(all.value(2)));
            }
            return rows;
        });
    // Without a shared result the single query below answers. With one, a module and section not
    // among its rows means no access, and no further query is made.
    if (together) {
        const QString level = together->value(TQvReadTogether::key(AModule, ASection));
        return level.isEmpty() ? kCodes[salNone] : level;
    }
    const QString level = cleaned(FUserAccessConnection.scalar(
        QStringLiteral("SELECT LEVEL FROM AccessV4 WHERE PERNO = :PerNo AND SUITE = :Suite AND MODULE = :Module "
                       "AND SECTION = :Section LIMIT 1"),
        {{QStringLiteral("PerNo"), APerNo},
         {QStringLiteral("Suite"), ASuite},
         {QStringLiteral("Module"), AModule},
         {QStringLiteral("Section"), ASection}}));
    // Any other stored text is returned as it stands, not checked against the three codes.
    return level.isEmpty() ? kCodes[salNone] : level;
}

QString TUserAccessHelper::GetLoginPerNo(const QString &ALoginName)
{
    if (ALoginName.isEmpty()) return {};
    return cleaned(FEmpMastConnection.scalar(QStringLiteral("SELECT PerNo FROM Users WHERE UserName = :UserName LIMIT 1"),
                                             {{QStringLiteral("UserName"), ALoginName}}));
}

// --- TUserAccessCachingHelper

QString TUserAccessCachingHelper::GetLoginPerNo(const QString &ALoginName)
{
    // The login is looked up exactly as given, so spellings that differ in case are kept as
    // separate entries.
    if (auto it = FPerNoByLogin.constFind(ALoginName); it != FPerNoByLogin.constEnd()) return it.value();
    // Naming the base class bypasses the virtual call, which would otherwise come straight back
    // here.
    const QString perNo = TUserAccessHelper::GetLoginPerNo(ALoginName);
    if (!perNo.isEmpty()) FPerNoByLogin.insert(ALoginName, perNo);
    return perNo;
}

QString TUserAccessCachingHelper::GetAccessLevelByPerNo(const QString &APerNo, const QString &ASuite,
                                                        const QString &AModule, const QString &ASection)
{
    // A control character keeps the parts apart: without it "A" + "BC" and "AB" + "C" would make
    // the same key.
    const QChar sep(28);
    const QString key = APerNo + sep + ASuite + sep + AModule + sep + ASection;
    if (auto it = FLevelByKey.constFind(key); it != FLevelByKey.constEnd()) return it.value();
    const QString level = TUserAccessHelper::GetAccessLevelByPerNo(APerNo, ASuite, AModule, ASection);
    // Reached only when the query succeeds; after a database error nothing is kept and the next
    // call asks again.
    FLevelByKey.insert(key, level);
    return level;
}
