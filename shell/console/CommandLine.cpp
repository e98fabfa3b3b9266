/*
 * Turns the arguments into one CommandLine, and writes the help and version texts. The table
 * kOptions serves both the parser and the help, so an option added there is recognised and listed
 * at once. Parsing prints nothing and does not exit: a mistake comes back as a CommandLine whose
 * action is Error, and the caller decides where its text goes.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "OrvindelVersion.h"
#include "PortName.h"

namespace {

// An empty `value` also makes the parser refuse `--name=x`; a filled one makes it demand a value.
struct Option {
    std::string_view name;
    // The option's value as the help names it; empty for an option without one.
    std::string_view value;
    std::string_view help;
    // Captureless lambdas convert to this plain pointer, which lets the table be constexpr. A
    // later action overwrites an earlier one: after --program FILE, --list-ports wins.
    void (*apply)(CommandLine& line, std::string_view value);
};

constexpr std::array kOptions{
    Option{"--port", "DEVICE", "the serial device of the drawing device",
        [](CommandLine& line, std::string_view value) { line.port = value; }},
    Option{"--program", "FILE", "send the picture FILE to the device without a window, then exit",
        [](CommandLine& line, std::string_view value) {
            line.program = value;
            line.action = CommandLine::Action::Program;
        }},
    Option{"--list-ports", "", "list the serial devices present and exit",
        [](CommandLine& line, std::string_view) { line.action = CommandLine::Action::ListPorts; }},
    Option{"--help", "", "show this help and exit",
        [](CommandLine& line, std::string_view) { line.action = CommandLine::Action::ShowHelp; }},
    Option{"--version", "", "show the version and exit",
        [](CommandLine& line, std::string_view) { line.action = CommandLine::Action::ShowVersion; }},
};

const Option* FindOption(std::string_view name)
{
    for (const Option& option : kOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// Starts from a fresh CommandLine, so nothing parsed before the mistake is carried along.
CommandLine Mistake(std::string text)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = std::move(text);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[])
{
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone `-` is too short to be an option and counts as a FILE; after `--`, so does
        // `-a.orv`.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            const auto equals = argument.find('=');
            // Without `=`, the position is npos and substr takes the whole argument, so
            // `--port=COM2` and `--port COM2` both give `--port`.
            const std::string_view name = argument.substr(0, equals);
            const Option* option = FindOption(name);
            if (option == nullptr)
                return Mistake("unknown option '" + std::string(argument) + "'");
            std::string_view value;
            if (option->value.empty()) {
                if (equals != std::string_view::npos)
                    return Mistake("option '" + std::string(name) + "' takes no value");
            } else if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                // Taken as it stands, even if it looks like an option: `--port --help` names a
                // device `--help`.
                value = argv[++i];
            }
            // Catches both `--port=` and a `--port` with nothing after it.
            if (!option->value.empty() && value.empty())
                return Mistake("option '" + std::string(name) + "' needs a " + std::string(option->value));
            option->apply(line, value);
            // Parsing ends here for these two, so a mistake further along the line is not
            // reported.
            if (line.action == CommandLine::Action::ShowHelp || line.action == CommandLine::Action::ShowVersion)
                return line;
            continue;
        }
        if (!line.file.empty())
            return Mistake("only one FILE can be opened, but '" + line.file + "' and '" + std::string(argument)
                + "' were given");
        line.file = argument;
    }
    // Tested after the loop, because the extra FILE may stand before or after --program.
    if (line.action == CommandLine::Action::Program && !line.file.empty())
        return Mistake("--program sends one FILE; '" + line.file + "' is one more");
    return line;
}

std::string UsageText(ProgramKind kind)
{
    std::string text = kind == ProgramKind::Window
        ? "Usage: orvindel [OPTION]... [FILE]\n"
          "Draw a picture by clicking, and program the drawing device with it.\n"
          "FILE is a picture (.orv) to open at start-up.\n\n"
        : "Usage: orvindel-cli [OPTION]...\n"
          "Program the drawing device with a picture, or list the serial devices.\n\n";
    for (const Option& option : kOptions) {
        std::string left = "  " + std::string(option.name);
        if (!option.value.empty())
            left += " " + std::string(option.value);
        // Help texts line up at column 20, with at least two spaces before them: `  --port DEVICE`
        // has 15 characters and is padded to 20, while a left part of 19 would grow to 21.
        left.resize(std::max<std::size_t>(left.size() + 2, 20), ' ');
        text += left + std::string(option.help) + "\n";
    }
    text += "\nThe device is COM1 (" + ResolvePortName(kFixedPortName)
        + ") unless --port or the environment variable\n"
          "ORVINDEL_PORT names another; COMn names the n-th serial port.\n";
    if (kind == ProgramKind::Window)
        text += "Qt's own options, such as -platform offscreen, are taken too.\n";
    return text;
}

std::string VersionText()
{
    std::string text = std::string("orvindel ") + kOrvindelVersion;
    for (const VersionEntry& entry : kVersionBlock) {
        if (*entry.value != '\0')
            text += std::string("\n") + entry.name + ": " + entry.value;
    }
    // Even at eight hex digits each, the two values bring this line to 36 characters and the
    // closing null.
    char translation[64];
    std::snprintf(translation, sizeof translation, "\nTranslation: 0x%04X, 0x%04X", kVersionLanguage, kVersionCodePage);
    return text + translation;
}
