#include "StreamProgress.h"

#include <algorithm>

#include "DeviceProtocol.h"

StreamProgress::StreamProgress(Clock::time_point start, std::uint64_t unseenBytes)
    : anchor(start), lastMove(start), last(start), unseen(unseenBytes), explained(start)
{
}

StreamProgress::Clock::duration StreamProgress::LineTime(std::uint64_t bytes)
{
    return std::chrono::microseconds(bytes * kFrameBits * 1'000'000 / kLineRate);
}

std::uint64_t StreamProgress::LineBytes(Clock::duration time)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    if (us <= 0)
        return 0;
    return static_cast<std::uint64_t>(us) * kLineRate / kFrameBits / 1'000'000;
}

std::uint64_t StreamProgress::Update(std::uint64_t left, Clock::time_point now)
{
    const std::uint64_t next = std::min(left, anchorTaken + LineBytes(now - anchor));
    // Caught up with what has left: the line was idle, and carries no credit
    // for that time into the next burst.
    if (next == left) {
        anchor = now;
        anchorTaken = next;
    }
    if (next != taken) {
        taken = next;
        lastMove = now;
    }
    last = std::max(last, now);
    // All that left may still sit unseen in the driver, the last of it just in.
    if (left > leftBefore && unseen > 0)
        explained = std::max(explained, now + LineTime(std::min(left, unseen)));
    leftBefore = std::max(leftBefore, left);
    return taken;
}
