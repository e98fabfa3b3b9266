#include "PosixSerialLine.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "OutputDrain.h"

namespace {

using LineClock = std::chrono::steady_clock;

// Flags that a driver might quietly leave out of what we asked for.
constexpr tcflag_t kCheckedControl = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD | CLOCAL;
constexpr tcflag_t kCheckedInput = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK;
constexpr tcflag_t kCheckedLocal = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

// The termios speed of `rate`, B0 where termios has none.
speed_t Speed(std::uint32_t rate)
{
    switch (rate) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// The character size of `bits`, 0 where termios has none.
tcflag_t CharacterSize(int bits)
{
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return 0;
    }
}

// Raw from a cleared record: no character is translated or swallowed.
// CLOCAL because the line's modem status (DCD, DSR) must neither hold up the
// open nor hang the line up, as a port without those wires would; HUPCL drops
// DTR again at the last close, so DTR is on only while the device is open.
termios Terminal(const LineSettings& line)
{
    termios settings{};
    settings.c_cflag = CharacterSize(line.dataBits) | CREAD | CLOCAL | HUPCL;
    if (line.parity != LineSettings::Parity::None)
        settings.c_cflag |= PARENB | (line.parity == LineSettings::Parity::Odd ? PARODD : 0);
    if (line.stopBits == LineSettings::StopBits::Two)
        settings.c_cflag |= CSTOPB;
    if (line.flowControl == LineSettings::FlowControl::RtsCts)
        settings.c_cflag |= CRTSCTS;
    // With VMIN 1 an empty read says EAGAIN, and only a line hung up reads 0.
    settings.c_cc[VMIN] = 1;
    cfsetispeed(&settings, Speed(line.rate));
    cfsetospeed(&settings, Speed(line.rate));
    return settings;
}

bool Took(const termios& asked, const termios& got)
{
    return cfgetispeed(&got) == cfgetispeed(&asked) && cfgetospeed(&got) == cfgetospeed(&asked)
        && (got.c_cflag & kCheckedControl) == (asked.c_cflag & kCheckedControl)
        && (got.c_iflag & kCheckedInput) == 0 && (got.c_oflag & OPOST) == 0 && (got.c_lflag & kCheckedLocal) == 0;
}

// Milliseconds for poll, rounded up so that a wait never ends early.
// What a pseudo-terminal takes in before its writer blocks, with no reader
// (20 KB), and what it takes again at the first read (3.5 KB): written, yet
// neither read nor shown as queued.
constexpr std::size_t kPseudoTerminalBuffer = 24 * 1024;

// The slaves of the pseudo-terminals, /dev/pts/N.
bool IsPseudoTerminal(dev_t device)
{
    return major(device) >= 136 && major(device) <= 143;
}

int PollTimeout(LineClock::duration left)
{
    if (left <= LineClock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

std::unique_ptr<SerialLine> MakeSerialLine()
{
    return std::make_unique<PosixSerialLine>();
}

PosixSerialLine::~PosixSerialLine()
{
    Close();
}

SystemError PosixSerialLine::Open(const std::string& device)
{
    // Before the open, which on a UART raises DTR and may reset the board of
    // the program that holds it.
    if (const SystemError held = lock.Acquire(device))
        return held;
    const int opened = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        const int error = errno;
        lock.Release();
        return {error};
    }
    // flock keeps out every other opener that locks, root and this process
    // included; TIOCEXCL keeps out other users' plain opens as well.
    if (flock(opened, LOCK_EX | LOCK_NB) != 0 || ioctl(opened, TIOCEXCL) != 0) {
        int error = errno;
        ::close(opened);
        lock.Release();
        // Another opener that took its lock between our look and our open.
        if (error == EWOULDBLOCK) {
            error = EBUSY;
            lock.NameHolder(device);
        }
        return {error};
    }
    fd = opened;
    struct stat info {};
    unseenOutput = fstat(fd, &info) == 0 && IsPseudoTerminal(info.st_rdev) ? kPseudoTerminalBuffer : 0;
    return {};
}

std::string PosixSerialLine::Holder() const
{
    return lock.Holder();
}

SystemError PosixSerialLine::SetTimeouts(const ReadTimeouts& wanted)
{
    if (!wanted.Usable())
        return {EINVAL};
    // Read can keep its time-outs only while no transfer blocks in the kernel.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || ((flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0))
        return SystemError::Last();
    timeouts = wanted;
    return {};
}

SystemError PosixSerialLine::Configure(const LineSettings& settings)
{
    const termios asked = Terminal(settings);
    if (Speed(settings.rate) == B0 || CharacterSize(settings.dataBits) == 0)
        return {EINVAL};
    if (tcsetattr(fd, TCSANOW, &asked) != 0)
        return SystemError::Last();
    // tcsetattr succeeds when any part of the request took.
    termios got{};
    if (tcgetattr(fd, &got) != 0)
        return SystemError::Last();
    if (!Took(asked, got))
        return {EINVAL};
    // A pseudo-terminal has no modem lines.
    const int dtr = TIOCM_DTR;
    if (ioctl(fd, settings.dtr ? TIOCMBIS : TIOCMBIC, &dtr) != 0 && errno != ENOTTY)
        return SystemError::Last();
    line = settings;
    return {};
}

int PosixSerialLine::MakeWake(Wake& wake)
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return errno;
    wake.readEnd = ends[0];
    wake.writeEnd = ends[1];
    return 0;
}

void PosixSerialLine::Signal(const Wake& wake)
{
    const char byte = 1;
    // A full pipe is already signalled.
    [[maybe_unused]] const ssize_t ignored = ::write(wake.writeEnd, &byte, 1);
}

void PosixSerialLine::Clear(const Wake& wake)
{
    char bytes[64];
    while (::read(wake.readEnd, bytes, sizeof bytes) > 0) {
    }
}

void PosixSerialLine::CloseWake(Wake& wake)
{
    for (int* end : {&wake.readEnd, &wake.writeEnd}) {
        if (*end >= 0)
            ::close(*end);
        *end = -1;
    }
}

SystemError PosixSerialLine::PrepareWrites()
{
    return {MakeWake(writeWake)};
}

SystemError PosixSerialLine::PrepareReads()
{
    return {MakeWake(readWake)};
}

void PosixSerialLine::CancelWrite()
{
    Signal(writeWake);
}

void PosixSerialLine::CancelRead()
{
    Signal(readWake);
}

LineResult PosixSerialLine::Write(const std::uint8_t* data, std::size_t length)
{
    if (length == 0)
        return {};
    bool hungUp = false;
    for (;;) {
        const ssize_t written = ::write(fd, data, length);
        if (written > 0) {
            LineResult result;
            result.count = static_cast<std::size_t>(written);
            return result;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return Failed(LineResult::Status::TransferFailed, {errno});
        // A hung-up line that still says "try again" would keep poll spinning.
        if (hungUp)
            return Failed(LineResult::Status::TransferFailed, {EIO});

        const Waited waited = WaitOn(POLLOUT, writeWake, -1);
        if (waited.kind == Waited::Kind::Failed)
            return Failed(LineResult::Status::WaitFailed, {waited.error});
        if (waited.kind == Waited::Kind::Woken)
            return Failed(LineResult::Status::Cancelled, {});
        hungUp = (waited.revents & (POLLHUP | POLLERR)) != 0;
    }
}

LineResult PosixSerialLine::Read(std::uint8_t* data, std::size_t length)
{
    LineResult result;
    if (length == 0) {
        result.atOnce = true;
        return result;
    }
    const LineClock::time_point start = LineClock::now();
    const LineClock::time_point end = start + timeouts.perByte * static_cast<std::int64_t>(length) + timeouts.constant;
    LineClock::time_point lastByte = start;
    bool hungUp = false;
    bool first = true;
    while (result.count < length) {
        const ssize_t got = ::read(fd, data + result.count, length - result.count);
        if (got > 0) {
            result.count += static_cast<std::size_t>(got);
            lastByte = LineClock::now();
            if (first && result.count == length)
                result.atOnce = true;
            first = false;
            continue;
        }
        first = false;
        if (got == 0)  // hung up
            return Failed(LineResult::Status::TransferFailed, {EIO}, result.count);
        if (errno != EAGAIN && errno != EINTR)
            return Failed(LineResult::Status::TransferFailed, {errno}, result.count);
        if (hungUp)
            return Failed(LineResult::Status::TransferFailed, {EIO}, result.count);

        // The interval counts only once a byte has come.
        const LineClock::time_point until = result.count > 0 ? std::min(end, lastByte + timeouts.interval) : end;
        const LineClock::duration left = until - LineClock::now();
        if (left <= LineClock::duration::zero())
            break;
        const Waited waited = WaitOn(POLLIN, readWake, PollTimeout(left));
        if (waited.kind == Waited::Kind::Failed)
            return Failed(LineResult::Status::WaitFailed, {waited.error}, result.count);
        if (waited.kind == Waited::Kind::Woken)
            return Failed(LineResult::Status::Cancelled, {}, result.count);
        if (waited.kind == Waited::Kind::TimedOut)
            break;
        hungUp = (waited.revents & (POLLHUP | POLLERR)) != 0;
    }
    return result;
}

LineResult PosixSerialLine::WaitForInput()
{
    const Waited waited = WaitOn(POLLIN, readWake, -1);
    if (waited.kind == Waited::Kind::Failed)
        return Failed(LineResult::Status::WaitFailed, {waited.error});
    if (waited.kind == Waited::Kind::Woken)
        return Failed(LineResult::Status::Cancelled, {});
    // A hang-up counts as input: the read that follows reports it.
    return {};
}

PosixSerialLine::Waited PosixSerialLine::WaitOn(short events, const Wake& wake, int timeoutMs) const
{
    for (;;) {
        pollfd waits[2] = {{fd, events, 0}, {wake.readEnd, POLLIN, 0}};
        const int ready = poll(waits, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return {Waited::Kind::Failed, 0, errno};
        }
        if ((waits[0].revents | waits[1].revents) & POLLNVAL)
            return {Waited::Kind::Failed, 0, EBADF};
        if (waits[1].revents & POLLIN) {
            Clear(wake);
            return {Waited::Kind::Woken, 0, 0};
        }
        if (ready == 0)
            return {Waited::Kind::TimedOut, 0, 0};
        return {Waited::Kind::Ready, waits[0].revents, 0};
    }
}

std::size_t PosixSerialLine::OutputQueued() const
{
    int queued = 0;
    if (fd < 0 || ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return static_cast<std::size_t>(queued);
}

bool PosixSerialLine::Drain(std::chrono::milliseconds limit)
{
    // Not tcdrain: it has no time limit, and a line whose CTS stays off never drains.
    return DrainOutput(*this, line, limit);
}

void PosixSerialLine::DiscardOutput()
{
    if (fd >= 0)
        tcflush(fd, TCOFLUSH);
}

void PosixSerialLine::Close()
{
    if (fd >= 0) {
        ioctl(fd, TIOCNXCL);
        ::close(fd);
        fd = -1;
        lock.Release();
    }
    CloseWake(writeWake);
    CloseWake(readWake);
}
