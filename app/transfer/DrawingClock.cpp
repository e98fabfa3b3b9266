/*
 * Pins the estimate to real time: Progress fixes the start once, Sent fixes the end, and Left and
 * Elapsed measure from these.
 */
#include "DrawingClock.h"

#include <algorithm>

#include "DeviceProtocol.h"

namespace {

DrawingClock::Clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<DrawingClock::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

void DrawingClock::Progress(std::size_t taken, Clock::time_point now)
{
    if (taken == 0 || firstByte)
        return;
    // Dated back by the line time of the bytes already taken.
    firstByte = now - Seconds(static_cast<double>(taken) * kFrameBits / kLineRate);
}

void DrawingClock::Sent(Clock::time_point now)
{
    const Clock::time_point start = firstByte.value_or(now - Seconds(estimate.LastArrival()));
    // With a 10 s total and a 6 s tail, a stream gone only at 7 s ends at 13 s.
    end = std::max(start + Seconds(estimate.Total()), now + Seconds(estimate.Tail()));
}

double DrawingClock::Elapsed(Clock::time_point now) const
{
    // Counted from the end, so held time drops out.
    if (end)
        return estimate.Total() - Left(now);
    if (!firstByte)
        return 0;
    return std::min(estimate.Total(), std::chrono::duration<double>(now - *firstByte).count());
}

double DrawingClock::Left(Clock::time_point now) const
{
    if (!end)
        return estimate.Total();
    return std::max(0.0, std::chrono::duration<double>(*end - now).count());
}
