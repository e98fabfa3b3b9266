#pragma once

#include <functional>

#include <windows.h>

// Calls from any thread, carried to a window's thread in posted messages:
// the window's handler of `message` hands each message's lParam to RunPostedCall.

// Posts `call` to `window` in `message`; from any thread. A window that is
// gone takes nothing, and the call is dropped.
void PostCall(HWND window, UINT message, std::function<void()> call);
// Runs and frees the call that a posted message carried; on the window's thread.
void RunPostedCall(LPARAM call);
// Runs the calls still waiting in the window's queue, so that none is left
// behind when it is destroyed; on the window's thread.
void RunWaitingCalls(HWND window, UINT message);
