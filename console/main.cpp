/*
 * Hands the command line and standard streams to RunConsoleProgram, whose result becomes the exit
 * status.
 */
#include <iostream>

#include "ConsoleCommands.h"
#include "StandardDescriptors.h"

int main(int argc, char** argv)
{
    OpenClosedStandardDescriptors();
    return RunConsoleProgram(argc, argv, std::cout, std::cerr);
}
