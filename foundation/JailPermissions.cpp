/*
 * Answers both sealed-record questions by asking dtmAccess for the user's level on each call, so
 * no answer is remembered here between calls.
 */
#include "foundation/JailPermissions.h"

#include "foundation/dmAccess.h"

#include <exception>

namespace {

bool hasFullAccess(const QString &section)
{
    if (!dtmAccess) return false;
    const QString user = dtmAccess->UserName();
    // A name made only of blanks counts as nobody signed in, and the level is not asked for.
    if (user.trimmed().isEmpty()) return false;
    // A failed read grants nothing: sealed records stay hidden.
    try {
        return dtmAccess->GetAccessLevel(user, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), section) == u"FA";
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool JailPermissionsReader::HasViewSealedFullAccess() { return hasFullAccess(QStringLiteral("VIEW_SEALED")); }

bool JailPermissionsReader::HasSetSealedFullAccess() { return hasFullAccess(QStringLiteral("SEAL")); }
