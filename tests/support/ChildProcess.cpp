/*
 * Starts a program with its standard output and standard error on two pipes, and lets a test read
 * its lines, signal it and collect its exit status. Output read beyond the line asked for stays in
 * `pending`, which Line and RestOf both use up before or instead of reading more. Exit stores the
 * status once the program is reaped, and the destructor relies on it to know whether there is
 * still something to kill. The waits with a limit work from one fixed end time, so output arriving
 * in pieces does not extend them.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment)
{
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    // Without pipes nothing is started: pid stays -1 and Running is false.
    if (pipe(out.data()) != 0 || pipe(err.data()) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child keeps only the copies made above as its output streams.
    for (const int fd : {out[0], err[0], out[1], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    // posix_spawn wants pointers to writable characters, so copies are made that live until the
    // call is over.
    std::vector<std::string> all = command;
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> names(environment);
    std::vector<char*> envp;
    // A variable given replaces the inherited one: getenv would find that first.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view inherited(*e);
        // The '=' belongs to the compared name, so a given PATHS=x does not displace the inherited
        // PATH=.
        const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
        if (std::none_of(names.begin(), names.end(), [&](const std::string& given) { return given.starts_with(name); }))
            envp.push_back(*e);
    }
    for (std::string& entry : names)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // argv[0] must be a path, as posix_spawn does not search PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, reading would never reach the end of the output.
    close(out[1]);
    close(err[1]);
    stdoutFd = out[0];
    stderrFd = err[0];
}

ChildProcess::~ChildProcess()
{
    // A reaped process's number may be given to another, so only one not yet reaped is killed;
    // waitpid then clears it away.
    if (pid > 0 && !status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(stdoutFd);
    close(stderrFd);
}

// With "ab\ncd" pending it returns "ab" and keeps "cd". A last line without a newline is not
// returned but left for RestOf.
std::optional<std::string> ChildProcess::Line(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (const std::size_t newline = pending.find('\n'); newline != std::string::npos) {
            std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{stdoutFd, POLLIN, 0};
        // poll also reports a closed pipe; the read then gives 0 and ends the search.
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1)
            return std::nullopt;
        std::array<char, 512> chunk{};
        const ssize_t n = read(stdoutFd, chunk.data(), chunk.size());
        if (n <= 0)
            return std::nullopt;
        pending.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

std::optional<std::string> ChildProcess::LineStarting(const std::string& prefix, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // With no time left, Line still hands out lines already pending. Lines that do not match
        // are dropped for later calls too.
        const std::optional<std::string> line = Line(std::max(left, std::chrono::milliseconds(0)));
        if (!line)
            return std::nullopt;
        if (line->rfind(prefix, 0) == 0)
            return line->substr(prefix.size());
    }
}

std::optional<int> ChildProcess::Exit(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!status) {
        int raw = 0;
        // WNOHANG gives 0 while the program runs. A process can be reaped only once, hence the
        // stored status.
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            // A program killed by SIGKILL, number 9, gives 137.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (std::chrono::steady_clock::now() > end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

// Reads until every write end is closed, so it blocks while the program runs.
std::string ChildProcess::RestOf(bool errors)
{
    std::string text = errors ? std::string() : pending;
    if (!errors)
        pending.clear();
    std::array<char, 512> chunk{};
    ssize_t n = 0;
    while ((n = read(errors ? stderrFd : stdoutFd, chunk.data(), chunk.size())) > 0)
        text.append(chunk.data(), static_cast<std::size_t>(n));
    return text;
}

void ChildProcess::Signal(int number) const
{
    kill(pid, number);
}
