/*
 * Exercises the Windows parts under the front end: text formatting, the tie between a window and
 * its owning object, and the delivery of a transfer's reports to the window's thread. The transfer
 * tests give TransferController a function that posts each call to a message-only window, and
 * Recorded keeps what the events bring. Posted calls run when the test pumps that window's
 * messages or runs the waiting ones itself, so a test decides when reports may arrive.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FormatText.h"
#include "OwnedWindow.h"
#include "PortAdvice.h"
#include "PostedCall.h"
#include "TransferController.h"

namespace {

TEST(FormatText, PutsEachNumberInItsPlaceAndLeavesOtherPercentSignsAlone)
{
    EXPECT_EQ(FormatText("%1 of %2 points", {17, 1000}), "17 of 1000 points");
    // The number after the percent sign picks the value, not its position in the text: %2 takes 7
    // and %1 takes -5.
    EXPECT_EQ(FormatText("%2, %1", {-5, 7}), "7, -5");
    // Only one value is given, so %3 has nothing to stand for it and stays in the text.
    EXPECT_EQ(FormatText("100% %3 %", {1}), "100% %3 %");
}

// Another base first, as the view has: the window's owner is not at the object's start.
struct FirstBase {
    virtual ~FirstBase() = default;
    int padding = 0;
};

class RecordingWindow : public FirstBase, public OwnedWindow {
public:
    bool Create()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &RecordingWindow::WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"OwnedWindowTest";
        RegisterClassExW(&windowClass);
        // A child of HWND_MESSAGE is never shown and gets no broadcasts, so only messages meant
        // for this window are recorded.
        return CreateOwned(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    }
    bool Saw(UINT message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }

    std::vector<UINT> seen;

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        // The default handling is needed during creation too: WM_NCCREATE must be answered with
        // TRUE, or the window is not made.
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

TEST(OwnedWindow, ItsObjectTakesTheMessagesFromTheFirstUntilTheWindowIsGone)
{
    RecordingWindow owner;
    ASSERT_TRUE(owner.Create());
    // Kept apart because the owner forgets its handle when the window is destroyed.
    const HWND window = owner.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(owner.Saw(WM_NCCREATE));
    EXPECT_TRUE(owner.Saw(WM_CREATE));
    // Sent to a window of the same thread, the message is handled before the call returns, so no
    // message loop is needed.
    SendMessageW(window, WM_APP + 3, 0, 0);
    EXPECT_TRUE(owner.Saw(WM_APP + 3));

    // Both WM_DESTROY and WM_NCDESTROY are sent before this returns.
    DestroyWindow(window);
    EXPECT_TRUE(owner.Saw(WM_DESTROY));
    EXPECT_FALSE(owner.Saw(WM_NCDESTROY)) << "the last message ends the ownership";
    EXPECT_EQ(owner.Window(), nullptr);
}

constexpr UINT kCallMessage = WM_APP + 7;

// A window of the test's own thread that runs the calls posted to it, as the frame does.
class PostedWindow {
public:
    PostedWindow()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // The lambda captures nothing, which lets it serve as a plain window procedure; the posted
        // call travels in lParam.
        windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == kCallMessage) {
                RunPostedCall(lParam);
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        };
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"PostedWindowTest";
        // Several tests make this window in one process. Registering the class again then fails,
        // and the window is made from the class already there.
        RegisterClassExW(&windowClass);
        hwnd = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            windowClass.hInstance, nullptr);
    }
    ~PostedWindow()
    {
        if (hwnd != nullptr)
            DestroyWindow(hwnd);
    }
    // A copy would destroy the same window a second time, and the functions from Poster point at
    // this very object.
    PostedWindow(const PostedWindow&) = delete;
    PostedWindow& operator=(const PostedWindow&) = delete;

    TransferController::Post Poster()
    {
        // Holds this object's address, so the window must outlive whatever keeps the function.
        return [this](std::function<void()> call) { PostCall(hwnd, kCallMessage, std::move(call)); };
    }
    // Dispatches what has come so far; the posted calls run only here.
    void Pump()
    {
        MSG message{};
        // Takes only messages for this window from the calling thread's queue, so Pump must run on
        // the thread that made the window.
        while (PeekMessageW(&message, hwnd, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }

    HWND hwnd = nullptr;
};

// Records what the window would show, in order.
struct Recorded {
    // The functions point back at this object, so it must stay in place and outlive the controller
    // they are given to.
    TransferController::Events Events()
    {
        TransferController::Events events;
        events.status = [this](const std::string& text) { seen.push_back("status " + text); };
        // The numbers are left out, so a test sees that progress came but not how far it was.
        events.progress = [this](std::size_t, std::size_t) { seen.push_back("progress"); };
        events.progressEnded = [this] { seen.push_back("end of progress"); };
        events.error = [this](const std::string& message, const std::string& text) {
            seen.push_back("error " + message);
            // Only the last error's detail is kept; seen holds just the message.
            detail = text;
        };
        events.finished = [this](DeviceTransfer::Outcome outcome) {
            seen.push_back("finished " + std::to_string(static_cast<int>(outcome)));
        };
        return events;
    }

    std::vector<std::string> seen;
    std::string detail;
};

// No COM port of the run is numbered this high: the open fails at once.
constexpr char kAbsentPort[] = "\\\\.\\COM199";

TEST(WindowPostedTransfer, ReportsReachTheWindowThreadInOrderOnlyThroughItsMessages)
{
    PostedWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    Recorded recorded;
    // Declared last and so destroyed first, while the window and the record that its functions use
    // are still there.
    TransferController transfer(window.Poster(), recorded.Events());
    ASSERT_TRUE(transfer.Start(kAbsentPort, PortChoice::Source::Option, [] { return DeviceStream{}; }));
    EXPECT_TRUE(transfer.Running());
    // The first transfer's end has not been delivered yet, so a second start is refused, even if
    // the thread is already done.
    EXPECT_FALSE(transfer.Start(kAbsentPort, PortChoice::Source::Option, [] { return DeviceStream{}; }));
    // The transfer's thread has long ended, but its reports wait for the window's messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(recorded.seen.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The check for an empty list comes first, since back() on one is undefined.
    while (recorded.seen.empty() || recorded.seen.back().rfind("finished", 0) != 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no end of the transfer";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        window.Pump();
    }
    // The whole list is compared, so a status or progress entry would fail the test as well.
    EXPECT_EQ(recorded.seen, (std::vector<std::string>{"error Could not get Port Handle",
                                 "finished " + std::to_string(static_cast<int>(DeviceTransfer::Outcome::PortError))}));
    EXPECT_FALSE(transfer.Running());
    // The port that is not there is explained by who named it.
    EXPECT_NE(recorded.detail.find(MissingPortAdvice(DeviceTransfer::Reader::Window, PortChoice::Source::Option)),
        std::string::npos)
        << recorded.detail;
}

TEST(WindowPostedTransfer, StopWaitsAndDeliversTheEnd)
{
    PostedWindow window;
    Recorded recorded;
    TransferController transfer(window.Poster(), recorded.Events());
    ASSERT_TRUE(transfer.Start(kAbsentPort, PortChoice::Source::Settings, [] { return DeviceStream{}; }));
    // The test does not call Pump before the checks below, so the end has to be delivered from
    // within Stop.
    transfer.Stop();
    EXPECT_FALSE(transfer.Running());
    ASSERT_FALSE(recorded.seen.empty());
    EXPECT_EQ(recorded.seen.back().rfind("finished", 0), 0u);
    // What the thread posted meanwhile finds nothing more to deliver.
    const std::size_t delivered = recorded.seen.size();
    // Runs what is still in the queue; the count taken before must not grow.
    window.Pump();
    EXPECT_EQ(recorded.seen.size(), delivered);
}

TEST(WindowPostedTransfer, WaitingCallsRunBeforeTheWindowGoes)
{
    PostedWindow window;
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        PostCall(window.hwnd, kCallMessage, [&runs] { ++runs; });
    // Runs the three queued calls without Pump, and the later Pump shows that they were also taken
    // out of the queue.
    RunWaitingCalls(window.hwnd, kCallMessage);
    EXPECT_EQ(runs, 3);
    window.Pump();
    EXPECT_EQ(runs, 3) << "each call runs once";
}

}  // namespace
