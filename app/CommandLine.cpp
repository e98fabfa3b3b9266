/*
 * Reads the program's arguments into a CommandLine and writes the texts of --help and --version.
 * One table, kOptions, drives it: ParseCommandLine finds an option there by its exact name and
 * lets the option's own function store the value, while UsageText prints the same entries. A
 * mistake travels as text, from that function into a line whose action is Error. NamesHeadlessSend
 * and LostOption need no full parse; both use OwnOptions, which picks out arguments that name an
 * entry of the table.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "Messages.h"
#include "OrvindelVersion.h"
#include "PortName.h"

namespace {

// A year: longer is no limit a script could mean.
constexpr double kLongestTimeoutSeconds = 365.0 * 24 * 3600;

std::optional<std::chrono::milliseconds> Seconds(std::string_view text)
{
    // The whole text must be a plain decimal number: "1e3" stops at the "e", so stop differs from
    // end and it is refused, as is an empty text.
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds, std::chars_format::fixed);
    // Written as !(seconds > 0) because a NaN, which from_chars can read, fails every comparison;
    // seconds <= 0 would let it through.
    if (error != std::errc() || stop != end || !(seconds > 0) || seconds > kLongestTimeoutSeconds)
        return std::nullopt;
    // Rounding up keeps a tiny limit from becoming none at all: 0.0001 s is 0.1 ms and gives 1 ms,
    // where a plain cast would give 0.
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
}

// An entry of kOptions. Whether value is empty decides how ParseCommandLine treats the option:
// with a name there it demands a value, without one it refuses "=".
struct Option {
    std::string_view name;
    // The option's value as the help names it; empty for an option without one.
    std::string_view value;
    std::string_view help;
    // Returns what is wrong with the value; empty when nothing is.
    std::string (*apply)(CommandLine& line, std::string_view value);
};

constexpr std::array kOptions{
    Option{"--port", "DEVICE", message::kPortHelp,
        [](CommandLine& line, std::string_view value) {
            // A repeated --port is no mistake: the last one counts.
            line.port = value;
            return std::string();
        }},
    Option{"--program", "FILE", message::kProgramHelp,
        [](CommandLine& line, std::string_view value) {
            // One send a run: the last of two would be a silent choice.
            if (!line.program.empty())
                return message::Fill(message::kTwoPrograms, line.program, value);
            line.program = value;
            line.action = CommandLine::Action::Program;
            return std::string();
        }},
    Option{"--timeout", "SECONDS", message::kTimeoutHelp,
        [](CommandLine& line, std::string_view value) {
            // An unreadable value leaves timeout without a value, which the next line takes as the
            // sign of failure.
            line.timeout = Seconds(value);
            if (!line.timeout)
                return message::Fill(message::kBadTimeout, value);
            return std::string();
        }},
    Option{"--list-ports", "", message::kListPortsHelp,
        [](CommandLine& line, std::string_view) {
            // The action is simply overwritten, so of --list-ports and --program the one given
            // last decides it.
            line.action = CommandLine::Action::ListPorts;
            return std::string();
        }},
    Option{"--help", "", message::kHelpHelp,
        [](CommandLine& line, std::string_view) {
            line.action = CommandLine::Action::ShowHelp;
            return std::string();
        }},
    Option{"--version", "", message::kVersionHelp,
        [](CommandLine& line, std::string_view) {
            line.action = CommandLine::Action::ShowVersion;
            return std::string();
        }},
};

// Compares whole names, so an abbreviation such as "--prog" finds nothing. The pointer leads into
// kOptions and stays valid for the whole run.
const Option* FindOption(std::string_view name)
{
    for (const Option& option : kOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The arguments up to "--" that name an option of ours, as given.
std::vector<std::string_view> OwnOptions(int argc, const char* const argv[])
{
    // Each argument is judged by itself: a value that is spelled like an option is listed too. The
    // views point into argv's strings, which must outlive the result.
    std::vector<std::string_view> own;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        // Without a "=", find gives npos and substr keeps the whole argument, so "--port" and
        // "--port=X" both match the entry "--port".
        if (FindOption(argument.substr(0, argument.find('='))) != nullptr)
            own.push_back(argument);
    }
    return own;
}

CommandLine Mistake(std::string text)
{
    // Starts from a fresh line, so nothing read before the mistake reaches the caller.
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
        // A lone "-" is too short for an option and counts as a file name. After "--", so does an
        // argument such as "-a".
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            const auto equals = argument.find('=');
            const std::string_view name = argument.substr(0, equals);
            const Option* option = FindOption(name);
            if (option == nullptr)
                return Mistake(message::Fill(message::kUnknownOption, argument));
            std::string_view value;
            if (option->value.empty()) {
                if (equals != std::string_view::npos)
                    return Mistake(message::Fill(message::kTakesNoValue, name));
            } else if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                // Advancing i here keeps the value from being read again as an option or a file.
                // The next argument is taken whatever it looks like, even if it starts with "-".
                value = argv[++i];
            }
            // Catches both a missing value, as in "--port" at the end, and an empty one, as in
            // "--port=".
            if (!option->value.empty() && value.empty())
                return Mistake(message::Fill(message::kNeedsValue, name, option->value));
            if (std::string wrong = option->apply(line, value); !wrong.empty())
                return Mistake(std::move(wrong));
            // Leaving here also skips the checks after the loop: "--timeout 5 --help" shows the
            // help instead of complaining about a timeout without --program.
            if (line.action == CommandLine::Action::ShowHelp || line.action == CommandLine::Action::ShowVersion)
                return line;
            continue;
        }
        if (!line.file.empty())
            return Mistake(message::Fill(message::kTwoFiles, line.file, argument));
        line.file = argument;
    }
    // These two checks wait for the end of the loop because the arguments may come in either
    // order: "--timeout 5 --program a" is as good as the reverse.
    if (line.action == CommandLine::Action::Program && !line.file.empty())
        return Mistake(message::Fill(message::kProgramAndFile, line.file));
    if (line.timeout && line.action != CommandLine::Action::Program)
        return Mistake(message::kTimeoutAlone);
    return line;
}

bool NamesHeadlessSend(int argc, const char* const argv[])
{
    // ParseCommandLine would not do here, since it returns at the first mistake and might never
    // reach --program.
    const std::vector<std::string_view> own = OwnOptions(argc, argv);
    return std::any_of(own.begin(), own.end(),
        [](std::string_view argument) { return argument.substr(0, argument.find('=')) == "--program"; });
}

std::string LostOption(const std::vector<std::string>& given, int argc, const char* const argv[])
{
    // The empty string stands in for the program's name, because OwnOptions starts at index 1.
    std::vector<const char*> before{""};
    for (const std::string& argument : given)
        before.push_back(argument.c_str());
    std::vector<std::string_view> left = OwnOptions(argc, argv);
    for (const std::string_view argument : OwnOptions(static_cast<int>(before.size()), before.data())) {
        const auto kept = std::find(left.begin(), left.end(), argument);
        if (kept == left.end())
            return std::string(argument);
        // Each match is used up, so repeats are counted: with "--port" given twice and left once,
        // the second is reported as lost.
        left.erase(kept);
    }
    return {};
}

std::string UsageText(ProgramKind kind)
{
    std::string text = kind == ProgramKind::Window ? message::kWindowUsage : message::kConsoleUsage;
    for (const Option& option : kOptions) {
        std::string left = "  " + std::string(option.name);
        if (!option.value.empty())
            left += " " + std::string(option.value);
        // The help starts in column 21, which "  --timeout SECONDS" fills exactly: 19 characters
        // and two blanks. A longer option would push its own help to the right but keep the two
        // blanks.
        left.resize(std::max<std::size_t>(left.size() + 2, 21), ' ');
        // A help of more lines goes on under its first.
        std::string help(option.help);
        // The blanks go in after the line break, and the search resumes behind that break, so each
        // one is indented once.
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, left.size(), ' ');
        text += left + help + "\n";
    }
    text += message::Fill(message::kUsagePort, ResolvePortName(kFixedPortName));
    if (kind == ProgramKind::Window)
        text += message::kUsageQtOptions;
    return text;
}

std::string VersionText()
{
    std::string text = std::string("orvindel ") + kOrvindelVersion;
    for (const VersionEntry& entry : kVersionBlock) {
        // A fact with an empty value gets no line.
        if (*entry.value != '\0')
            text += "\n" + message::Fill(message::kVersionFact, entry.name, entry.value);
    }
    // Room for "0x", eight hex digits and the closing null. %04X pads to four digits, so 0x2A
    // reads 0x002A.
    char language[16];
    char codePage[16];
    std::snprintf(language, sizeof language, "0x%04X", kVersionLanguage);
    std::snprintf(codePage, sizeof codePage, "0x%04X", kVersionCodePage);
    return text + "\n" + message::Fill(message::kVersionTranslation, language, codePage);
}
