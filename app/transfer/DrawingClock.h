#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>

#include "DrawingEstimate.h"

// The estimate put on the wall clock of a transfer: the drawing starts when
// the first step byte goes on the line, which a device that holds the line at
// first puts off, and cannot end before the last byte has come and what the
// device still holds is drawn.
class DrawingClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit DrawingClock(DrawingEstimate drawing) : estimate(std::move(drawing)) {}

    // By `now` the device had taken `taken` bytes of the stream.
    void Progress(std::size_t taken, Clock::time_point now);
    // By `now` the device had taken the whole stream.
    void Sent(Clock::time_point now);

    // Seconds of drawing left at `now`, once Sent; the whole estimate before.
    double Left(Clock::time_point now) const;
    // How far into the estimate's own time the device is at `now`: none of
    // it before the first byte has been taken.
    double Elapsed(Clock::time_point now) const;
    const DrawingEstimate& Estimate() const { return estimate; }

private:
    DrawingEstimate estimate;
    // When the first step byte went, as the first progress tells.
    std::optional<Clock::time_point> firstByte;
    std::optional<Clock::time_point> end;
};
