#include "StopSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "DeviceTransfer.h"

namespace {

// Read by the handler, which Windows runs on a thread of its own.
std::atomic<DeviceTransfer*> watched{nullptr};
std::atomic<int> caught{0};
std::atomic<bool> ended{false};

// The console's events, as the signals their POSIX counterparts send.
int SignalOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    default:
        return SIGTERM;
    }
}

BOOL WINAPI OnStop(DWORD event)
{
    caught.store(SignalOf(event));
    if (DeviceTransfer* transfer = watched.load())
        transfer->Cancel();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // The console is closing, or the session ending: the process ends when
    // this returns, so give the cancelled transfer a moment to close the port.
    for (int waited = 0; waited < 300 && !ended.load(); ++waited)
        Sleep(10);
    return FALSE;
}

}  // namespace

StopSignals::StopSignals()
{
    caught = 0;
    watched = nullptr;
    ended = false;
    SetConsoleCtrlHandler(OnStop, TRUE);
}

StopSignals::~StopSignals()
{
    watched = nullptr;
    ended = true;
    SetConsoleCtrlHandler(OnStop, FALSE);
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
