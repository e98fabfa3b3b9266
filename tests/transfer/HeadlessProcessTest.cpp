/*
 * Runs the command-line program as a child process against a simulated device, to check what shows
 * from outside: exit statuses, the effect of signals and of a standard output that cannot be
 * written. HeadlessProcess forks the program and gathers its text through non-blocking pipes,
 * which are emptied only while a test is inside Shows or Wait. The simulator is started first,
 * because its slave path is the port argument. `output` and `errors` are therefore only as fresh
 * as the last of those calls.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DeviceLine.h"
#include "PictureFiles.h"
#include "DeviceSimulator.h"
#include "FastDevice.h"
#include "PortLock.h"
#include "SerialPort.h"
#include "TemporaryFolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Mode = DeviceSimulator::Mode;
namespace fs = std::filesystem;

// The headless send as a script runs it: orvindel-cli in a process of its own.
class HeadlessProcess {
public:
    // `sink`: where its standard output goes; -1 for a pipe that the test reads.
    HeadlessProcess(const std::vector<std::string>& arguments, int sink = -1)
    {
        int outPipe[2] = {-1, -1};
        int errPipe[2] = {-1, -1};
        // Close-on-exec keeps the pipe ends from staying open in the program under their first
        // numbers; the copies that dup2 makes at 1 and 2 lack the flag and outlive execv.
        if ((sink < 0 && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0)
            std::abort();
        // Built before the fork, so that the child has nothing to allocate between fork and execv.
        // The pointers borrow from `arguments`, and execv needs the null pointer at the end.
        std::vector<char*> argv{const_cast<char*>(ORVINDEL_CLI)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(sink >= 0 ? sink : outPipe[1], 1);
            dup2(errPipe[1], 2);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and the buffered output
            // that the child copied from the test program.
            _exit(127);
        }
        if (sink < 0) {
            close(outPipe[1]);
            out = outPipe[0];
            // Without this, Read would block on a program that is running but silent, and the
            // limits of Shows and Wait would not hold.
            fcntl(out, F_SETFL, O_NONBLOCK);
        }
        close(errPipe[1]);
        err = errPipe[0];
        fcntl(err, F_SETFL, O_NONBLOCK);
    }

    ~HeadlessProcess()
    {
        // `status` stays negative until Wait has reaped the child. After that the pid may belong
        // to another process, so it must not be signalled.
        if (pid > 0 && status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (const int fd : {out, err}) {
            if (fd >= 0)
                close(fd);
        }
    }

    // Whether standard output shows `text` within `limit`.
    bool Shows(const std::string& text, std::chrono::milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        // Reads before every search, so text that is already waiting in the pipe is found even
        // with a limit of zero.
        while (Read(), output.find(text) == std::string::npos) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // The exit status once it has ended (128 and the number for a signal
    // that ended it), or -1 if it goes on past `limit`.
    int Wait(std::chrono::milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (status < 0 && Clock::now() < end) {
            int raw = 0;
            // waitpid gives 0 while the child runs. A child ended by SIGTERM (15) gives 128 + 15 =
            // 143, the same as one that exits with 143 by itself.
            if (waitpid(pid, &raw, WNOHANG) == pid)
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            // Emptied on each turn, or a child that prints a lot would block on a full pipe and
            // never end.
            Read();
            std::this_thread::sleep_for(2ms);
        }
        Read();
        return status;
    }

    pid_t pid = -1;
    std::string output;
    std::string errors;

private:
    // Takes what is waiting and returns: read gives -1 when the pipe is empty and 0 when its
    // writers have gone, and either ends the loop. With a sink `out` stays -1 and is passed over.
    void Read()
    {
        char bytes[4096];
        for (ssize_t got; out >= 0 && (got = read(out, bytes, sizeof bytes)) > 0;)
            output.append(bytes, static_cast<std::size_t>(got));
        for (ssize_t got; (got = read(err, bytes, sizeof bytes)) > 0;)
            errors.append(bytes, static_cast<std::size_t>(got));
    }

    int out = -1;
    int err = -1;
    int status = -1;
};

bool WaitUntilAnswered(const DeviceSimulator& device)
{
    for (const Clock::time_point end = Clock::now() + 10s; Clock::now() < end; std::this_thread::sleep_for(2ms)) {
        if (device.Latest().answered)
            return true;
    }
    return false;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Moves on by one character, not by the length of `part`, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class HeadlessProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        folder = temporary.Path();
        picture = (folder / "far.orv").string();
        ASSERT_TRUE(WritePicture(picture, {{0, 0}, {4000, 0}}));
    }

    TemporaryFolder temporary{"orvindel-process"};
    fs::path folder;
    std::string picture;
};

struct StopCase {
    const char* name;
    int signal;
    Mode mode;  // Stall holds the line after its answer: the stream is under way
    int status;
};

class StoppedSend : public HeadlessProcessTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedSend, CancelsClosesTheLineAndExitsWithTheSignalsStatus)
{
    const StopCase& c = GetParam();
    DeviceSimulator device(FastDevice(c.mode));
    device.Start();
    HeadlessProcess send({"--program", picture, "--port", device.SlavePath()});
    // A signal sent earlier could strike before the send has begun. The Stall cases also wait for
    // the answered handshake, so that theirs falls in the stream; a Silent device is signalled
    // while the handshake is still going on.
    ASSERT_TRUE(send.Shows("Attempting Handshake\n", 10s)) << send.errors;
    if (c.mode == Mode::Stall) {
        ASSERT_TRUE(WaitUntilAnswered(device));
    }
    ASSERT_EQ(kill(send.pid, c.signal), 0);

    EXPECT_EQ(send.Wait(10s), c.status) << send.errors;
    EXPECT_EQ(Count(send.errors, "Transfer cancelled\n"), 1u) << send.errors;
    EXPECT_EQ(send.output.find("Sending Completed"), std::string::npos) << send.output;
    // Closed as on any teardown: the exclusive flag is off and the lock file gone.
    const int line = open(device.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(line, 0);
    int exclusive = -1;
    // A process with administrator rights can open a line that is still exclusive, so the open
    // above proves nothing for root; the flag itself is asked for.
    ASSERT_EQ(ioctl(line, TIOCGEXCL, &exclusive), 0);
    close(line);
    EXPECT_EQ(exclusive, 0);
    EXPECT_FALSE(fs::exists(fs::path(PortLock::DefaultFolder()) / PortLock::LockName(device.SlavePath())));
    EXPECT_NO_THROW((SerialPort{device.SlavePath(), kDeviceLine, kDeviceReadTimeouts}));
}

// Each status is 128 and the signal's number: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGHUP 1
// gives 129.
INSTANTIATE_TEST_SUITE_P(
    Signals, StoppedSend,
    testing::Values(StopCase{"InterruptDuringTheStream", SIGINT, Mode::Stall, 130},
                    StopCase{"TerminateDuringTheStream", SIGTERM, Mode::Stall, 143},
                    StopCase{"HangUpDuringTheStream", SIGHUP, Mode::Stall, 129},
                    StopCase{"TerminateDuringTheHandshake", SIGTERM, Mode::Silent, 143}),
    [](const testing::TestParamInfo<StopCase>& p) { return std::string(p.param.name); });

// A status that cannot be written does not stop a good send, nor change its exit status.
struct OutputCase {
    const char* name;
    const char* reason;
};

class UnwritableOutput : public HeadlessProcessTest, public testing::WithParamInterface<OutputCase> {};

TEST_P(UnwritableOutput, IsSaidOnceAndTheSendStillSucceeds)
{
    int output = -1;
    int readEnd = -1;
    if (std::string(GetParam().name) == "Full") {
        // Every write to this device fails with "No space left on device".
        output = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        output = ends[1];
        // Closed before the program starts, so that its first write already fails. If SIGPIPE then
        // ended the program, Wait would return 128 + 13 = 141 instead of 0.
        close(readEnd);  // the reader has gone, as `| head -1` does after its line
    }
    ASSERT_GE(output, 0);
    DeviceSimulator device(FastDevice(Mode::Normal));
    device.Start();
    HeadlessProcess send({"--program", picture, "--port", device.SlavePath()}, output);
    close(output);

    EXPECT_EQ(send.Wait(20s), 0) << send.errors;
    EXPECT_EQ(Count(send.errors, "orvindel: cannot write the status to standard output"), 1u) << send.errors;
    EXPECT_NE(send.errors.find(GetParam().reason), std::string::npos) << send.errors;
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    // The picture's 4000 units in 32 steps make 125 units a step.
    EXPECT_EQ(device.Steps().size(), 32u);
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableOutput,
                         testing::Values(OutputCase{"Full", "No space left on device"},
                                         OutputCase{"ClosedPipe", "Broken pipe"}),
                         [](const testing::TestParamInfo<OutputCase>& p) { return std::string(p.param.name); });

}  // namespace
