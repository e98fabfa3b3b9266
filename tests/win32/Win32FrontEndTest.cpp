#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FormatText.h"
#include "TransferThread.h"

namespace {

TEST(FormatText, PutsEachNumberInItsPlaceAndLeavesOtherPercentSignsAlone)
{
    EXPECT_EQ(FormatText("%1 of %2 points", {17, 1000}), "17 of 1000 points");
    EXPECT_EQ(FormatText("%2, %1", {-5, 7}), "7, -5");
    EXPECT_EQ(FormatText("100% %3 %", {1}), "100% %3 %");
}

// Records what the window would show, in order.
class RecordingView : public TransferView {
public:
    void OnTransferStatus(const std::string& text) override { seen.push_back("status " + text); }
    void OnTransferProgress(std::size_t, std::size_t) override { seen.push_back("progress"); }
    void OnTransferProgressEnd() override { seen.push_back("end of progress"); }
    void OnTransferError(const std::string& message, const std::string&) override { seen.push_back("error " + message); }
    void OnTransferFinished(DeviceTransfer::Outcome outcome) override
    {
        seen.push_back("finished " + std::to_string(static_cast<int>(outcome)));
    }

    std::vector<std::string> seen;
};

TEST(TransferThread, ReportsReachTheWindowThreadInOrderOnlyWhenItDelivers)
{
    RecordingView view;
    std::atomic<int> wakes{0};
    TransferThread thread(view, [&] { ++wakes; });
    // No COM port of the run is numbered this high: the open fails at once.
    ASSERT_TRUE(thread.Start("\\\\.\\COM199", [] { return DeviceStream{}; }));
    EXPECT_TRUE(thread.Running());
    EXPECT_FALSE(thread.Start("\\\\.\\COM199", [] { return DeviceStream{}; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.seen.empty() || view.seen.back().rfind("finished", 0) != 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no end of the transfer";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(view.seen.empty() || wakes > 0);
        thread.Deliver();
    }
    EXPECT_EQ(view.seen, (std::vector<std::string>{"error Could not get Port Handle",
                             "finished " + std::to_string(static_cast<int>(DeviceTransfer::Outcome::PortError))}));
    EXPECT_FALSE(thread.Running());
}

TEST(TransferThread, StopWaitsAndDeliversTheEnd)
{
    RecordingView view;
    TransferThread thread(view, [] {});
    ASSERT_TRUE(thread.Start("\\\\.\\COM199", [] { return DeviceStream{}; }));
    thread.Stop();
    EXPECT_FALSE(thread.Running());
    ASSERT_FALSE(view.seen.empty());
    EXPECT_EQ(view.seen.back().rfind("finished", 0), 0u);
}

}  // namespace
