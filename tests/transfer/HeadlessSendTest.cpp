#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "DeviceSimulator.h"
#include "FastDevice.h"
#include "DeviceTransfer.h"
#include "HeadlessSend.h"
#include "HeadlessSendTest.h"

namespace {

using namespace std::chrono_literals;

TEST_F(HeadlessSend, PrintsEachStatusAndSucceedsOnlyWhenSent)
{
    DeviceSimulator device(FastDevice());
    device.Start();
    EXPECT_EQ(Run(Picture("two.orv", {{0, 0}, {-300, 20}}), device.SlavePath()), 0);
    // 300 units there and 300 back, at 400 pulses a second, with the pen's settling.
    EXPECT_EQ(out.str(), "Attempting Handshake\nSending Completed\nThe device should finish drawing in about 2 s\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_TRUE(device.WaitForTransfers(1, 3s));
    EXPECT_EQ(device.Steps().size(), 3u);
}

// --timeout: a device that holds the line for longer than it allows.
TEST_F(HeadlessSend, DeviceThatTakesNothingForTheTimeoutFails)
{
    DeviceSimulator device(FastDevice(DeviceSimulator::Mode::Stall, 1s));
    device.Start();
    const std::string file = Picture("far.orv", {{0, 0}, {5000, 0}});
    EXPECT_EQ(RunHeadlessSend(file, device.SlavePath(), out, err, 300ms), 1);
    EXPECT_EQ(out.str(), "Attempting Handshake\n") << "the failure is said on standard output too";
    EXPECT_EQ(err.str().rfind(std::string(DeviceTransfer::kStalledText) + "\nDevice: ", 0), 0u) << err.str();
}

// Said before the port is opened: the device hears no handshake for it.
TEST_F(HeadlessSend, PictureWithoutAStepIsNotASuccessAndCostsNoHandshake)
{
    DeviceSimulator device(FastDevice(DeviceSimulator::Mode::Normal, 1s));
    device.Start();
    for (const std::string& file : {Picture("empty.orv", {}), Picture("one-point.orv", {{5, 5}})}) {
        out.str("");
        EXPECT_EQ(Run(file, device.SlavePath()), 1) << file;
        EXPECT_EQ(out.str(), "File is Empty!\n") << file;
    }
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(device.HandshakeBytes(), 0u);
}

// A directory used to cost the device a handshake and then read "File is
// Empty!"; /dev/zero was read without end and a FIFO blocked in open.
TEST_F(HeadlessSend, FileThatIsNotAPictureIsRefusedBeforeTheDeviceHearsOfIt)
{
    DeviceSimulator device(FastDevice(DeviceSimulator::Mode::Normal, 1s));
    device.Start();
    const std::string fifo = folder + "/fifo.orv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& file : {folder, std::string("/dev/zero"), fifo}) {
        out.str("");
        err.str("");
        EXPECT_EQ(Run(file, device.SlavePath()), 1) << file;
        EXPECT_EQ(err.str().rfind("orvindel: cannot open " + file + ": It is a ", 0), 0u) << err.str();
        EXPECT_EQ(out.str(), "") << file;
    }
    EXPECT_EQ(device.HandshakeBytes(), 0u);
    EXPECT_FALSE(device.TransferInProgress());
}

}  // namespace
