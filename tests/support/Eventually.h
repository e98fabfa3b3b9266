#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Generous for sanitised builds on a loaded machine; only a hang exceeds it.
inline constexpr std::chrono::seconds kPatience{3};

// Whether `condition` holds within `limit`, looking every millisecond.
inline bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return true;
}
