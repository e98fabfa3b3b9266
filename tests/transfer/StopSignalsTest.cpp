#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "DeviceTransfer.h"
#include "RecordingReport.h"
#include "StopSignals.h"
#include "StopState.h"

namespace {

// Never opened: these transfers are only cancelled.
constexpr const char* kUnopened = "orvindel-unopened-device";

// A stop as the platform's handler gives it, on this thread.
struct StopTimeCase {
    const char* name;
    bool beforeTheWatch;
    bool duringTheWatch;
    bool afterTheWatch;
    bool cancels;
};

class StopTime : public testing::TestWithParam<StopTimeCase> {};

TEST_P(StopTime, CancelsOnlyATransferThatIsWatched)
{
    const StopTimeCase& c = GetParam();
    StopSignals stop;
    RecordingReport report;
    DeviceTransfer transfer(kUnopened, report);
    EXPECT_EQ(stop.Caught(), 0);
    if (c.beforeTheWatch)
        stop_state::Stop(SIGINT);
    {
        const StopSignals::Watch watch = stop.Cancels(transfer);
        if (c.duringTheWatch)
            stop_state::Stop(SIGINT);
    }
    if (c.afterTheWatch)
        stop_state::Stop(SIGINT);
    EXPECT_EQ(transfer.CancelRequested(), c.cancels);
    EXPECT_EQ(stop.Caught(), SIGINT);
    EXPECT_EQ(stop.ExitStatus(), 128 + SIGINT);
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTime,
                         testing::Values(StopTimeCase{"KeptFromBeforeTheWatch", true, false, false, true},
                                         StopTimeCase{"DuringTheWatch", false, true, false, true},
                                         StopTimeCase{"AfterTheWatchEnded", false, false, true, false}),
                         [](const testing::TestParamInfo<StopTimeCase>& p) { return std::string(p.param.name); });

TEST(StopSignals, ForgetTheStopOfAnEarlierLife)
{
    {
        StopSignals earlier;
        stop_state::Stop(SIGTERM);
    }
    StopSignals stop;
    RecordingReport report;
    DeviceTransfer transfer(kUnopened, report);
    const StopSignals::Watch watch = stop.Cancels(transfer);
    EXPECT_EQ(stop.Caught(), 0);
    EXPECT_FALSE(transfer.CancelRequested());
}

// Where a stop comes on a thread of its own (Windows' console handler), the
// end of a watch must wait for one that has read the transfer and is still
// cancelling it: the transfer goes right after. A sanitiser sees the use
// after free that a watch without the wait allows.
TEST(StopSignals, StopsOnAnotherThreadNeverReachATransferThatHasGone)
{
    StopSignals stop;
    RecordingReport report;
    std::atomic<bool> done{false};
    std::thread stopper([&done] {
        while (!done.load())
            stop_state::Stop(SIGTERM);
    });
    // On a crowded machine each end of a watch may wait for the stopper to get
    // a processor again (milliseconds): there the rounds stop after a few
    // seconds, so that the test does not take minutes; alone it does all.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < until; ++i) {
        // As in the headless send: the watch ends first, then the transfer goes.
        const auto transfer = std::make_unique<DeviceTransfer>(kUnopened, report);
        const StopSignals::Watch watch = stop.Cancels(*transfer);
        std::this_thread::yield();
    }
    done = true;
    stopper.join();
}

}  // namespace
