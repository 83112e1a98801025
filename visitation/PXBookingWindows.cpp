/*
 * Hands out one shared TPXBookingWindows, built on the first call.
 */
#include "visitation/PXBookingWindows.h"

TPXBookingWindows &PXBookingWindows()
{
    static TPXBookingWindows windows;
    return windows;
}
