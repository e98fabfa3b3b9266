/*
 * Checks the serial port on Windows against the far end that PseudoTerminal controls. The first
 * tests open a whole SerialPort and look at the line's settings or at the PortException that
 * SetupError hands back. The Win32Line fixture opens and configures a bare SerialLine instead, and
 * its tests follow timed reads, the wait for input and cancelling. Helper threads act after a
 * short pause, so that the test's own thread is already waiting.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <windows.h>

#include "DeviceLine.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"
#include "SetupError.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Wine's ntdll exports this function and the one of Windows does not.
bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(Win32PortSetup, SetsTheLineTheDeviceExpects)
{
    PseudoTerminal pty;
    SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    // The settings are asked of the far end, so they show what reached the device, not what the
    // port was told.
    EXPECT_EQ(pty.SlaveSettings(), std::to_string(kLineRate) + " cs8 -parenb -cstopb crtscts");
}

TEST(Win32PortSetup, MissingDeviceIsNoPortHandle)
{
    // The prefix names a device rather than a file in the current folder.
    const auto error = SetupError(R"(\\.\ORVINDEL-NO-SUCH-PORT)");
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    EXPECT_EQ(error.systemError.code, ERROR_FILE_NOT_FOUND);
}

// CreateFile opens a plain file as readily as a port.
TEST(Win32PortSetup, FileThatIsNoPortIsNoPortHandle)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvindel-not-a-port";
    std::ofstream(file) << "x";
    const auto error = SetupError(file.string());
    std::filesystem::remove(file);
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    // Only the presence of a system error is required, not a particular one.
    EXPECT_NE(error.systemError.code, 0);
}

TEST(Win32PortSetup, SecondPortOnTheSameDeviceIsRefused)
{
    // Wine does not enforce share mode 0 on a COM port; Windows does.
    if (UnderWine())
        GTEST_SKIP() << "wine lets a second opener share the port";
    PseudoTerminal pty;
    // Must stay open while SetupError tries the same device with a port of its own.
    SerialPort first(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    const auto error = SetupError(pty.SlavePath());
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    EXPECT_EQ(error.systemError.code, ERROR_ACCESS_DENIED);
}

// The line itself, without a port's workers around it.
class Win32Line : public testing::Test {
protected:
    // Each step returns an error that tests false on success. A failed assertion here keeps the
    // test's body from running on a line half set up.
    void SetUp() override
    {
        ASSERT_FALSE(line->Open(pty.SlavePath()));
        ASSERT_FALSE(line->SetTimeouts(kDeviceReadTimeouts));
        ASSERT_FALSE(line->Configure(kDeviceLine));
        ASSERT_FALSE(line->PrepareWrites());
        ASSERT_FALSE(line->PrepareReads());
    }

    // Declared before the line, so it is built first and destroyed last: the line closes while its
    // far end still exists.
    PseudoTerminal pty;
    const std::unique_ptr<SerialLine> line = MakeSerialLine();
};

TEST_F(Win32Line, ReadWithNothingWaitingEndsEmptyAfterItsTimeouts)
{
    std::array<std::uint8_t, 4> bytes{};
    const Clock::time_point start = Clock::now();
    const LineResult result = line->Read(bytes.data(), bytes.size());
    EXPECT_LT(Clock::now() - start, 1s);
    // Running out of time is a normal end with a count of 0, not an error.
    EXPECT_EQ(result.status, LineResult::Status::Done) << "error " << result.error.code;
    EXPECT_EQ(result.count, 0u);
    // False because the read had to wait before it ended.
    EXPECT_FALSE(result.atOnce);
}

TEST_F(Win32Line, ReadFindingItsBytesWaitingIsAtOnce)
{
    pty.Send({'a', 'b'});
    ASSERT_TRUE(pty.InputWaiting(1s));
    // Gives both bytes time to arrive: a read that has to wait for one would not be at once.
    std::this_thread::sleep_for(20ms);
    std::array<std::uint8_t, 2> bytes{};
    const LineResult result = line->Read(bytes.data(), bytes.size());
    EXPECT_EQ(result.status, LineResult::Status::Done);
    EXPECT_EQ(result.count, 2u);
    EXPECT_TRUE(result.atOnce);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 2>{'a', 'b'}));
}

// The wait takes the first byte from the line; the next Read must still bring it.
TEST_F(Win32Line, ByteThatEndsTheWaitComesWithTheNextRead)
{
    std::thread device([this] {
        std::this_thread::sleep_for(50ms);
        pty.Send({'x', 'y'});
    });
    const LineResult waited = line->WaitForInput();
    device.join();
    EXPECT_EQ(waited.status, LineResult::Status::Done);
    // The wait may end on 'x' alone; the pause lets 'y' arrive too.
    std::this_thread::sleep_for(20ms);
    std::array<std::uint8_t, 2> bytes{};
    const LineResult result = line->Read(bytes.data(), bytes.size());
    // Both bytes in order show that the one taken by the wait is put before the one still on the
    // line.
    EXPECT_EQ(result.count, 2u);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 2>{'x', 'y'}));
}

TEST_F(Win32Line, CancelEndsTheWaitForInputAndTheTimeoutsStay)
{
    std::thread owner([this] {
        std::this_thread::sleep_for(50ms);
        line->CancelRead();
    });
    // The measured time includes the 50 ms before the cancel.
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(line->WaitForInput().status, LineResult::Status::Cancelled);
    owner.join();
    EXPECT_LT(Clock::now() - start, 2s);

    // The wait's own time-outs must not outlive it: a read still ends on its own.
    std::uint8_t byte = 0;
    // Nothing was sent, so only the read time-outs set in SetUp can end this read.
    const Clock::time_point read = Clock::now();
    EXPECT_EQ(line->Read(&byte, 1).count, 0u);
    EXPECT_LT(Clock::now() - read, 1s);
}

TEST_F(Win32Line, CancelBeforeAWaitEndsThatWait)
{
    // No wait is under way yet, so the cancel has to be remembered for the next one.
    line->CancelRead();
    EXPECT_EQ(line->WaitForInput().status, LineResult::Status::Cancelled);
}

}  // namespace
