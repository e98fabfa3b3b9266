/*
 * Converts chip cycles to wall-clock times from one anchor pair, which Ahead moves when the chip
 * has fallen too far behind.
 */
#include "WallClockPace.h"

void WallClockPace::Anchor(std::uint64_t cycle, Clock::time_point now)
{
    anchorCycle = cycle;
    anchorWall = now;
}

WallClockPace::Clock::time_point WallClockPace::WallTime(std::uint64_t cycle) const
{
    const auto cycles = static_cast<std::int64_t>(cycle - anchorCycle);
    // Seconds and remainder are scaled apart so the remainder's product fits 64 bits: at 16 MHz,
    // 24,000,000 cycles give 1 s plus 500,000,000 ns.
    const auto ns = std::chrono::nanoseconds(cycles / hz * 1'000'000'000 + cycles % hz * 1'000'000'000 / hz);
    return anchorWall + std::chrono::duration_cast<Clock::duration>(ns);
}

WallClockPace::Clock::duration WallClockPace::Ahead(std::uint64_t cycle, Clock::time_point now)
{
    const Clock::time_point due = WallTime(cycle);
    if (due >= now)
        return due - now;
    if (now - due > limit) {
        ++slips;
        Anchor(cycle, now);
    }
    return Clock::duration::zero();
}
