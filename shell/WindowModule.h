#pragma once

// The Qt window lives in a module of its own, loaded only once the window is
// needed: a headless send from this program then loads no Qt library at all.
// The module's one entry point, RunWindowProgram's.
extern "C" int OrvindelWindowMain(int argc, char** argv);
using WindowMain = int (*)(int argc, char** argv);

// Loads the module from beside this program, or from where it is installed,
// and runs the window in it; 1, said on standard error, when it cannot.
int RunWindowModule(int argc, char** argv);
