/*
 * Fills one transaction-log event from the caller's keys and note and the signed-in user, and
 * writes it through the module's own log dataset.
 */
#include "booking/HoldmarkTransLog.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmAccess.h"

void WriteHoldmarkTransLogInTransaction(TdtmHoldmark &Holdmark, const QString &Key1, const QString &Key2, const QString &Key3,
                                        const QString &Note2, const QString &Event_Table, TqvTransEventType Event)
{
    // A name made of blanks counts as nobody signed in, and the check comes before the lookup of
    // the user's number.
    if (Holdmark.xsHMUserName.trimmed().isEmpty())
        throw EHoldmarkError(QStringLiteral("No user is signed in: the transaction log row cannot be written."));
    TqvTransEvent e;
    e.sKEY1 = Key1;
    e.sKEY2 = Key2;
    e.sKEY3 = Key3;
    e.sEVENT_TABLE = Event_Table;
    e.sUSER_ID = Holdmark.xsHMUserName;
    e.sUSER_KEY = GetLoginPERNO(Holdmark.xsHMUserName);
    e.sNOTE1 = TdtmHoldmark::kModuleName;
    e.sNOTE2 = Note2;
    e.qvEVENT = Event;
    WriteTransLogInTransaction(*Holdmark.qryJailTransLog, e);
}
