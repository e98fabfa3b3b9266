/*
 * Runs port setup against the kernel's own terminal code, with a pseudo-terminal as the device.
 * The refusal tests go through SetupError, whose result is false when setup worked and otherwise
 * carries the step's text and the system's error code. The settings tests put the terminal or the
 * request into a chosen state, let the port or a bare SerialLine configure it, and read the
 * outcome back with tcgetattr on the descriptor that PseudoTerminal keeps. Tests that need a
 * terminal make their own, so no lock or setting carries over.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include "DeviceLine.h"
#include "PseudoTerminal.h"
#include "SerialPort.h"
#include "SetupError.h"
#include "TemporaryFolder.h"

namespace {

TEST(PortSetupRefuses, MissingDevice)
{
    const auto error = SetupError("/dev/orvindel-no-such-device");
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    EXPECT_STREQ(error.what(), "Could not get Port Handle");
    EXPECT_EQ(error.systemError.code, ENOENT);
}

TEST(PortSetupRefuses, DeviceLockedByAnotherOpener)
{
    PseudoTerminal pty;
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    const int other = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file description, not to the process, so this second open
    // within the same process stands in the port's way as another program's would.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const auto error = SetupError(pty.SlavePath());
    // Closed before the assertions, because a failing ASSERT returns from the test at once and
    // would leave the descriptor open.
    close(other);
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    // Said as a device in use, by whom where that can be seen: this process holds its master side.
    EXPECT_EQ(error.systemError.code, EBUSY);
}

TEST(PortSetupRefuses, SecondPortOnTheSameDeviceUntilTheFirstCloses)
{
    PseudoTerminal pty;
    // The optional lets the test destroy the port in the middle of its scope, with reset(), while
    // the terminal stays up.
    std::optional<SerialPort> first(std::in_place, pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    const auto error = SetupError(pty.SlavePath());
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    first.reset();
    // Shows that the first port was the reason for the refusal: with it gone, the same path sets
    // up without an error.
    EXPECT_FALSE(SetupError(pty.SlavePath()));
}

TEST(PortSetupRefuses, FileThatIsNoTerminal)
{
    const TemporaryFolder folder("orvindel-serial");
    const std::filesystem::path file = folder / "not-a-port";
    // The unnamed stream closes at the end of this statement, so the file is complete before setup
    // opens it. It exists and can be opened, which leaves its not being a terminal as the cause:
    // ENOTTY, not ENOENT.
    std::ofstream(file) << "x";
    const auto error = SetupError(file.string());
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, "Could not get Port Handle");
    EXPECT_EQ(error.systemError.code, ENOTTY);
}

// Whatever the device was set to before, the port sets the same line.
TEST(PortSetup, SetsTheLineFromScratch)
{
    PseudoTerminal pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    before.c_iflag |= ICRNL | IXON | INPCK | ISTRIP;
    before.c_oflag |= OPOST | ONLCR;
    before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    // CSIZE is a mask over several bits and has to be cleared before CS7 goes in: on Linux CS8 has
    // both bits set, so CS8 | CS7 would still be CS8. CRTSCTS is cleared because the port is
    // expected to turn it on.
    before.c_cflag = (before.c_cflag & ~(CSIZE | CRTSCTS)) | CS7 | PARENB | PARODD | CSTOPB;
    before.c_cc[VMIN] = 5;
    // Neither direction starts at B9600, so both speeds found below must come from the port.
    cfsetispeed(&before, B300);
    cfsetospeed(&before, B1200);
    ASSERT_EQ(tcsetattr(pty.Slave(), TCSANOW, &before), 0);

    SerialPort port(pty.SlavePath(), kDeviceLine, kDeviceReadTimeouts);
    termios line{};
    // Settings belong to the terminal and not to a descriptor, so the test's own slave descriptor
    // shows what the port set through another one.
    ASSERT_EQ(tcgetattr(pty.Slave(), &line), 0);
    EXPECT_EQ(cfgetispeed(&line), B9600);
    EXPECT_EQ(cfgetospeed(&line), B9600);
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | PARODD | CSTOPB), 0u) << "parity or a second stop bit";
    EXPECT_NE(line.c_cflag & CRTSCTS, 0u);
    EXPECT_NE(line.c_cflag & CREAD, 0u);
    EXPECT_NE(line.c_cflag & CLOCAL, 0u);
    // Compared as a whole, unlike the masked fields around it: an input flag that this test never
    // set must be gone as well.
    EXPECT_EQ(line.c_iflag, 0u) << "input processing left on";
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(line.c_cc[VTIME], 0) << "the terminal would time reads itself";
}

// The line takes its settings as data.
struct OtherLine {
    const char* name;
    LineSettings settings;
    int refused;  // 0, or the error that Configure must report
    // Looked at only when `refused` is 0; the refused cases fill it with B0.
    speed_t speed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OtherLine. Without it a failure would show the struct as raw bytes.
void PrintTo(const OtherLine& c, std::ostream* out)
{
    *out << c.name;
}

class PosixLineSettings : public testing::TestWithParam<OtherLine> {};

TEST_P(PosixLineSettings, ReachTheTerminalOrAreRefused)
{
    const OtherLine& c = GetParam();
    PseudoTerminal pty;
    const std::unique_ptr<SerialLine> line = MakeSerialLine();
    ASSERT_FALSE(line->Open(pty.SlavePath()));
    // Called on the line itself, without a SerialPort around it, so the bare error code can be
    // compared.
    EXPECT_EQ(line->Configure(c.settings).code, c.refused);
    if (c.refused == 0) {
        termios got{};
        ASSERT_EQ(tcgetattr(pty.Slave(), &got), 0);
        EXPECT_EQ(cfgetospeed(&got), c.speed);
    }
}

// Changes nothing but the rate of the device's line, so a case that ends differently from
// TheDevicesLine does so because of its rate.
LineSettings At(std::uint32_t rate)
{
    LineSettings settings = kDeviceLine;
    settings.rate = rate;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PosixLineSettings,
    testing::Values(OtherLine{"TheDevicesLine", kDeviceLine, 0, B9600},
                    OtherLine{"AnotherRate", At(19200), 0, B19200},
                    OtherLine{"RateTermiosHasNot", At(12345), EINVAL, B0},
                    OtherLine{"NineDataBits", {9600, 9, LineSettings::Parity::None, LineSettings::StopBits::One,
                                               LineSettings::FlowControl::None, true},
                              EINVAL, B0},
                    // A pseudo-terminal keeps 8N1 whatever it is asked: the read-back must notice.
                    OtherLine{"FramingTheDriverLeavesOut",
                              {9600, 7, LineSettings::Parity::Even, LineSettings::StopBits::Two,
                               LineSettings::FlowControl::None, true},
                              EINVAL, B0}),
    [](const testing::TestParamInfo<OtherLine>& p) { return std::string(p.param.name); });

}  // namespace
