#pragma once

#include <functional>
#include <string>

#include <signal.h>

// The frame of each tool's main. A command line with an `error` ends it with
// status 2, `help` prints `usage` and ends it with 0. Otherwise SIGINT,
// SIGTERM and SIGHUP are blocked, before any thread starts, so that every
// thread leaves them to the wait of `serve`, which is given them and whose
// result is the status; a std::exception from it is reported with status 1.
int RunTool(const char* name, const std::string& error, bool help, std::string (*usage)(),
            const std::function<int(const sigset_t& endings)>& serve);
