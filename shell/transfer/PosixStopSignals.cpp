/*
 * Catches three stop signals and ignores SIGPIPE while a StopSignals lives, then puts the earlier
 * handling back. The handler only notes the signal and cancels the watched transfer; the transfer
 * itself winds down in Run. The state is shared by the whole process, so only one object may live
 * at a time.
 */
#include "StopSignals.h"

#include <atomic>
#include <csignal>

#include <signal.h>

#include "DeviceTransfer.h"

namespace {

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler: lock-free atomics are safe to use in one.
std::atomic<DeviceTransfer*> watched{nullptr};
std::atomic<int> caught{0};
static_assert(std::atomic<DeviceTransfer*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct Saved {
    struct sigaction stops[std::size(kStops)];
    struct sigaction pipe;
};
Saved saved;

extern "C" void OnStop(int signal)
{
    caught.store(signal);
    if (DeviceTransfer* transfer = watched.load())
        transfer->Cancel();
}

}  // namespace

StopSignals::StopSignals()
{
    caught = 0;
    watched = nullptr;
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    // Interrupted system calls resume where they can, instead of failing with EINTR.
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (std::size_t i = 0; i < std::size(kStops); ++i)
        sigaction(kStops[i], &stop, &saved.stops[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved.pipe);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(kStops); ++i)
        sigaction(kStops[i], &saved.stops[i], nullptr);
    sigaction(SIGPIPE, &saved.pipe, nullptr);
    watched = nullptr;
}

void StopSignals::Cancels(DeviceTransfer& transfer)
{
    // Set before `caught` is read: a signal arriving in between then finds the transfer, and an
    // earlier one is seen by the test.
    watched = &transfer;
    if (caught != 0)
        transfer.Cancel();
}

int StopSignals::Caught() const
{
    return caught;
}

int StopSignals::ExitStatus() const
{
    // The shell's convention: SIGINT, 2, gives 130.
    return 128 + caught;
}
