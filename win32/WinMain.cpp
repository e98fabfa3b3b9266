/*
 * Starts the program: it parses the command line, answers at once what needs no window, and
 * otherwise opens the application and runs the message loop. The exit code is 2 for a bad command
 * line, 1 when InitInstance fails, and else the console status or the code from WM_QUIT.
 */
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ConsoleCommands.h"
#include "Orvindel.h"
#include "StringTable.h"
#include "Utf.h"

namespace {

CommandLine ReadCommandLine()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    LocalFree(wide);
    std::vector<const char*> argv;
    // A second loop, because the pointers stay valid only once arguments has stopped growing.
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

int RunMessageLoop(COrvindelApp& app)
{
    CMainFrame& frame = app.MainFrame();
    MSG message{};
    // GetMessageW returns 0 on WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Esc ends a transfer; elsewhere it goes where it always went.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && frame.TransferRunning()
            && GetAncestor(message.hwnd, GA_ROOT) == frame.Window()) {
            frame.CancelTransfer();
            continue;
        }
        // A key taken as an accelerator must not be dispatched as well.
        if (frame.Window() != nullptr && TranslateAcceleratorW(frame.Window(), frame.Accelerators(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    const CommandLine commandLine = ReadCommandLine();
    if (commandLine.action == CommandLine::Action::Error) {
        MessageBoxW(nullptr, Widen(commandLine.error).c_str(), Widen(ResourceString(text::kAppName)).c_str(),
            MB_OK | MB_ICONERROR);
        return 2;
    }
    if (const int status = AnswerWithoutWindow(commandLine, std::cout, std::cerr); status != kNeedsWindow)
        return status;

    // Registers the status bar and progress bar classes, which have to exist before such windows
    // are made.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    COrvindelApp app;
    if (!app.InitInstance(commandLine, show))
        return 1;
    return RunMessageLoop(app);
}
