/*
 * Carries out a parsed command line that needs no window, and gives the exit status: 0 for an
 * answer, 2 for a refused command line, or whatever the headless send returns. RunConsoleProgram
 * parses the arguments and answers help, mistakes and a plain run itself, because those texts
 * depend on the program; the rest goes on to AnswerWithoutWindow. Answers go to out, refusals to
 * err.
 */
#include "ConsoleCommands.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DeviceSettings.h"
#include "DeviceTransfer.h"
#include "HeadlessSend.h"
#include "Messages.h"
#include "PortAdvice.h"
#include "PortChoice.h"
#include "PortList.h"
#include "SettingsStore.h"
#include "SystemConsole.h"

namespace {

// A name as C writes it in a string: no byte of it can end the line or the field.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        // A plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and
        // pass for a control byte. As unsigned it is 195 and is copied as it is.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is doubled so that a real newline, written \n, differs from a backslash
        // followed by an "n", written \\n.
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            // A backslash, "x", two digits and the closing null: byte 0x1b becomes \x1b.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int ListSerialPorts(std::ostream& out)
{
    // Finding no port is an answer too, so the status is still 0.
    const std::vector<PortInfo> ports = ListPorts();
    if (ports.empty())
        out << message::kNoPorts << '\n';
    for (const PortInfo& port : ports)
        out << PortListLine(port);
    return 0;
}

int Refuse(const std::string& program, const std::string& mistake, std::ostream& err)
{
    err << program << ": " << mistake << '\n' << message::Fill(message::kTryHelp, program) << '\n';
    return 2;
}

}  // namespace

std::string PortListLine(const PortInfo& port)
{
    // The third field appears only for a system console; other lines end after the description.
    const std::string console = port.systemConsole ? "\t" + std::string(message::kSystemConsole) : std::string();
    return Escaped(port.device) + "\t" + Escaped(port.description) + console + "\n";
}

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
        // The port choice and the pen's motion both read this store through a plain pointer, so it
        // must live until both are done.
        const auto settings = OpenProgramSettings();
        const PortChoice port = ChoosePort(line.port, settings.get());
        // All arguments are worked out before the send begins, among them the advice for a missing
        // port and the check against the system consoles.
        return RunHeadlessSend(line.program, port.device, out, err, line.timeout,
                               MissingPortAdvice(DeviceTransfer::Reader::CommandLine, port.source),
                               ReadDeviceMotion(settings.get()), ConsoleRefusal(port, SystemConsoles()));
    }
    case CommandLine::Action::Error:
        // Only the window program gets here with an error: RunConsoleProgram refuses under its own
        // name first.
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
    case CommandLine::Action::Run:
        // The console program has no window to fall back on, so a line that asks for no command,
        // even one with a file, is refused.
        return Refuse(kConsoleProgram, message::kNoWindow, err);
    default:
        return AnswerWithoutWindow(line, out, err);
    }
}
