#pragma once

#include "foundation/utTransLog.h"

#include <QString>

class TdtmHoldmark;

// The booking module's transaction-log row (as WriteHoldmarkTransLog writes
// it: the signed-in user, "Holdmark Module") written with the work it
// records, inside the caller's transaction on the module's jail connection:
// a failure, no signed-in user included, is thrown, so that the work rolls
// back with it.
void WriteHoldmarkTransLogInTransaction(TdtmHoldmark &Holdmark, const QString &Key1, const QString &Key2, const QString &Key3,
                                        const QString &Note2, const QString &Event_Table, TqvTransEventType Event);
