#include "StopSignals.h"

#include <atomic>
#include <thread>

#include "DeviceTransfer.h"
#include "StopState.h"

namespace {

std::atomic<DeviceTransfer*> watched{nullptr};
std::atomic<int> caught{0};
// Stops between their read of `watched` and the end of their Cancel.
std::atomic<int> cancelling{0};
static_assert(std::atomic<DeviceTransfer*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

}  // namespace

void stop_state::Stop(int signal)
{
    caught.store(signal);
    // With nothing watched a stop is only kept, and Unwatch need not wait for
    // it: so that stops in a row cannot keep Unwatch waiting for ever.
    if (watched.load() == nullptr)
        return;
    cancelling.fetch_add(1);
    // Read again once counted: what it reads now, Unwatch waits for.
    if (DeviceTransfer* transfer = watched.load())
        transfer->Cancel();
    cancelling.fetch_sub(1);
}

void stop_state::Reset()
{
    caught = 0;
    watched = nullptr;
}

void stop_state::Unwatch()
{
    watched = nullptr;
    // A stop that read the transfer before may still be inside its Cancel.
    // A handler that interrupts this thread ends before the loop goes on.
    while (cancelling.load() != 0)
        std::this_thread::yield();
}

StopSignals::Watch StopSignals::Cancels(DeviceTransfer& transfer)
{
    watched = &transfer;
    if (caught != 0)
        transfer.Cancel();
    return Watch{};
}

StopSignals::Watch::~Watch()
{
    stop_state::Unwatch();
}

int StopSignals::Caught() const
{
    return caught;
}

int StopSignals::ExitStatus() const
{
    return 128 + caught;
}
