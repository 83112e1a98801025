// The visit data module's look-ups: whether a person is already on a list,
// or an inmate's visitors are visiting.
#include "visitation/dmVisit.h"
#include "visitation/dmVisitInternal.h"

#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

using namespace visitdm;

// ---------------------------------------------------------------- look-ups

bool TdtmVisit::Exists(const QString &sql, const plat::ParamList &params, const char *routineText, bool counted)
{
    // Each look-up shares qryGeneric, so whatever an earlier one left open is closed before the
    // SQL is replaced. A caller must not be reading from qryGeneric when it asks.
    try {
        qryGeneric->close();
        qryGeneric->setSql(sql);
        // Bound by name once the text is set; each name must match a colon name in the SQL.
        for (const plat::Param &p : params) qryGeneric->params().set(p.name, p.value);
        qryGeneric->open();
        // COUNT(*) gives one row even when nothing matches, so a counted look-up must read the
        // number: a row holding 0 means false. Without `counted`, one row of whatever content
        // means true.
        const bool found = counted ? !qryGeneric->isEmpty() && qryGeneric->field(0).asInteger() > 0 : !qryGeneric->isEmpty();
        qryGeneric->close();
        return found;
    } catch (const std::exception &e) {
        // Cannot throw, so the first error is still the one reported below.
        closeQuietly(qryGeneric);
        // The routine text is appended as it stands, which is why the callers' texts start with a
        // blank.
        plat::Prompt::current().warning(messageOf(e) + QLatin1String(routineText));
        // No answer: the command that asked stops here.
        throw plat::AbortError();
    }
}

// True as soon as one HMHISTO row carries the number; like the look-ups below, it throws
// AbortError when the query fails, so false always means "not found".
bool TdtmVisit::ExistInJailBefore(const QString &sAddMni)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMHISTO WHERE VORNID = :VORNID LIMIT 1"), {{QStringLiteral("VORNID"), sAddMni}},
                  " On : TdtmVisit.ExistInJailBefore");
}

bool TdtmVisit::ExistOnInmatesList(const QString &sAddMni)
{
    // A current booking whose release flag is empty is still a current booking.
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE COALESCE(NAMERELEAS, 0) = :NAMERELEAS "
                                 "AND VORNID = :VORNID LIMIT 1"),
                  {{QStringLiteral("NAMERELEAS"), false}, {QStringLiteral("VORNID"), sAddMni}},
                  " On : TdtmVisit.ExistOnInmatesList");
}

// Both numbers are plain strings: swapping victim and inmate compiles but asks about a different
// pair.
bool TdtmVisit::ExistOnInmateVictimsList(const QString &sVictimMNINo, const QString &sInmateMNINo)
{
    return Exists(QStringLiteral("SELECT COUNT(*) FROM HMVICTIM WHERE VICVORNID = :VICVORNID AND VORNID = :VORNID"),
                  {{QStringLiteral("VICVORNID"), sVictimMNINo}, {QStringLiteral("VORNID"), sInmateMNINo}},
                  " On: TdtmVisit.ExistOnVictimsList(sAddMni,sSelectedInmateVORNID : String)", true);
}

// Tied to the booking, not the person: a visitor listed under one booking number is not found
// under another.
bool TdtmVisit::ExistOnInmateVisitList(const QString &sVisitorMNINo, const QString &sInmateBookNo)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE VVORNID = :VVORNID AND INM_BOOKNO = :INM_BOOKNO LIMIT 1"),
                  {{QStringLiteral("VVORNID"), sVisitorMNINo}, {QStringLiteral("INM_BOOKNO"), sInmateBookNo}},
                  " On : TdtmVisit.ExistOnVisitList");
}

// No booking condition here, so a place on one inmate's list is enough.
bool TdtmVisit::ExistOnVisitListForBan(const QString &sAddMni)
{
    return Exists(QStringLiteral("SELECT V.VISITNO FROM HMVISIT V WHERE V.VVORNID = :VVORNID LIMIT 1"),
                  {{QStringLiteral("VVORNID"), sAddMni}}, " On : TdtmVisit.ExistOnVisitListForBan");
}

// Goes by the ACTIVE flag of the visitor list (HMVISIT).
bool TdtmVisit::InmateVisitorsAreVisiting(const QString &sBookNo)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVISIT WHERE INM_BOOKNO = :INM_BOOKNO AND ACTIVE = :ACTIVE LIMIT 1"),
                  {{QStringLiteral("INM_BOOKNO"), sBookNo}, {QStringLiteral("ACTIVE"), true}},
                  " On : TdtmVisit.InmateVisitorsAreVisiting");
}

// Asks the same of the visit log (HMVSTLOG), so the two answers can differ if the flags do.
bool TdtmVisit::InmateVisitorsAreCurrentlyVisiting(const QString &sBookNo)
{
    return Exists(QStringLiteral("SELECT UNIQUEKEY FROM HMVSTLOG WHERE BOOKNO = :BOOKNO AND ACTIVE = :ACTIVE LIMIT 1"),
                  {{QStringLiteral("BOOKNO"), sBookNo}, {QStringLiteral("ACTIVE"), true}},
                  " On : TdtmVisit.InmateVisitorsAreCurrentlyVisiting");
}
