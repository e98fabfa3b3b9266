#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Archive.h"
#include "DeviceSimulator.h"
#include "DeviceTransfer.h"
#include "HeadlessSend.h"

namespace {

using namespace std::chrono_literals;

class HeadlessSend : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvindel-headless-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string Picture(const std::string& name, std::initializer_list<Point> points, const std::string& tail = "")
    {
        const std::string path = folder + "/" + name;
        std::ofstream file(path, std::ios::binary);
        Archive ar(file);
        for (const Point p : points) {
            ar.WriteInt32(p.x);
            ar.WriteInt32(p.y);
        }
        file << tail;
        return path;
    }

    int Run(const std::string& file, const std::string& device)
    {
        return RunHeadlessSend(file, device, out, err);
    }

    std::string folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HeadlessSend, PrintsEachStatusAndSucceedsOnlyWhenSent)
{
    DeviceSimulator::Options options;
    options.pace = 0us;
    options.idle = 200ms;
    DeviceSimulator device(options);
    device.Start();
    EXPECT_EQ(Run(Picture("two.orv", {{0, 0}, {-300, 20}}), device.SlavePath()), 0);
    EXPECT_EQ(out.str(), "Attempting Handshake\nSending Completed\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_TRUE(device.WaitForTransfers(1, 3s));
    EXPECT_EQ(device.Steps().size(), 3u);
}

// --timeout: a device that holds the line for longer than it allows.
TEST_F(HeadlessSend, DeviceThatTakesNothingForTheTimeoutFails)
{
    DeviceSimulator::Options options;
    options.mode = DeviceSimulator::Mode::Stall;
    options.pace = 0us;
    DeviceSimulator device(options);
    device.Start();
    const std::string file = Picture("far.orv", {{0, 0}, {5000, 0}});
    EXPECT_EQ(RunHeadlessSend(file, device.SlavePath(), out, err, 300ms), 1);
    EXPECT_EQ(out.str(), std::string("Attempting Handshake\n") + DeviceTransfer::kStalledText + "\n");
    EXPECT_NE(err.str().find(DeviceTransfer::kStalledText), std::string::npos) << err.str();
}

TEST_F(HeadlessSend, EmptyPictureIsNotASuccess)
{
    DeviceSimulator::Options options;
    options.pace = 0us;
    DeviceSimulator device(options);
    device.Start();
    EXPECT_EQ(Run(Picture("empty.orv", {}), device.SlavePath()), 1);
    EXPECT_EQ(out.str(), "Attempting Handshake\nFile is Empty!\n");
}

TEST_F(HeadlessSend, PortErrorGoesToStandardError)
{
    EXPECT_EQ(Run(Picture("two.orv", {{0, 0}, {1, 1}}), folder + "/no-such-port"), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("Could not get Port Handle\n", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("Name another device with --port DEVICE"), std::string::npos) << err.str();
}

TEST_F(HeadlessSend, UnreadableFilesSendNothing)
{
    EXPECT_EQ(Run(folder + "/absent.orv", "/dev/null-never-opened"), 1);
    EXPECT_NE(err.str().find("absent.orv"), std::string::npos);
    err.str("");
    EXPECT_EQ(Run(Picture("cut.orv", {{1, 2}}, "abc"), "/dev/null-never-opened"), 1);
    EXPECT_NE(err.str().find("cut.orv"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

// A directory used to cost the device a handshake and then read "File is
// Empty!"; /dev/zero was read without end and a FIFO blocked in open.
TEST_F(HeadlessSend, FileThatIsNotAPictureIsRefusedBeforeTheDeviceHearsOfIt)
{
    DeviceSimulator::Options options;
    options.pace = 0us;
    DeviceSimulator device(options);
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
