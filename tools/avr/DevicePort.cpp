/*
 * Moves bytes through the pseudo-terminal's master descriptor, while flushing and flow control act
 * on the slave descriptor kept open here. An inotify watch on the slave's path supplies the events
 * from which TakeOpens keeps a count of the program's open descriptors. That count carries over
 * between calls, so each call has to drain the queued events.
 */
#include "DevicePort.h"

#include <array>
#include <cerrno>

#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include "CallFailure.h"

DevicePort::DevicePort()
{
    try {
        // Before the program's TIOCEXCL, after which no other open succeeds.
        own = pty.OpenSlave();
        // Set up after our own open, so that only the program's are seen.
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0)
            ThrowCallFailure(errno, "inotify_init1");
        if (inotify_add_watch(watch, Path().c_str(), IN_OPEN | IN_CLOSE) < 0)
            ThrowCallFailure(errno, "inotify_add_watch");
    } catch (...) {
        // No destructor runs when a constructor throws, so both descriptors are closed here; -1
        // marks one that was never opened.
        for (const int fd : {watch, own}) {
            if (fd >= 0)
                close(fd);
        }
        throw;
    }
}

DevicePort::~DevicePort()
{
    close(watch);
    close(own);
}

std::size_t DevicePort::Read(std::uint8_t* into, std::size_t most)
{
    const ssize_t got = read(pty.Fd(), into, most);
    // A failed read gives 0 too, so callers cannot tell an error from an empty line.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool DevicePort::Write(std::uint8_t byte)
{
    return write(pty.Fd(), &byte, 1) == 1;
}

void DevicePort::DropUnread()
{
    tcflush(own, TCIFLUSH);
}

void DevicePort::Hold(bool off)
{
    tcflow(own, off ? TCOOFF : TCOON);
}

DevicePort::Opens DevicePort::TakeOpens()
{
    Opens seen;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(watch, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        // Events vary in length: each header is followed by len bytes of name, so the next one is
        // found by adding both. On a closed line, two opens and one close give opened 1 and open
        // true.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // A board resets when DTR rises, at the first open only.
            if ((event->mask & IN_OPEN) != 0 && openCount++ == 0)
                ++seen.opened;
            if ((event->mask & IN_CLOSE) != 0 && openCount > 0)
                --openCount;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    seen.open = openCount > 0;
    return seen;
}
