#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <QTimer>

#include "CommandLine.h"
#include "HeadlessSend.h"
#include "Icons.h"
#include "Orvindel.h"
#include "PortList.h"
#include "PortName.h"

namespace {

int ListSerialPorts()
{
    const std::vector<PortInfo> ports = ListPorts();
    if (ports.empty())
        std::cout << "No serial devices found.\n";
    for (const PortInfo& port : ports)
        std::cout << port.device << "\t" << port.description << '\n';
    return 0;
}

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
    case CommandLine::Action::ListPorts:
        return ListSerialPorts();
    case CommandLine::Action::Program:
        return RunHeadlessSend(commandLine.program, PortDeviceFor(commandLine.port), std::cout, std::cerr);
    case CommandLine::Action::Error:
        std::cerr << "orvindel: " << commandLine.error << "\nTry 'orvindel --help' for more information.\n";
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return -1;
}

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

int main(int argc, char** argv)
{
    // What needs no window is answered before Qt starts. A mistake may be one
    // of Qt's options, which only QApplication takes out; without a display Qt
    // could only abort, so the mistake is reported at once.
    if (const CommandLine early = ParseCommandLine(argc, argv);
        early.action != CommandLine::Action::Error || !DisplayPossible()) {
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
    // For the start-up benchmark: says when the window is up, then ends.
    if (qEnvironmentVariableIsSet("ORVINDEL_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &application, [] {
            std::cout << "shown" << std::endl;
            QApplication::quit();
        });
    }
    return application.exec();
}
