/*
 * Carries out the actions that need no window and gives each an exit status. AnswerWithoutWindow
 * returns kNeedsWindow for a plain run, which tells the window program to go on. RunConsoleProgram
 * handles the cases where the console program differs, its help, its name in mistakes and a plain
 * run, and passes the rest to AnswerWithoutWindow.
 */
#include "ConsoleCommands.h"

#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "DeviceTransfer.h"
#include "HeadlessSend.h"
#include "PortAdvice.h"
#include "PortChoice.h"
#include "PortList.h"
#include "SettingsStore.h"

namespace {

int ListSerialPorts(std::ostream& out)
{
    const std::vector<PortInfo> ports = ListPorts();
    if (ports.empty())
        out << "No serial devices found.\n";
    for (const PortInfo& port : ports)
        out << port.device << "\t" << port.description << '\n';
    return 0;
}

// Status 2 sets a mistake in the arguments apart from a transfer that failed, which gives 1.
int Refuse(const std::string& program, const std::string& mistake, std::ostream& err)
{
    err << program << ": " << mistake << "\nTry '" << program << " --help' for more information.\n";
    return 2;
}

}  // namespace

int AnswerWithoutWindow(const CommandLine& line, std::ostream& out, std::ostream& err)
{
    switch (line.action) {
    case CommandLine::Action::ShowVersion:
        out << VersionText() << '\n';
        return 0;
    case CommandLine::Action::ShowHelp:
        out << UsageText(ProgramKind::Window);
        return 0;
    case CommandLine::Action::ListPorts:
        return ListSerialPorts(out);
    case CommandLine::Action::Program: {
        // The opened settings are a temporary that lives until the end of this statement, so the
        // pointer is good for this call only.
        const PortChoice port = ChoosePort(line.port, OpenProgramSettings().get());
        return RunHeadlessSend(line.program, port.device, out, err, line.timeout,
                               MissingPortAdvice(DeviceTransfer::Reader::CommandLine, port.source));
    }
    case CommandLine::Action::Error:
        return Refuse(kWindowProgram, line.error, err);
    case CommandLine::Action::Run:
        break;
    }
    return kNeedsWindow;
}

int RunConsoleProgram(int argc, const char* const argv[], std::ostream& out, std::ostream& err)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        out << UsageText(ProgramKind::Console);
        return 0;
    case CommandLine::Action::Error:
        return Refuse(kConsoleProgram, line.error, err);
    // Refused here, so kNeedsWindow cannot come back from the call below.
    case CommandLine::Action::Run:
        return Refuse(kConsoleProgram, "this program has no window: send a picture with --program FILE", err);
    default:
        return AnswerWithoutWindow(line, out, err);
    }
}
