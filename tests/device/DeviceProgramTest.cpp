#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DeviceProtocol.h"
#include "ProgramSide.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// orvindel-device run as a user runs it, with its output streams on pipes.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& args)
    {
        std::array<int, 2> out{};
        std::array<int, 2> err{};
        if (pipe(out.data()) != 0 || pipe(err.data()) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addclose(&actions, err[1]);
        std::vector<std::string> all{ORVINDEL_DEVICE_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        stdoutFd = out[0];
        stderrFd = err[0];
    }

    ~Simulator()
    {
        if (pid > 0 && !status) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(stdoutFd);
        close(stderrFd);
    }

    bool Running() const { return pid > 0; }

    // The next line of standard output, if it comes within `limit`.
    std::optional<std::string> Line(std::chrono::milliseconds limit)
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
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1)
                return std::nullopt;
            std::array<char, 512> chunk{};
            const ssize_t n = read(stdoutFd, chunk.data(), chunk.size());
            if (n <= 0)
                return std::nullopt;
            pending.append(chunk.data(), static_cast<std::size_t>(n));
        }
    }

    // The exit status once the program has ended by itself within `limit`.
    std::optional<int> Exit(std::chrono::milliseconds limit)
    {
        const bool ended = WaitUntil(
            [&] {
                int raw = 0;
                if (waitpid(pid, &raw, WNOHANG) == pid)
                    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return status.has_value();
            },
            limit);
        return ended ? status : std::nullopt;
    }

    // All that is left on standard output or standard error, once it has ended.
    std::string RestOf(bool errors)
    {
        std::string text = errors ? std::string() : pending;
        std::array<char, 512> chunk{};
        ssize_t n = 0;
        while ((n = read(errors ? stderrFd : stdoutFd, chunk.data(), chunk.size())) > 0)
            text.append(chunk.data(), static_cast<std::size_t>(n));
        return text;
    }

    void Signal(int number) const { kill(pid, number); }

private:
    pid_t pid = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    std::string pending;
    std::optional<int> status;
};

std::string Listening(Simulator& simulator)
{
    const std::optional<std::string> first = simulator.Line(5000ms);
    const std::string prefix = "orvindel-device: listening on ";
    if (!first || first->rfind(prefix, 0) != 0)
        return {};
    return first->substr(prefix.size());
}

class DeviceProgram : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orvindel-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(DeviceProgram, DrawsATransferAndEndsOnceTheProgramHasClosedTheLine)
{
    const fs::path link = dir / "device";
    const fs::path picture = dir / "drawn.svg";
    Simulator simulator({"--pace-us", "0", "--idle", "100", "--start", "10,20", "--link", link.string(), "--out",
                         picture.string()});
    ASSERT_TRUE(simulator.Running());
    const std::string path = Listening(simulator);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(fs::read_symlink(link), path);
    {
        ProgramSide line(link.string());
        ASSERT_TRUE(line.Send({kHandshakeValue}));
        ASSERT_EQ(line.Receive(3000ms), kHandshakeValue);
        ASSERT_TRUE(line.Send({130, 120, 0, 250}));
    }
    EXPECT_EQ(simulator.Line(5000ms), "orvindel-device: received 1 handshake byte, 2 step pairs");
    EXPECT_EQ(simulator.Exit(5000ms), 0);
    EXPECT_EQ(simulator.RestOf(false), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "link left behind";
    std::stringstream svg;
    svg << std::ifstream(picture).rdbuf();
    EXPECT_NE(svg.str().find("points=\"10,20 15,15 -110,140\""), std::string::npos) << svg.str();
}

TEST_F(DeviceProgram, SummarisesOnSigtermEvenWithNothingReceived)
{
    Simulator simulator({"--link", (dir / "device").string()});
    ASSERT_FALSE(Listening(simulator).empty());
    simulator.Signal(SIGTERM);
    EXPECT_EQ(simulator.Exit(5000ms), 0);
    EXPECT_EQ(simulator.RestOf(false), "orvindel-device: received 0 handshake bytes, 0 step pairs\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "device")));
}

TEST_F(DeviceProgram, OnceEndsAfterTheFirstTransferThoughTheLineStaysOpen)
{
    Simulator simulator({"--pace-us", "0", "--idle", "100", "--mode", "silent", "--once"});
    const std::string path = Listening(simulator);
    ASSERT_FALSE(path.empty());
    ProgramSide line(path);
    ASSERT_TRUE(line.Send({kHandshakeValue, kHandshakeValue}));
    EXPECT_EQ(simulator.Exit(5000ms), 0);
    EXPECT_EQ(simulator.RestOf(false), "orvindel-device: received 2 handshake bytes, 0 step pairs\n");
    EXPECT_FALSE(line.Receive(0ms)) << "a silent device answered";
}

TEST_F(DeviceProgram, RefusesToReplaceAFileWithItsLink)
{
    const fs::path file = dir / "precious";
    std::ofstream(file) << "data";
    Simulator simulator({"--link", file.string()});
    EXPECT_EQ(simulator.Exit(5000ms), 1);
    EXPECT_NE(simulator.RestOf(true).find("not a symbolic link"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
}

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool onErrors;
    const char* says;

    friend void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceProgramArgs : public testing::TestWithParam<ArgsCase> {};

TEST_P(DeviceProgramArgs, ExitWithThisStatusAndText)
{
    const ArgsCase& c = GetParam();
    Simulator simulator(c.args);
    ASSERT_EQ(simulator.Exit(5000ms), c.status);
    const std::string text = simulator.RestOf(c.onErrors);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceProgramArgs,
    testing::Values(ArgsCase{"Help", {"--help"}, 0, false, "--stall-after N"},
                    ArgsCase{"UnknownOption", {"--port", "/dev/ttyS0"}, 2, true, "unknown option '--port'"},
                    ArgsCase{"BadValue", {"--idle", "soon"}, 2, true, "Try 'orvindel-device --help'"}),
    [](const testing::TestParamInfo<ArgsCase>& c) { return std::string(c.param.name); });

}  // namespace
