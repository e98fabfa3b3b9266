#pragma once

#include <functional>

class COrvindelApp;

// The whole window program: what needs no window is answered first, then the
// window runs until it is closed. `started`, when given, is called once the
// application has started, before the event loop (the benchmarks' probe
// watches the window through it). Returns the exit status.
int RunWindowProgram(int argc, char** argv, const std::function<void(COrvindelApp&)>& started = {});
