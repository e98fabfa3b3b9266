#include <iostream>

#include <QApplication>

#include "CommandLine.h"
#include "Icons.h"
#include "Orvindel.h"

namespace {

// Answers the options that end the program at once; -1 when it is to run.
int Answer(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowVersion:
        std::cout << VersionText() << '\n';
        return 0;
    case CommandLine::Action::ShowHelp:
        std::cout << UsageText();
        return 0;
    case CommandLine::Action::Error:
        std::cerr << "orvindel: " << commandLine.error << "\nTry 'orvindel --help' for more information.\n";
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    // --version and --help need no display; a mistake may be one of Qt's
    // options, which only QApplication takes out.
    if (const CommandLine early = ParseCommandLine(argc, argv); early.action != CommandLine::Action::Error) {
        if (const int status = Answer(early); status >= 0)
            return status;
    }
    QApplication application(argc, argv);
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (const int status = Answer(commandLine); status >= 0)
        return status;

    QApplication::setWindowIcon(ProgramIcon());
    COrvindelApp app;
    if (!app.InitInstance(commandLine)) {
        std::cerr << "orvindel: " << app.StartupError().toStdString() << '\n';
        return 1;
    }
    return application.exec();
}
