/*
 * Checks how LinePace places bytes on a line that can carry one byte per interval. Slot gets the
 * time a byte is found and whether it was already waiting, and returns the time it belongs to;
 * Restart begins a new schedule. Times are passed in, so no test sleeps.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "LinePace.h"

namespace {

using namespace std::chrono_literals;
using Clock = LinePace::Clock;

const Clock::time_point t0 = Clock::time_point() + 1000s;

TEST(LinePace, BytesWaitingFollowAFixedScheduleThoughEveryWakeUpIsLate)
{
    LinePace pace(1042us);
    Clock::time_point slot = pace.Slot(t0, true);
    EXPECT_EQ(slot, t0);
    for (int k = 1; k <= 1000; ++k) {
        // Found 0.3 ms after the slot before, as a late wake-up would.
        slot = pace.Slot(slot + 300us + 1042us, true);
        ASSERT_EQ(slot, t0 + k * 1042us) << "drift after byte " << k;
    }
}

TEST(LinePace, AByteAfterAPauseIsTakenWhenItComes)
{
    LinePace pace(1042us);
    pace.Slot(t0, true);
    EXPECT_EQ(pace.Slot(t0 + 500ms, false), t0 + 500ms);
    EXPECT_EQ(pace.Slot(t0 + 500ms, true), t0 + 500ms + 1042us);
}

TEST(LinePace, AByteThatComesSoonerThanTheLineCouldCarryItWaitsForItsSlot)
{
    LinePace pace(1042us);
    pace.Slot(t0, false);
    // A byte that was not waiting gets the later of its arrival and the last slot plus the
    // interval, here 1042 us.
    EXPECT_EQ(pace.Slot(t0 + 100us, false), t0 + 1042us);
}

TEST(LinePace, RestartAfterNotReadingTakesNoBurst)
{
    LinePace pace(1042us);
    pace.Slot(t0, true);
    pace.Restart(t0 + 200ms);
    EXPECT_EQ(pace.Slot(t0 + 200ms, true), t0 + 200ms);
    EXPECT_EQ(pace.Slot(t0 + 200ms, true), t0 + 200ms + 1042us);
}

TEST(LinePace, ZeroIntervalNeverHoldsAByteBack)
{
    LinePace pace(0us);
    for (int k = 0; k < 5; ++k)
        EXPECT_LE(pace.Slot(t0 + k * 1us, true), t0 + k * 1us);
}

}  // namespace
