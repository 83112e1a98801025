#pragma once

#include "booking/CheckFailure.h"
#include "platform/db/Value.h"

#include <QString>

class TdtmHoldmark;

// The bond totals of a person's cases in a booking that the booking screens
// show under their case grid, each over the cases neither cancelled nor
// sealed. Exact money: the sum the database makes of the stored amounts.
// A failure is shown as a warning and gives 0.
//
// Judge and officer bonds that count: each only where its flag is set. With
// Raise a failure goes to the caller instead (a total of 0 would pass any
// bond-out amount).
plat::Money CalculateBondTotal(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &VORNID,
                               TCheckFailure OnFailure = TCheckFailure::Answer);
// Every officer-set bond, whatever its flag.
plat::Money CalculateLEOBondTotal(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &VORNID);
// Every judge-set bond, whatever its flag.
plat::Money CalculateJUDGEBondTotal(TdtmHoldmark &Holdmark, const QString &BookNo, const QString &VORNID);
