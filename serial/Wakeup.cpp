/*
 * Sleeps for at most kFallbackSlice and reports a give unless the deadline came first.
 */
#include "Wakeup.h"

#include <algorithm>
#include <thread>

bool Wakeup::WaitASlice(std::chrono::steady_clock::time_point deadline)
{
    const auto sliceEnd = std::chrono::steady_clock::now() + kFallbackSlice;
    std::this_thread::sleep_until(std::min(deadline, sliceEnd));
    // With 120 ms left this is true after 50 ms; with 30 ms left, false.
    return sliceEnd < deadline;
}
