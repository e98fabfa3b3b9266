/*
 * Turns STEP levels into movement by remembering the last level, so a repeated high counts once.
 */
#include "PulseCounter.h"

bool PulseCounter::Step(bool high)
{
    const bool rising = high && !level;
    level = high;
    if (!rising)
        return false;
    position += positive ? 1 : -1;
    ++pulses;
    return true;
}

void PulseCounter::Release()
{
    // Position and pulse count are kept, as letting go of the pins moves nothing.
    positive = false;
    level = false;
}
