/*
 * Covers what a transfer does when no device is there to open: the single error it shows, its
 * default time limits, and a cancel that comes before the start.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceTransfer.h"
#include "RecordingReport.h"
#include "TransferTest.h"

namespace {

using namespace std::chrono_literals;
using Outcome = DeviceTransfer::Outcome;

// A name that no device has, on either system.
std::string MissingDevice()
{
#ifdef _WIN32
    return (std::filesystem::temp_directory_path() / "orvindel-no-such-device").string();
#else
    return "/dev/orvindel-no-such-device";
#endif
}

TEST_F(TransferTest, MissingDeviceShowsOneBoxAndLeavesTheStatusAlone)
{
    Draw({{0, 0}, {10, 10}});
    EXPECT_EQ(Send(MissingDevice()), Outcome::PortError);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].message, "Could not get Port Handle");
    EXPECT_NE(report.errors[0].detail.find(MissingDevice()), std::string::npos);
    EXPECT_TRUE(report.statuses.empty());
}

TEST(TransferLimits, DeviceMustAnswerWithinFiveSecondsAndMayPaceTheLineForAsLongAsItLikes)
{
    // Built without arguments, so these checks pin the defaults that Send also uses when a test
    // passes no limits.
    const DeviceTransfer::Limits limits;
    EXPECT_EQ(limits.handshake, 5000ms);
    EXPECT_EQ(limits.stall, 3000ms);
    EXPECT_FALSE(limits.giveUp);
}

TEST(CancelledTransfer, BeforeItBeginsOpensNothing)
{
    RecordingReport report;
    DeviceTransfer transfer(MissingDevice(), report);
    transfer.Cancel();
    // The cancel is remembered until Run. The device does not exist, so an attempt to open it
    // would have given PortError and an entry in the errors instead.
    EXPECT_EQ(transfer.Run([] { return DeviceStream{}; }), Outcome::Cancelled);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(report.statuses, std::vector<std::string>{"Transfer cancelled"});
}

}  // namespace
