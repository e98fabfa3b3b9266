/*
 * Lets the port's writer or reader fail through a scripted FakeLine, and checks what the owner
 * sees of it. Failures happen on the worker's thread, so the tests wait for the error to be
 * recorded before they compare its text and code. The owner can learn of one in two ways, by a
 * Wakeup registered with the port or by asking WorkerError, and both are covered. An error once
 * recorded must survive later failures and Close.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "DeviceLine.h"
#include "FakeLine.h"
#include "SerialPort.h"

namespace {

using namespace std::chrono_literals;
using Status = LineResult::Status;

// Polls every millisecond and looks for the error before the clock, so one that is already
// recorded counts even with a limit of zero.
bool ErrorWithin(const SerialPort& port, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!port.WorkerError()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

enum class Worker { Writer, Reader };

struct WorkerFailure {
    const char* name;
    Worker worker;
    FakeLine::Script script;
    const char* message;
    int systemError;
};

void PrintTo(const WorkerFailure& c, std::ostream* out)
{
    *out << c.name;
}

FakeLine::Script WithWrite(LineResult write)
{
    FakeLine::Script script;
    script.write = write;
    return script;
}

FakeLine::Script WithRead(LineResult read)
{
    FakeLine::Script script;
    script.read = read;
    return script;
}

FakeLine::Script Unprepared(Worker worker, int error)
{
    FakeLine::Script script;
    (worker == Worker::Writer ? script.prepareWrites : script.prepareReads) = {error};
    return script;
}

class WorkerFails : public testing::TestWithParam<WorkerFailure> {};

// Recorded for the owner, never thrown on the worker's thread (which would end
// the program); the worker takes no more buffers, and teardown still returns.
TEST_P(WorkerFails, IsRecordedAndTheWorkerStops)
{
    const WorkerFailure& c = GetParam();
    // The port's news, for as long as the port lives.
    Wakeup news;
    SerialPort port("fake", kDeviceLine, kDeviceReadTimeouts, std::make_unique<FakeLine>(c.script, std::make_shared<FakeLine::Record>()));
    const std::uint8_t byte = 1;
    std::atomic<std::uint8_t> reply{0};
    // Used twice: the first hand-off gives the worker something to fail on, and its result is left
    // open because the worker may have failed already; the second must be refused.
    const auto handOff = [&] { return c.worker == Worker::Writer ? port.Write(&byte, 1) : port.Read(&reply, 1); };

    // An owner who waits for the port's news learns of a failure that comes
    // once it listens; one from before, it finds by looking.
    port.WakeOnNews(news);
    // Must come after WakeOnNews. Looking first would leave a gap: a failure between the look and
    // the registration would be neither seen nor announced, and the wait below would run out.
    const bool failedBefore = static_cast<bool>(port.WorkerError());
    handOff();
    if (!failedBefore) {
        EXPECT_TRUE(news.WaitUntil(std::chrono::steady_clock::now() + 3s)) << "the owner was not told";
    }
    ASSERT_TRUE(ErrorWithin(port, 3s));
    EXPECT_STREQ(port.WorkerError().message, c.message);
    EXPECT_EQ(port.WorkerError().systemError.code, c.systemError);
    EXPECT_FALSE(handOff());
    port.Close();
    EXPECT_STREQ(port.WorkerError().message, c.message);
}

// No two cases share both text and code, so a mix-up of workers shows. The two "CreateEvent
// failed" cases, for example, differ in EMFILE and ENFILE. The names become part of the test
// names, as in Failures/WorkerFails.IsRecordedAndTheWorkerStops/ReadRefused, and so must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Failures, WorkerFails,
    testing::Values(
        WorkerFailure{"WriterWithoutWakeUp", Worker::Writer, Unprepared(Worker::Writer, EMFILE), "CreateEvent failed", EMFILE},
        WorkerFailure{"ReaderWithoutWakeUp", Worker::Reader, Unprepared(Worker::Reader, ENFILE), "CreateEvent failed", ENFILE},
        WorkerFailure{"WriteRefused", Worker::Writer, WithWrite(Failed(Status::TransferFailed, {EIO})), "WriteFile failed", EIO},
        WorkerFailure{"WriteWaitFailed", Worker::Writer, WithWrite(Failed(Status::WaitFailed, {ENOMEM})),
                      "GetOverlappedResult failed", ENOMEM},
        WorkerFailure{"ReadRefused", Worker::Reader, WithRead(Failed(Status::TransferFailed, {EIO})), "ReadFile failed", EIO},
        WorkerFailure{"ReadWaitFailed", Worker::Reader, WithRead(Failed(Status::WaitFailed, {EINTR})),
                      "GetOverlappedResult failed", EINTR}),
    [](const testing::TestParamInfo<WorkerFailure>& p) { return std::string(p.param.name); });

TEST(WorkerError, FirstOneWins)
{
    FakeLine::Script script;
    script.write = Failed(Status::TransferFailed, {EIO});
    script.read = Failed(Status::TransferFailed, {EBADF});
    SerialPort port("fake", kDeviceLine, kDeviceReadTimeouts, std::make_unique<FakeLine>(script, std::make_shared<FakeLine::Record>()));
    const std::uint8_t byte = 1;
    port.Write(&byte, 1);
    // Settles the order: the writer's EIO is recorded before the reader gets a buffer to fail on.
    // Handed over together, the two workers would race and either error could be first.
    ASSERT_TRUE(ErrorWithin(port, 3s));
    std::atomic<std::uint8_t> reply{0};
    port.Read(&reply, 1);
    // Closed while `reply` still exists: declared after the port, it would otherwise be destroyed
    // before it.
    port.Close();
    EXPECT_STREQ(port.WorkerError().message, "WriteFile failed");
    EXPECT_EQ(port.WorkerError().systemError.code, EIO);
}

}  // namespace
