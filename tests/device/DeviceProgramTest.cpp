/*
 * Runs the built orvindel-device program as a child process and judges it from outside: by its
 * exit status, its output, the symbolic link it makes and the picture it writes. Tests that use
 * the line first read the program's opening line of output, which names the terminal, and only
 * then send bytes through a ProgramSide. A run ends through a closed line, --once, SIGTERM or
 * refused arguments. The rest of the output is read after the exit, so a test can compare it as a
 * whole.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DeviceProtocol.h"
#include "ProgramSide.h"
#include "TemporaryFolder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The command line of orvindel-device with these arguments.
std::vector<std::string> Device(std::vector<std::string> args)
{
    args.insert(args.begin(), ORVINDEL_DEVICE_PROGRAM);
    return args;
}

// Takes the first line off the output, so that a later RestOf(false) holds only what follows it.
// An empty result means that no line came within 5 s or that it began otherwise.
std::string Listening(ChildProcess& simulator)
{
    const std::optional<std::string> first = simulator.Line(5000ms);
    const std::string prefix = "orvindel-device: listening on ";
    // rfind from position 0 can match only at the start, so this asks whether the line begins with
    // the prefix.
    if (!first || first->rfind(prefix, 0) != 0)
        return {};
    return first->substr(prefix.size());
}

class DeviceProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test builds its paths
        // on an empty folder name.
        ASSERT_FALSE(temporary.Path().empty());
        dir = temporary.Path();
    }

    TemporaryFolder temporary{"orvindel-device"};
    fs::path dir;
};

TEST_F(DeviceProgram, DrawsATransferAndEndsOnceTheProgramHasClosedTheLine)
{
    const fs::path link = dir / "device";
    const fs::path picture = dir / "drawn.svg";
    ChildProcess simulator(Device({"--pace-us", "0", "--idle", "100", "--start", "10,20", "--link", link.string(), "--out",
                                   picture.string()}));
    ASSERT_TRUE(simulator.Running());
    const std::string path = Listening(simulator);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(fs::read_symlink(link), path);
    {
        ProgramSide line(link.string());
        ASSERT_TRUE(line.Send({kHandshakeValue}));
        ASSERT_EQ(line.Receive(3000ms), kHandshakeValue);
        // A step byte is its delta plus 125: 130, 120 is 5,-5 and 0, 250 is -125,125. From 10,20
        // the pen thus goes to 15,15 and then to -110,140.
        ASSERT_TRUE(line.Send({130, 120, 0, 250}));
    }
    // The block above has closed the line, which the program waits for. It reports the pen back at
    // its start, not at the last point drawn.
    EXPECT_EQ(simulator.Line(5000ms), "orvindel-device: received 1 handshake byte, 2 step pairs, pen at 10,20");
    EXPECT_EQ(simulator.Exit(5000ms), 0);
    EXPECT_EQ(simulator.RestOf(false), "");
    // symlink_status looks at the link itself. Following it would report a leftover link as absent
    // once its terminal is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "link left behind";
    std::stringstream svg;
    svg << std::ifstream(picture).rdbuf();
    EXPECT_NE(svg.str().find("points=\"10,20 15,15 -110,140\""), std::string::npos) << svg.str();
}

TEST_F(DeviceProgram, SummarisesOnSigtermEvenWithNothingReceived)
{
    ChildProcess simulator(Device({"--link", (dir / "device").string()}));
    // Wait for the announcement before signalling: a SIGTERM that comes before the program handles
    // it would kill it without a summary.
    ASSERT_FALSE(Listening(simulator).empty());
    simulator.Signal(SIGTERM);
    EXPECT_EQ(simulator.Exit(5000ms), 0);
    EXPECT_EQ(simulator.RestOf(false), "orvindel-device: received 0 handshake bytes, 0 step pairs, pen at 0,0\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "device")));
}

TEST_F(DeviceProgram, OnceEndsAfterTheFirstTransferThoughTheLineStaysOpen)
{
    ChildProcess simulator(Device({"--pace-us", "0", "--idle", "100", "--mode", "silent", "--once"}));
    const std::string path = Listening(simulator);
    ASSERT_FALSE(path.empty());
    // This stays open to the end of the test, so a closed line cannot be what ends the program.
    ProgramSide line(path);
    ASSERT_TRUE(line.Send({kHandshakeValue, kHandshakeValue}));
    EXPECT_EQ(simulator.Exit(5000ms), 0);
    EXPECT_EQ(simulator.RestOf(false), "orvindel-device: received 2 handshake bytes, 0 step pairs, pen at 0,0\n");
    EXPECT_FALSE(line.Receive(0ms)) << "a silent device answered";
}

TEST_F(DeviceProgram, RefusesToReplaceAFileWithItsLink)
{
    const fs::path file = dir / "precious";
    // The temporary stream closes at the end of this statement, so the data is on file before the
    // program starts.
    std::ofstream(file) << "data";
    ChildProcess simulator(Device({"--link", file.string()}));
    EXPECT_EQ(simulator.Exit(5000ms), 1);
    EXPECT_NE(simulator.RestOf(true).find("not a symbolic link"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
}

// One command line and its outcome. onErrors picks the error output over the normal one, and says
// needs to be only a part of that text.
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
    ChildProcess simulator(Device(c.args));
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
