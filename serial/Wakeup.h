#pragma once

#include <chrono>

// A wake-up that one thread waits for and any other may give, a signal
// handler too. Gives that come while no one waits are kept, as one. Made
// without what it needs from the system (no descriptor left), it ends each
// wait within kFallbackSlice as if given, so that a waiter who looks again
// each time misses nothing.
class Wakeup {
public:
    static constexpr std::chrono::milliseconds kFallbackSlice{50};

    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Async-signal-safe.
    void Give();
    // Waits until given or until `deadline`; whether it was given. Takes
    // every give so far.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    // The wait without a pipe or an event, or once its wait failed.
    static bool WaitASlice(std::chrono::steady_clock::time_point deadline);

#ifdef _WIN32
    void* event = nullptr;  // a HANDLE, so that this header needs no <windows.h>
#else
    // A pipe: a byte in it is a give. Unlike a condition's notify, its write
    // is safe in a signal handler, and a poll on it is where a signal ends a wait.
    int readEnd = -1;
    int writeEnd = -1;
#endif
};
