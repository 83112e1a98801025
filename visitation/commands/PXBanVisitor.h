#pragma once

#include "visitation/commands/PXVisitorCommands.h"

#include <QDateTime>
#include <QString>
#include <functional>

class TdtmVisit;

// What a ban command banned.
struct TBanOutcome {
    bool Banned = false;
    QString VisitorMni;
    // The row of no booking made for a person who was on no list; else empty.
    QString NewKey;
};

// The ban command of the banned page: a person picked in the index (not a
// current inmate) is banned on every visitor-list row he has, after the
// officer confirmed the inmates concerned; a person on no list gets a banned
// row of his own that belongs to no booking, with the relationship chosen
// (the list has no Cancel). Every choice is made first; the writes, the
// history row and what `inTransaction` writes are then one transaction. A
// cancelled dialog writes nothing; a failure rolls everything back and is
// thrown to the caller.
TBanOutcome AddBanVisitorRec(TdtmVisit &visit, const TVisitorCommandDialogs &dialogs, const QString &sCaller,
                             const QString &sUserName, const QString &sDescription, const QString &sInmateVORNID,
                             const std::function<void(const TBanOutcome &)> &inTransaction = {});

// Bans the person on every visitor-list row he has, whatever the booking or
// facility (STATUS 2, PERMANENTBAN or EXPIRED, today's DATE, the banning
// login), and starts his ban history row, the open one of an earlier ban
// closed (TPXBanRules::Ban). Joins the caller's transaction; answers the rows tagged.
int TagVisitorRecsForBan(TdtmVisit &visit, const QString &sVisitorMNINo, const QDateTime &dExpire, bool bPermanentBan);

// The relationship chosen in the jail configuration's list, which offers no
// Cancel: it is shown again until a row is chosen. Empty when the list has no rows.
QString SelectRelationship(TdtmVisit &visit);
