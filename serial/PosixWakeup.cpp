/*
 * Carries a wake-up through a non-blocking pipe: Give writes a byte, and WaitUntil polls for one
 * and empties the pipe. Without a pipe, or once polling fails, waits go through WaitASlice
 * instead. Both ends stay -1 if the pipe cannot be made, and each method tests for that.
 */
#include "Wakeup.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

Wakeup::Wakeup()
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        readEnd = ends[0];
        writeEnd = ends[1];
    }
}

Wakeup::~Wakeup()
{
    if (readEnd >= 0) {
        ::close(readEnd);
        ::close(writeEnd);
    }
}

void Wakeup::Give()
{
    if (writeEnd < 0)
        return;
    // A signal handler may run this between a failed call and its caller's look at errno.
    const int saved = errno;
    const char byte = 1;
    // A full pipe is given already.
    [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &byte, 1);
    errno = saved;
}

bool Wakeup::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    if (readEnd < 0)
        return WaitASlice(deadline);
    for (;;) {
        // In nanoseconds: one rounded up to whole milliseconds would end late.
        const auto left =
            std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
        // 1.25 s left becomes 1 s and 250,000,000 ns; a past deadline gives zero, which still
        // notices a waiting byte.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
        const timespec wait{static_cast<std::time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
        pollfd given{readEnd, POLLIN, 0};
        const int ready = ppoll(&given, 1, &wait, nullptr);
        if (ready > 0) {
            // Emptied until read finds nothing, so that many gives end one wait only.
            char bytes[64];
            while (::read(readEnd, bytes, sizeof bytes) > 0) {
            }
            return true;
        }
        // A signal only starts another round, with the time left worked out afresh.
        if (ready < 0 && errno != EINTR)
            return WaitASlice(deadline);
        if (ready == 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}
