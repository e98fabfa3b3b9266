#include "StopSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "StopState.h"

namespace {

// Read by the handler, which Windows runs on a thread of its own.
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
    stop_state::Stop(SignalOf(event));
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
    stop_state::Reset();
    ended = false;
    SetConsoleCtrlHandler(OnStop, TRUE);
}

StopSignals::~StopSignals()
{
    stop_state::Unwatch();
    ended = true;
    SetConsoleCtrlHandler(OnStop, FALSE);
}
