/*
 * Runs the window program from the first check of the arguments to the end of the event loop.
 * Requests that need no window return early, first before Qt starts and again once Qt has taken
 * its own options.
 */
#include "WindowProgram.h"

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
#include "WindowStart.h"

int RunWindowProgram(int argc, char** argv, const std::function<void(COrvindelApp&)>& started)
{
    OpenClosedStandardDescriptors();
    // What needs no window is answered before Qt starts.
    if (const int status = AnswerBeforeWindow(argc, argv); status != kNeedsWindow)
        return status;
    // Copied before QApplication is built, because its constructor removes the options it
    // recognises from argc and argv; LostOption needs both lists.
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
    // Declared after `application`, so it is destroyed first, while Qt is still up.
    COrvindelApp app;
    if (!app.InitInstance(commandLine)) {
        std::cerr << "orvindel: " << app.StartupError().toStdString() << '\n';
        return 1;
    }
    if (started)
        started(app);
    return application.exec();
}
