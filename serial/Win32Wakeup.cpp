#include "Wakeup.h"

#include <system_error>

#include <windows.h>

Wakeup::Wakeup() : event(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    if (event == nullptr)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateEvent");
}

Wakeup::~Wakeup()
{
    CloseHandle(event);
}

void Wakeup::Give()
{
    SetEvent(event);
}

bool Wakeup::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const DWORD wait = left.count() <= 0 ? 0 : static_cast<DWORD>(left.count());
        const DWORD result = WaitForSingleObject(event, wait);
        if (result == WAIT_OBJECT_0)
            return true;
        // The wait's own clock may end it a little before the deadline.
        if (result != WAIT_TIMEOUT || wait == 0)
            return false;
    }
}
