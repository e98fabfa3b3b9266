/*
 * Exports the module's entry point under an unmangled name, for dlsym.
 */
#include "WindowModule.h"

#include "WindowProgram.h"

extern "C" __attribute__((visibility("default"))) int OrvindelWindowMain(int argc, char** argv)
{
    return RunWindowProgram(argc, argv);
}
