#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A program run as a user runs it, its output streams on pipes; killed with
// this object if it is still running.
class ChildProcess {
public:
    // `environment` entries NAME=VALUE are added to this process's own, or replace them.
    explicit ChildProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    // The next line of standard output, if it comes within `limit`.
    std::optional<std::string> Line(std::chrono::milliseconds limit);
    // The first line that starts with `prefix` within `limit`, without the prefix.
    std::optional<std::string> LineStarting(const std::string& prefix, std::chrono::milliseconds limit);
    // The exit status once the program has ended within `limit` (128 + signal when killed).
    std::optional<int> Exit(std::chrono::milliseconds limit);
    // What is left on standard output, or all of standard error, once it has ended.
    std::string RestOf(bool errors);
    void Signal(int number) const;

private:
    pid_t pid = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    std::string pending;
    std::optional<int> status;
};
