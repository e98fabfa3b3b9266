/*
 * Passes the arguments and standard streams on; the result becomes the exit status.
 */
#include <iostream>

#include "ConsoleCommands.h"

int main(int argc, char** argv)
{
    return RunConsoleProgram(argc, argv, std::cout, std::cerr);
}
