/*
 * Opens a raw pseudo-terminal pair and plays the device on its master side. Send and Receive work
 * on a non-blocking master and wait in poll, so a full or empty queue never blocks them inside
 * write or read. The slave descriptor is there for looking at settings and waiting input, not for
 * transferring bytes. System calls that fail during construction or sending are thrown with their
 * errno.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it must be called before anything else can overwrite it.
[[noreturn]] void Fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal()
{
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0)
        Fail("posix_openpt");
    // The slave can be opened only after both calls have succeeded, so they come before the open
    // below.
    if (grantpt(master) != 0 || unlockpt(master) != 0)
        Fail("grantpt");
    const char* name = ptsname(master);
    if (name == nullptr)
        Fail("ptsname");
    slavePath = name;
    slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0)
        Fail("open slave");
    // The master side must not turn the port's bytes into something else.
    termios settings{};
    if (tcgetattr(master, &settings) != 0)
        Fail("tcgetattr");
    cfmakeraw(&settings);
    if (tcsetattr(master, TCSANOW, &settings) != 0)
        Fail("tcsetattr");
}

PseudoTerminal::~PseudoTerminal()
{
    CloseMaster();
    if (slave >= 0)
        close(slave);
}

void PseudoTerminal::Send(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN) {
            pollfd wait{master, POLLOUT, 0};
            poll(&wait, 1, 100);
        } else if (errno != EINTR) {
            Fail("write master");
        }
    }
}

// Running out of time is no error: the caller gets the bytes that came, perhaps none.
std::vector<std::uint8_t> PseudoTerminal::Receive(std::size_t count, std::chrono::milliseconds limit)
{
    std::vector<std::uint8_t> got;
    const Clock::time_point deadline = Clock::now() + limit;
    std::uint8_t chunk[4096];
    while (got.size() < count) {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{master, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        // Never takes more than is missing: with 5 bytes waiting and a count of 3, 2 stay for the
        // next call.
        const ssize_t n = read(master, chunk, std::min(sizeof chunk, count - got.size()));
        if (n > 0)
            got.insert(got.end(), chunk, chunk + n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}

bool PseudoTerminal::InputWaiting(std::chrono::milliseconds limit) const
{
    pollfd wait{slave, POLLIN, 0};
    // poll also returns 1 for a hang-up alone, hence the look at POLLIN. Nothing is read, so the
    // input stays for the port.
    return poll(&wait, 1, static_cast<int>(limit.count())) == 1 && (wait.revents & POLLIN) != 0;
}

void PseudoTerminal::CloseMaster()
{
    if (master >= 0)
        close(master);
    // Makes a second call harmless, such as the destructor's after a test has closed the master.
    master = -1;
}
