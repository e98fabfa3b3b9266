/*
 * Waits on an event until Give sets it or a deadline passes; WaitASlice takes over if the event is
 * missing or its wait fails.
 */
#include "Wakeup.h"


#include <windows.h>

// Auto reset: one wait takes the signal, and repeated Gives before it count once.
Wakeup::Wakeup() : event(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

Wakeup::~Wakeup()
{
    if (event != nullptr)
        CloseHandle(event);
}

void Wakeup::Give()
{
    if (event != nullptr)
        SetEvent(event);
}

bool Wakeup::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    if (event == nullptr)
        return WaitASlice(deadline);
    for (;;) {
        // Rounded up, since 0.4 ms cut to 0 would return false early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const DWORD wait = left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
        const DWORD result = WaitForSingleObject(event, wait);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_TIMEOUT)
            return WaitASlice(deadline);
        // The wait's own clock may end it a little before the deadline.
        if (wait == 0)
            return false;
    }
}
