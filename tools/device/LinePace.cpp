/*
 * Hands out read times on a steady clock, each slot booking the next one an interval later.
 */
#include "LinePace.h"

#include <algorithm>

LinePace::Clock::time_point LinePace::Slot(Clock::time_point found, bool waiting)
{
    Clock::time_point slot = found;
    // With a slot due at 100, a waiting byte found at 130 still gets 100.
    if (next)
        slot = waiting ? *next : std::max(*next, found);
    next = slot + interval;
    return slot;
}

void LinePace::Restart(Clock::time_point now)
{
    if (next && *next < now)
        next = now;
}
