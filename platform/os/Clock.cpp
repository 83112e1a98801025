/*
 * Hands out the clock in force: the replacement if set, else the system clock.
 */
#include "platform/os/Clock.h"

namespace plat {

namespace {
const Clock *g_clock = nullptr;
}

const Clock &Clock::current()
{
    static const Clock system;
    return g_clock ? *g_clock : system;
}

void Clock::setCurrent(const Clock *clock) { g_clock = clock; }

} // namespace plat
