#include "WindowStart.h"

#include <cstdlib>
#include <iostream>

#include "CommandLine.h"
#include "ConsoleCommands.h"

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

int AnswerBeforeWindow(int argc, char** argv)
{
    // A mistake may be one of Qt's options, which only QApplication takes
    // out; without a display Qt could only abort, so the mistake is reported
    // at once. A headless send never meets Qt's options.
    if (const CommandLine early = ParseCommandLine(argc, argv); early.action != CommandLine::Action::Error
        || !DisplayPossible() || NamesHeadlessSend(argc, argv))
        return AnswerWithoutWindow(early, std::cout, std::cerr);
    return kNeedsWindow;
}
