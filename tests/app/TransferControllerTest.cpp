/*
 * Runs a TransferController against a simulated device and checks which events reach the window,
 * in what order and on which thread. The fixture plays the window: the controller hands its calls
 * to PostedCalls, where they wait until the test's thread runs them. The event handlers all end in
 * Record, whose log the tests compare. Stop and End are held to a stricter rule: what is still due
 * must arrive before they return, without the test running the queue.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DeviceSimulator.h"
#include "Eventually.h"
#include "FastDevice.h"
#include "OrvindelDoc.h"
#include "TransferController.h"

namespace {

using Outcome = DeviceTransfer::Outcome;
using Mode = DeviceSimulator::Mode;

// A window's thread in miniature: what is posted waits until the test runs it.
class PostedCalls {
public:
    // The returned function keeps a pointer to this object, so the queue must outlive whatever may
    // still post. It locks because posts can come from the transfer's thread while the test's
    // thread empties the queue.
    TransferController::Post Poster()
    {
        return [this](std::function<void()> call) {
            const std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        };
    }
    std::size_t Waiting()
    {
        const std::lock_guard lock(mutex);
        return calls.size();
    }
    void RunAll()
    {
        for (;;) {
            // Declared outside the locked block so that the call runs with the mutex free. Under
            // the lock, a call that posts again would deadlock, as std::mutex is not recursive.
            std::function<void()> call;
            {
                const std::lock_guard lock(mutex);
                if (calls.empty())
                    return;
                call = std::move(calls.front());
                calls.pop_front();
            }
            call();
        }
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> calls;
};

class TransferControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.OnNewDocument());
        for (const Point p : {Point{0, 0}, Point{300, 40}}) {
            ASSERT_TRUE(document.points->Push(p));
            document.points->Next();
        }
    }

    std::unique_ptr<TransferController> Controller()
    {
        TransferController::Events handlers;
        handlers.status = [this](const std::string& text) { Record("status: " + text); };
        handlers.progress = [this](std::size_t, std::size_t) { Record("progress"); };
        handlers.waiting = [this](std::size_t, std::size_t) { Record("waiting"); };
        handlers.progressEnded = [this] { Record("progress ended"); };
        handlers.error = [this](const std::string& message, const std::string&) { Record("error: " + message); };
        // `finished` stays empty until this event is delivered, so the tests use it as their sign
        // that the transfer has ended.
        handlers.finished = [this](Outcome outcome) {
            Record("finished");
            finished = outcome;
        };
        return std::make_unique<TransferController>(posted.Poster(), handlers);
    }

    bool Start(TransferController& controller, const DeviceSimulator& device)
    {
        return controller.Start(device.SlavePath(), PortChoice::Source::Option, [this] { return document.EncodeForDevice(); });
    }

    // `events` has no lock of its own and relies on calls coming from the window's thread. A call
    // from elsewhere fails the test but is still logged.
    void Record(const std::string& event)
    {
        if (std::this_thread::get_id() != windowThread)
            ADD_FAILURE() << event << " came on the transfer's thread";
        events.push_back(event);
    }

    const std::thread::id windowThread = std::this_thread::get_id();
    COrvindelDoc document;
    PostedCalls posted;
    std::vector<std::string> events;
    std::optional<Outcome> finished;
};

TEST_F(TransferControllerTest, ReportsComeOnlyThroughThePostedCallsInTheirOrderFinishedLast)
{
    DeviceSimulator device(FastDevice());
    device.Start();
    const auto controller = Controller();
    ASSERT_TRUE(Start(*controller, device));
    EXPECT_FALSE(Start(*controller, device)) << "a second transfer while one runs";

    // The queue is run inside the polled condition because nothing else here delivers events;
    // merely waiting would never see `finished` set.
    ASSERT_TRUE(Eventually([&] {
        posted.RunAll();
        return finished.has_value();
    }));
    EXPECT_EQ(*finished, Outcome::Sent);
    EXPECT_FALSE(controller->Running());
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "status: Attempting Handshake");
    EXPECT_EQ(events[events.size() - 2], std::string("status: ") + DeviceTransfer::kSentText);
    EXPECT_EQ(events.back(), "finished");
    ASSERT_TRUE(device.WaitForTransfers(1, std::chrono::seconds(3)));
    // The one segment from 0,0 to 300,40 is longer than a step's 125 units, so it is split: 300 /
    // 125 rounded up gives 3 steps.
    EXPECT_EQ(device.Steps().size(), 3u);
}

// Stop is what a window that closes calls: it must not wait for the device,
// and what was reported must still come, "finished" last, before it returns.
TEST_F(TransferControllerTest, StopInTheHandshakeDeliversTheCancelAndFinishedBeforeItReturns)
{
    DeviceSimulator device(FastDevice(Mode::Silent));
    device.Start();
    const auto controller = Controller();
    ASSERT_TRUE(Start(*controller, device));
    // Waits for a post but does not run it, so Stop is called with a report still undelivered.
    ASSERT_TRUE(Eventually([&] { return posted.Waiting() > 0; }));

    controller->Stop();

    EXPECT_FALSE(controller->Running());
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(*finished, Outcome::Cancelled);
    // RunAll has not been called yet, so everything in `events` was delivered by Stop itself. The
    // size check also guards the index two from the end.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], std::string("status: ") + DeviceTransfer::kCancelledText);
    // The calls posted earlier are still queued; running them now must not deliver their reports a
    // second time.
    posted.RunAll();
    EXPECT_EQ(events.back(), "finished") << "nothing more after finished";
}

TEST_F(TransferControllerTest, EndAsksOnlyWhileATransferRunsAndStopsItOnlyWhenAllowed)
{
    const auto controller = Controller();
    int asked = 0;
    // Builds a question for End that counts how often it is asked and gives a fixed reply, true
    // meaning that the transfer may be cancelled.
    const auto answer = [&asked](bool cancel) {
        return [&asked, cancel] {
            ++asked;
            return cancel;
        };
    };
    EXPECT_TRUE(controller->End(answer(false))) << "nothing runs: nothing to ask";
    EXPECT_EQ(asked, 0);

    DeviceSimulator device(FastDevice(Mode::Silent));
    device.Start();
    ASSERT_TRUE(Start(*controller, device));
    EXPECT_FALSE(controller->End(answer(false)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(controller->Running()) << "the user kept it";
    EXPECT_FALSE(finished.has_value());

    EXPECT_TRUE(controller->End(answer(true)));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(controller->Running());
    ASSERT_TRUE(finished.has_value()) << "ended before End returns";
    EXPECT_EQ(*finished, Outcome::Cancelled);
}

TEST_F(TransferControllerTest, CallsPostedForAControllerThatIsGoneDoNothing)
{
    DeviceSimulator device(FastDevice(Mode::Silent));
    device.Start();
    auto controller = Controller();
    ASSERT_TRUE(Start(*controller, device));
    ASSERT_TRUE(Eventually([&] { return posted.Waiting() > 0; }));

    // Destroying the controller, unlike Stop, delivers nothing: the queued calls outlive it and
    // must reach neither it nor its handlers.
    controller.reset();
    posted.RunAll();

    EXPECT_TRUE(events.empty());
}

}  // namespace
