#pragma once

#include <chrono>
#include <cstdint>

// Keeps simulated time on the wall clock: the chip runs in slices, and after
// each the harness waits for as long as the chip is ahead. A chip that has
// fallen far behind (the machine was busy, or stopped) starts afresh from
// now instead of racing to catch up, which would crowd the line's bytes.
class WallClockPace {
public:
    using Clock = std::chrono::steady_clock;

    WallClockPace(std::uint32_t clockHz, Clock::duration slack) : hz(clockHz), limit(slack) {}

    void Anchor(std::uint64_t cycle, Clock::time_point now);
    // How long to wait before running on from `cycle`; zero when behind.
    Clock::duration Ahead(std::uint64_t cycle, Clock::time_point now);
    // The wall-clock time of `cycle`.
    Clock::time_point WallTime(std::uint64_t cycle) const;
    // Times the chip fell more than the slack behind.
    std::uint64_t Slips() const { return slips; }

private:
    std::uint32_t hz;
    Clock::duration limit;
    std::uint64_t anchorCycle = 0;
    Clock::time_point anchorWall;
    std::uint64_t slips = 0;
};
