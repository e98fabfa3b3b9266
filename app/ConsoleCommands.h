#pragma once

#include <iosfwd>
#include <string>

#include "PortList.h"

struct CommandLine;

// What a command line asks for that needs no window: --version, --help,
// --list-ports, --program, or a mistake in the arguments. Both the window
// program and the console program answer these here.
// Returns the exit status, or kNeedsWindow when the line asks for the window.
inline constexpr int kNeedsWindow = -1;
int AnswerWithoutWindow(const CommandLine& line, std::ostream& out, std::ostream& err);

// One line of --list-ports: the device, a tab, its description. A newline,
// tab, backslash or other control byte in either is written as in C ("\n").
std::string PortListLine(const PortInfo& port);

// The whole of the console program, which has no window to open.
int RunConsoleProgram(int argc, const char* const argv[], std::ostream& out, std::ostream& err);
