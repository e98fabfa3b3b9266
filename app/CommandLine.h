#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What the program was asked to do, read from its arguments.
struct CommandLine {
    enum class Action { Run, Program, ListPorts, ShowVersion, ShowHelp, Error };

    Action action = Action::Run;
    // The picture to open at start-up; empty for a new one.
    std::string file;
    // The serial device named with --port; empty for the default.
    std::string port;
    // The picture that --program sends without a window.
    std::string program;
    // --timeout: the longest the device may take nothing of it; none: no limit.
    std::optional<std::chrono::milliseconds> timeout;
    // What is wrong with the arguments, when action is Error.
    std::string error;
};

// Reads `orvindel [OPTION]... [FILE]`. The first --help or --version, or the
// first mistake, decides; "--" ends the options.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// Whether the arguments name --program, even among mistakes: a headless send
// is never handed to Qt, whose options would take an option of ours as their value.
bool NamesHeadlessSend(int argc, const char* const argv[]);

// The first of Orvindel's own options in `given` that `argv` no longer holds:
// one that Qt took as the value of an option of its own. Empty when none is.
std::string LostOption(const std::vector<std::string>& given, int argc, const char* const argv[]);

// The window program, and the console program that does what needs no window.
enum class ProgramKind { Window, Console };
inline constexpr const char* kWindowProgram = "orvindel";
inline constexpr const char* kConsoleProgram = "orvindel-cli";

// The text of --help, one option a line.
std::string UsageText(ProgramKind kind);

// "orvindel" and the version, then the facts of the version block a line each.
std::string VersionText();
