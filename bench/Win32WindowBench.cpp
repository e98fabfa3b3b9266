// The Win32 window during Program ATMEL, measured from inside: the longest time its message loop went
// without turning while the transfer ran.
//
//   win32_window_bench PICTURE PORT
//
// Opens PICTURE in the window, sends it to the device on PORT and prints one JSON object. The device is
// another process.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "CommandLine.h"
#include "Orvindel.h"

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    if (argc != 3) {
        std::fprintf(stderr, "usage: win32_window_bench PICTURE PORT\n");
        return 2;
    }
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    CommandLine line;
    line.file = argv[1];
    line.port = argv[2];
    COrvindelApp app;
    if (!app.InitInstance(line, SW_SHOW))
        return 1;
    bool done = false;
    DeviceTransfer::Outcome outcome = DeviceTransfer::Outcome::Failed;
    app.MainFrame().SetTransferFinished([&](DeviceTransfer::Outcome ended) {
        done = true;
        outcome = ended;
    });

    const auto settle = [] {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    };
    // The window is shown and painted first: its start is not the transfer's.
    for (const auto until = Clock::now() + std::chrono::milliseconds(300); Clock::now() < until;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        settle();
    }

    // Starting the transfer holds the loop too.
    const auto start = Clock::now();
    auto last = start;
    app.MainFrame().OnProgramAtmel();
    Clock::duration longest{};
    while (!done) {
        // The loop waits at most 1 ms for a message, so each turn is that long unless handling one held it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("{\"longest_stall_ms\": %.2f, \"seconds\": %.3f, \"sent\": %s}\n",
        std::chrono::duration<double, std::milli>(longest).count(), seconds,
        outcome == DeviceTransfer::Outcome::Sent ? "true" : "false");
    std::fflush(stdout);
    // The picture is unchanged: the window closes without a question.
    DestroyWindow(app.MainFrame().Window());
    return outcome == DeviceTransfer::Outcome::Sent ? 0 : 1;
}
