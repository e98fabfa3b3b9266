#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <system_error>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "StopState.h"

namespace {

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP};

struct Saved {
    struct sigaction stops[std::size(kStops)];
    struct sigaction pipe;
    sigset_t mask;
};
Saved saved;

// The stops, taken on a thread of their own: a signal handler may never run
// where a runtime (ThreadSanitizer's) holds a signal back for a thread that
// waits in a system call.
struct Taker {
    int signals = -1;  // a signalfd of the stops
    int end = -1;      // an eventfd: the waiter's end
    std::thread waiter;
};
Taker taker;

extern "C" void OnStop(int signal)
{
    stop_state::Stop(signal);
}

// A stop the program was started to ignore (nohup, a background job without
// job control) was ignored on purpose: it stays so.
bool IgnoredOnPurpose(const struct sigaction& found)
{
    return (found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN;
}

// Every stop that waits to be taken, without waiting.
void TakeStops(int signals)
{
    signalfd_siginfo info{};
    while (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        stop_state::Stop(static_cast<int>(info.ssi_signo));
}

void TakeUntilTheEnd(int signals, int end)
{
    for (;;) {
        pollfd ready[] = {{signals, POLLIN, 0}, {end, POLLIN, 0}};
        if (poll(ready, std::size(ready), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready[1].revents != 0)
            return;
        TakeStops(signals);
    }
}

void CloseTaker()
{
    for (int* fd : {&taker.signals, &taker.end}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

// False when the system gives no descriptor or thread for it: the handler
// then takes the stops alone.
bool StartTaker(const sigset_t& stops)
{
    taker.signals = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
    taker.end = eventfd(0, EFD_CLOEXEC);
    if (taker.signals < 0 || taker.end < 0) {
        CloseTaker();
        return false;
    }
    try {
        taker.waiter = std::thread(TakeUntilTheEnd, taker.signals, taker.end);
    } catch (const std::system_error&) {
        CloseTaker();
        return false;
    }
    return true;
}

void StopTaker()
{
    if (!taker.waiter.joinable())
        return;
    const eventfd_t one = 1;
    [[maybe_unused]] const ssize_t ignored = write(taker.end, &one, sizeof one);
    taker.waiter.join();
    // Those that came since, and those sent to this thread alone.
    TakeStops(taker.signals);
    CloseTaker();
}

}  // namespace

StopSignals::StopSignals()
{
    stop_state::Reset();
    // Kept for a thread that was there before and takes the stops still.
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (std::size_t i = 0; i < std::size(kStops); ++i) {
        sigaction(kStops[i], nullptr, &saved.stops[i]);
        if (IgnoredOnPurpose(saved.stops[i]))
            continue;
        sigaction(kStops[i], &stop, nullptr);
        sigaddset(&stops, kStops[i]);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved.pipe);
    // The threads made from here on, the port's workers among them, block
    // the stops as this one does.
    pthread_sigmask(SIG_BLOCK, &stops, &saved.mask);
    if (!StartTaker(stops))
        pthread_sigmask(SIG_SETMASK, &saved.mask, nullptr);
}

StopSignals::~StopSignals()
{
    StopTaker();
    // A stop that comes in between goes to the handler, still there.
    pthread_sigmask(SIG_SETMASK, &saved.mask, nullptr);
    for (std::size_t i = 0; i < std::size(kStops); ++i)
        sigaction(kStops[i], &saved.stops[i], nullptr);
    sigaction(SIGPIPE, &saved.pipe, nullptr);
    stop_state::Unwatch();
}
