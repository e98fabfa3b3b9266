#include "StopSignals.h"

#include <atomic>

#include "DeviceTransfer.h"
#include "StopState.h"

namespace {

std::atomic<DeviceTransfer*> watched{nullptr};
std::atomic<int> caught{0};
static_assert(std::atomic<DeviceTransfer*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

}  // namespace

void stop_state::Stop(int signal)
{
    caught.store(signal);
    if (DeviceTransfer* transfer = watched.load())
        transfer->Cancel();
}

void stop_state::Reset()
{
    caught = 0;
    watched = nullptr;
}

void stop_state::Unwatch()
{
    watched = nullptr;
}

void StopSignals::Cancels(DeviceTransfer& transfer)
{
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
    return 128 + caught;
}
