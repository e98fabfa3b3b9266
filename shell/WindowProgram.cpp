#include "WindowProgram.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "CommandLine.h"
#include "ConsoleCommands.h"
#include "Icons.h"
#include "MainFrm.h"
#include "Messages.h"
#include "Orvindel.h"
#include "StandardDescriptors.h"

namespace {

// Whether Qt could open a window here, so that it may be asked to take out its own options.
bool DisplayPossible()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

}  // namespace

int RunWindowProgram(int argc, char** argv, const std::function<void(COrvindelApp&)>& started)
{
    OpenClosedStandardDescriptors();
    // What needs no window is answered before Qt starts. A mistake may be one
    // of Qt's options, which only QApplication takes out; without a display Qt
    // could only abort, so the mistake is reported at once. A headless send
    // never meets Qt's options.
    if (const CommandLine early = ParseCommandLine(argc, argv); early.action != CommandLine::Action::Error
        || !DisplayPossible() || NamesHeadlessSend(argc, argv)) {
        if (const int status = AnswerWithoutWindow(early, std::cout, std::cerr); status != kNeedsWindow)
            return status;
    }
    const std::vector<std::string> given(argv + 1, argv + argc);
    QApplication application(argc, argv);
    CommandLine commandLine = ParseCommandLine(argc, argv);
    // Taken as the value of one of Qt's options, ours would be silently lost.
    if (const std::string lost = LostOption(given, argc, argv); !lost.empty()) {
        commandLine.action = CommandLine::Action::Error;
        commandLine.error = message::Fill(message::kTakenByQt, lost);
    }
    if (const int status = AnswerWithoutWindow(commandLine, std::cout, std::cerr); status != kNeedsWindow)
        return status;

    QApplication::setWindowIcon(ProgramIcon());
    COrvindelApp app;
    if (!app.InitInstance(commandLine)) {
        std::cerr << "orvindel: " << app.StartupError().toStdString() << '\n';
        return 1;
    }
    if (started)
        started(app);
    return application.exec();
}
