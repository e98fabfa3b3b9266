#pragma once

#include <chrono>
#include <optional>

// Takes bytes off the line no faster than one per `interval`. While bytes are
// waiting the slots follow a fixed schedule, so late wake-ups do not add up;
// a byte that comes after a pause is taken when it comes.
class LinePace {
public:
    using Clock = std::chrono::steady_clock;

    explicit LinePace(std::chrono::microseconds perByte) : interval(perByte) {}

    // When the next byte may be taken. `found` is when it was seen, `waiting`
    // whether it was already there once the byte before had been taken.
    Clock::time_point Slot(Clock::time_point found, bool waiting);

    // Forgets the schedule, after the device has not read for a while of its
    // own accord: what piled up meanwhile is not taken in a burst.
    void Restart(Clock::time_point now);

private:
    std::chrono::microseconds interval;
    std::optional<Clock::time_point> next;
};
