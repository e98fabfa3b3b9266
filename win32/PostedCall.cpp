/*
 * Passes ownership of a call through a message's lParam: PostCall gives it up only when the post
 * succeeds, and RunPostedCall takes it back and frees it.
 */
#include "PostedCall.h"

#include <memory>

void PostCall(HWND window, UINT message, std::function<void()> call)
{
    auto carried = std::make_unique<std::function<void()>>(std::move(call));
    if (PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(carried.get())))
        carried.release();
}

void RunPostedCall(LPARAM call)
{
    const std::unique_ptr<std::function<void()>> carried(reinterpret_cast<std::function<void()>*>(call));
    if (carried && *carried)
        (*carried)();
}

void RunWaitingCalls(HWND window, UINT message)
{
    // Calls that post further ones to this window in the same message have those run here too.
    MSG waiting{};
    while (PeekMessageW(&waiting, window, message, message, PM_REMOVE))
        RunPostedCall(waiting.lParam);
}
