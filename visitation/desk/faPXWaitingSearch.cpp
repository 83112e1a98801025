/*
 * Hands the base search bar its name and cell columns, then initialises it with qryWaitingList, or
 * with null when the data module dtmVisit does not exist.
 */
#include "visitation/desk/faPXWaitingSearch.h"

#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

TfraPXWaitingSearch::TfraPXWaitingSearch(QWidget *AOwner)
    : TfraPXVisitListSearch("fraPXWaitingSearch",
                            {QStringLiteral("HM.LName"), QStringLiteral("HM.FName"), QStringLiteral("HM.MName"), QStringLiteral("V.LName"),
                             QStringLiteral("V.FName"), QStringLiteral("V.MName"), QStringLiteral("HM.CellNo")},
                            false, AOwner)
{
    Initialize(dtmVisit ? dtmVisit->qryWaitingList : nullptr);
}
