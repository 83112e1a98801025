/*
 * Opens the memo dialog for a visit comment, under a dialog name that depends on readOnly, with an
 * empty login name while dtmVisit is null.
 */
#include "visitation/dialogs/fmPXMemoDialog.h"

#include "foundation/fmMemoDialog.h"
#include "visitation/dmVisit.h"

std::optional<QString> EditMemoText(const QString &caption, const QString &text, bool readOnly)
{
    return ShowMemoDialog(readOnly ? QStringLiteral("VisitRestrictionMemo") : QStringLiteral("mmVisitLogMemoDialog"), caption, text,
                          readOnly, dtmVisit ? dtmVisit->xsPXLoginName : QString());
}
