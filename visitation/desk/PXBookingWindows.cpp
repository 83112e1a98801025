/*
 * Keeps the one table in a function-local static, built on first call.
 */
#include "visitation/desk/PXBookingWindows.h"

TPXBookingWindows &PXBookingWindows()
{
    static TPXBookingWindows windows;
    return windows;
}
