#include "DeviceSimulator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "CallFailure.h"
#include "DeviceProtocol.h"
#include "LinePace.h"

namespace {

using namespace std::chrono_literals;

// A side that has been closed keeps reporting it; look again this often.
constexpr auto kClosedLineRetry = 20ms;
// How the program's input queue is watched before an unplug: without a
// pause while the answer may be arriving, then this often.
constexpr auto kAnswerArrival = 5ms;
constexpr auto kAnswerReadPoll = 200us;

void MakeNonBlocking(int fd, const char* what)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        ThrowCallFailure(errno, what);
}

std::int32_t Moved(std::int32_t from, int by)
{
    // A program may send any number of steps; the pen stops at the edge of the plane.
    const std::int64_t to = std::int64_t{from} + by;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        to, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

DeviceSimulator::DeviceSimulator(Options chosen) : options(chosen), home(chosen.start)
{
    orv_protocol_init(&protocol);
    current.points.push_back(options.start);
    current.rest = options.start;
    try {
        std::array<int, 2> wake{};
        if (pipe(wake.data()) != 0)
            ThrowCallFailure(errno, "pipe");
        wakeRead = wake[0];
        wakeWrite = wake[1];
        MakeNonBlocking(wakeRead, "fcntl on the wake-up pipe");
        MakeNonBlocking(wakeWrite, "fcntl on the wake-up pipe");

        // Opened now: once the program has set TIOCEXCL, it could not be.
        if (options.mode == Mode::Stall || options.mode == Mode::Unplug
            || options.holdAfterAnswer > std::chrono::milliseconds::zero())
            own = pty.OpenSlave();
    } catch (...) {
        CloseAll();
        throw;
    }
}

DeviceSimulator::~DeviceSimulator()
{
    Stop();
    CloseAll();
}

void DeviceSimulator::CloseAll()
{
    for (int* fd : {&own, &wakeRead, &wakeWrite}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    pty.Close();
}

void DeviceSimulator::Start()
{
    const std::lock_guard guard(lifecycle);
    if (firmware.joinable() || stopping)
        return;
    firmware = std::thread([this] { Run(); });
}

void DeviceSimulator::Stop()
{
    const std::lock_guard guard(lifecycle);
    if (!stopping.exchange(true)) {
        const std::uint8_t byte = 1;
        if (write(wakeWrite, &byte, 1) != 1) {
            // The pipe is only ever written once, so it cannot be full.
        }
    }
    if (firmware.joinable())
        firmware.join();
}

std::optional<short> DeviceSimulator::Wait(short events, std::optional<Clock::time_point> deadline) const
{
    std::array<pollfd, 2> fds{pollfd{wakeRead, POLLIN, 0}, pollfd{pty.Fd(), events, 0}};
    const nfds_t count = events != 0 && pty.Fd() >= 0 ? 2 : 1;
    for (;;) {
        timespec left{};
        if (deadline) {
            const auto ns = std::max(Clock::duration::zero(), *deadline - Clock::now());
            const auto whole = std::chrono::duration_cast<std::chrono::seconds>(ns);
            left.tv_sec = static_cast<time_t>(whole.count());
            left.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(ns - whole).count());
        }
        const int ready = ppoll(fds.data(), count, deadline ? &left : nullptr, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        // A failing poll would fail again at once: end the firmware rather than spin.
        if (ready < 0 || fds[0].revents != 0 || stopping)
            return std::nullopt;
        return count == 2 ? fds[1].revents : short{0};
    }
}

void DeviceSimulator::Run()
{
    LinePace pace(options.pace);
    while (!stopping) {
        if (state == Firmware::Stalled || state == Firmware::Gone) {
            if (!Wait(0, std::nullopt))
                break;
            continue;
        }
        if (holdUntil && Clock::now() >= *holdUntil) {
            Release();
            holdUntil.reset();
            lastByte = Clock::now();
        }
        // A device holding the line is not idle: the transfer goes on after it.
        std::optional<Clock::time_point> idleEnd = holdUntil;
        if (!holdUntil && TransferInProgress())
            idleEnd = lastByte + options.idle;
        if (!holdUntil && idleEnd && Clock::now() >= *idleEnd) {
            FinishTransfer();
            continue;
        }

        std::optional<short> ready = Wait(POLLIN, Clock::now());
        if (!ready)
            break;
        const bool waiting = (*ready & POLLIN) != 0;
        if (!waiting) {
            // Whatever comes later came after this moment: a pause, with the
            // program gone or not, earns no burst.
            pace.Restart(Clock::now());
            NoteHangUp(*ready);
            if ((*ready & (POLLHUP | POLLERR)) != 0) {
                const Clock::time_point again = Clock::now() + kClosedLineRetry;
                if (!Wait(0, idleEnd ? std::min(again, *idleEnd) : again))
                    break;
                continue;
            }
            ready = Wait(POLLIN, idleEnd);
            if (!ready)
                break;
            if ((*ready & POLLIN) == 0)
                continue;
        }
        NoteHangUp(*ready);

        const Clock::time_point slot = pace.Slot(Clock::now(), waiting);
        if (slot > Clock::now() && !Wait(0, slot))
            break;
        std::uint8_t byte = 0;
        if (read(pty.Fd(), &byte, 1) != 1)
            continue;
        Take(byte, pace);
    }
    FinishTransfer();
}

void DeviceSimulator::NoteHangUp(short events)
{
    const std::lock_guard guard(mutex);
    lineClosed = (events & POLLHUP) != 0;
}

void DeviceSimulator::Take(std::uint8_t byte, LinePace& pace)
{
    lastByte = Clock::now();
    // A device that never answers never takes a step either.
    const bool decodes = options.mode != Mode::Silent && options.mode != Mode::Zeros;
    orv_step step{};
    const orv_event event = decodes ? orv_protocol_feed(&protocol, byte, 0, &step) : ORV_NOTHING;
    if (state == Firmware::Stepping && event == ORV_ANSWER) {
        // A handshake after the steps: the program sends again, and what came
        // is all of the last picture.
        const orv_protocol answered = protocol;
        FinishTransfer();
        protocol = answered;
    }
    {
        const std::lock_guard guard(mutex);
        if (!inTransfer)
            BeginTransfer();
        if (byte == kHandshakeValue)
            ++current.handshakeBytes;
        if (state == Firmware::Stepping)
            current.afterAnswer.push_back(byte);
        if (event == ORV_STEP)
            Follow(step);
    }

    if (state == Firmware::Stepping) {
        if (options.mode == Mode::Stall && AfterAnswer().size() >= options.stallAfter) {
            Hold();
            state = Firmware::Stalled;
        }
        return;
    }
    if (options.mode == Mode::Zeros) {
        Send(0);
        return;
    }
    if (event == ORV_ANSWER)
        Answer(pace);
}

void DeviceSimulator::Follow(orv_step step)
{
    current.steps.push_back({step.dx, step.dy});
    const Point from = current.points.back();
    current.points.push_back({Moved(from.x, step.dx), Moved(from.y, step.dy)});
}

void DeviceSimulator::Answer(LinePace& pace)
{
    if (options.answerDelay > std::chrono::milliseconds::zero()) {
        if (!Wait(0, Clock::now() + options.answerDelay))
            return;
        pace.Restart(Clock::now());
    }
    const bool stallNow = options.mode == Mode::Stall && options.stallAfter == 0;
    const bool holdNow = options.holdAfterAnswer > std::chrono::milliseconds::zero();
    // Held before the answer goes, so that nothing written after it gets through.
    if (stallNow || holdNow || options.mode == Mode::Unplug)
        Hold();
    if (holdNow)
        holdUntil = Clock::now() + options.holdAfterAnswer;
    Send(options.mode == Mode::Wrong ? kWrongAnswer : kHandshakeValue);
    lastByte = Clock::now();
    {
        const std::lock_guard guard(mutex);
        current.answered = true;
    }
    state = stallNow ? Firmware::Stalled : Firmware::Stepping;
    if (options.mode == Mode::Unplug)
        Unplug();
}

void DeviceSimulator::Send(std::uint8_t byte) const
{
    if (write(pty.Fd(), &byte, 1) != 1) {
        // A program that does not read loses the byte, as it would on the line.
    }
}

void DeviceSimulator::Hold() const
{
    // Stops the program's output as a device dropping CTS would. Without it a
    // pseudo-terminal would take 20 KB, more than a whole picture, before the
    // writer blocked.
    tcflow(own, TCOOFF);
}

void DeviceSimulator::Release() const
{
    tcflow(own, TCOON);
}

void DeviceSimulator::Unplug()
{
    WaitUntilAnswerRead();
    pty.Close();
    close(own);
    own = -1;
    state = Firmware::Gone;
    {
        const std::lock_guard guard(mutex);
        unplugged = true;
    }
    FinishTransfer();
}

void DeviceSimulator::WaitUntilAnswerRead() const
{
    // Closing the master throws away what the slave has not read, answer and
    // all. Our own descriptor of the slave shows that input queue once the
    // kernel has moved the answer into it.
    const Clock::time_point start = Clock::now();
    bool seen = false;
    for (;;) {
        int queued = 0;
        if (ioctl(own, FIONREAD, &queued) != 0)
            return;
        if (queued > 0)
            seen = true;
        else if (seen)
            return;
        const Clock::duration waited = Clock::now() - start;
        // Not seen for so long: it came and went between two looks.
        if ((!seen && waited > 50ms) || waited > 2s)
            return;
        // The kernel moves it within microseconds, and the program may take it
        // as fast: look without a pause at first.
        if ((seen || waited > kAnswerArrival) && !Wait(0, Clock::now() + kAnswerReadPoll))
            return;
    }
}

void DeviceSimulator::BeginTransfer()
{
    current = Transfer{};
    current.points.push_back(home);
    current.rest = home;
    inTransfer = true;
}

void DeviceSimulator::FinishTransfer()
{
    orv_protocol_init(&protocol);
    if (state == Firmware::Stepping)
        state = Firmware::Waiting;
    {
        const std::lock_guard guard(mutex);
        if (!inTransfer)
            return;
        inTransfer = false;
        if (!options.returnToStart)
            home = current.points.back();
        current.rest = home;
        finished.push_back(current);
    }
    transferOver.notify_all();
}

DeviceSimulator::Transfer DeviceSimulator::Latest() const
{
    const std::lock_guard guard(mutex);
    return current;
}

std::size_t DeviceSimulator::HandshakeBytes() const
{
    const std::lock_guard guard(mutex);
    return current.handshakeBytes;
}

std::vector<std::uint8_t> DeviceSimulator::AfterAnswer() const
{
    const std::lock_guard guard(mutex);
    return current.afterAnswer;
}

std::vector<DeviceSimulator::Step> DeviceSimulator::Steps() const
{
    const std::lock_guard guard(mutex);
    return current.steps;
}

std::vector<Point> DeviceSimulator::Drawn() const
{
    const std::lock_guard guard(mutex);
    return current.points;
}

std::vector<DeviceSimulator::Transfer> DeviceSimulator::Finished() const
{
    const std::lock_guard guard(mutex);
    return finished;
}

std::size_t DeviceSimulator::TransfersFinished() const
{
    const std::lock_guard guard(mutex);
    return finished.size();
}

bool DeviceSimulator::WaitForTransfers(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex);
    return transferOver.wait_for(lock, limit, [&] { return finished.size() >= count; });
}

bool DeviceSimulator::TransferInProgress() const
{
    const std::lock_guard guard(mutex);
    return inTransfer;
}

bool DeviceSimulator::LineClosed() const
{
    const std::lock_guard guard(mutex);
    return lineClosed;
}

bool DeviceSimulator::Unplugged() const
{
    const std::lock_guard guard(mutex);
    return unplugged;
}
