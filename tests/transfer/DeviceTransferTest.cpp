#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "DeviceLine.h"
#include "DeviceProtocol.h"
#include "DeviceSimulator.h"
#include "DeviceTransfer.h"
#include "FastDevice.h"
#include "OrvindelDoc.h"
#include "RecordingReport.h"
#include "SerialPort.h"
#include "StreamProgress.h"
#include "TransferTest.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Outcome = DeviceTransfer::Outcome;
using Mode = DeviceSimulator::Mode;

// The steps that the device's firmware took, as the bytes that carried them.
std::vector<std::uint8_t> StepBytesOf(const DeviceSimulator& device)
{
    std::vector<std::uint8_t> bytes;
    for (const DeviceSimulator::Step step : device.Steps()) {
        bytes.push_back(static_cast<std::uint8_t>(step.dx + kStepOffset));
        bytes.push_back(static_cast<std::uint8_t>(step.dy + kStepOffset));
    }
    return bytes;
}

TEST_F(TransferTest, DeviceHeldByAnotherProgramIsRefusedAndGetsNothing)
{
    DeviceSimulator device(FastDevice(Mode::Normal));
    device.Start();
    const int other = open(device.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    Draw({{0, 0}, {10, 10}});

    EXPECT_EQ(Send(device.SlavePath()), Outcome::PortError);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].message, "Could not get Port Handle");
    EXPECT_TRUE(report.statuses.empty());
    EXPECT_EQ(device.HandshakeBytes(), 0u);
    close(other);
}

// Short, so that the tests about what happens at the limit do not wait the real one.
constexpr auto kShortHandshake = 300ms;

DeviceTransfer::Limits ShortHandshake()
{
    DeviceTransfer::Limits limits;
    limits.handshake = kShortHandshake;
    return limits;
}

// A device that never answers, with nothing or with zeros, runs out the clock;
// the port is closed afterwards, so the next run behaves the same.
class SilentDevice : public TransferTest, public testing::WithParamInterface<Mode> {};

TEST_P(SilentDevice, TimesOutAfterTheLimitAndClosesThePort)
{
    DeviceSimulator device(FastDevice(GetParam()));
    device.Start();
    Draw({{0, 0}, {10, 10}});
    for (int run = 1; run <= (GetParam() == Mode::Silent ? 2 : 1); ++run) {
        report = {};
        const auto start = Clock::now();
        EXPECT_EQ(Send(device.SlavePath(), ShortHandshake()), Outcome::TimedOut);
        const auto took = Clock::now() - start;
        EXPECT_GT(took, kShortHandshake) << "run " << run;
        EXPECT_LE(took, kShortHandshake + 3s) << "run " << run;
        EXPECT_EQ(report.statuses,
                  (std::vector<std::string>{"Attempting Handshake", "Export timeout: cannot find device!"}));
        EXPECT_TRUE(report.errors.empty());
        EXPECT_NO_THROW((SerialPort{device.SlavePath(), kDeviceLine, kDeviceReadTimeouts})) << "port left open";
    }
    EXPECT_GT(device.HandshakeBytes(), 1u);
    EXPECT_TRUE(StepBytesOf(device).empty());
}

// Output held up for good, as with CTS never on: the handshake byte never
// goes out, yet the time limit still ends the command.
TEST_F(TransferTest, LineThatNeverTakesOutputStillTimesOut)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    const int own = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(own, 0);
    ASSERT_EQ(tcflow(own, TCOOFF), 0);
    Draw({{0, 0}, {10, 10}});

    const auto start = Clock::now();
    EXPECT_EQ(Send(path, ShortHandshake()), Outcome::TimedOut);
    const auto took = Clock::now() - start;
    EXPECT_GT(took, kShortHandshake);
    EXPECT_LE(took, kShortHandshake + 3s);
    EXPECT_EQ(report.statuses,
              (std::vector<std::string>{"Attempting Handshake", "Export timeout: cannot find device!"}));
    std::uint8_t got = 0;
    EXPECT_LT(read(master, &got, 1), 1) << "a byte crossed a line that takes none";
    close(own);
    close(master);
}

INSTANTIATE_TEST_SUITE_P(Modes, SilentDevice, testing::Values(Mode::Silent, Mode::Zeros),
                         [](const testing::TestParamInfo<Mode>& p) { return p.param == Mode::Silent ? "Silent" : "Zeros"; });

struct CheckCase {
    const char* name;
    Mode mode;
    bool withSteps;
    Outcome outcome;
    const char* status;
};

class AnsweredDevice : public TransferTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(AnsweredDevice, GetsOnlyHandshakeBytesUnlessTheAnswerIsRight)
{
    const CheckCase& c = GetParam();
    DeviceSimulator device(FastDevice(c.mode));
    device.Start();
    if (c.withSteps)
        Draw({{0, 0}, {10, 10}});
    EXPECT_EQ(Send(device.SlavePath()), c.outcome);
    EXPECT_EQ(report.statuses, (std::vector<std::string>{"Attempting Handshake", c.status}));
    EXPECT_TRUE(report.errors.empty());
    EXPECT_GE(device.HandshakeBytes(), 1u);
    ASSERT_TRUE(device.WaitForTransfers(1, 3s));
    EXPECT_TRUE(StepBytesOf(device).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnsweredDevice,
    testing::Values(CheckCase{"WrongAnswerWithSteps", Mode::Wrong, true, Outcome::Refused, "Handshake failed!"},
                    CheckCase{"WrongAnswerEmptyPicture", Mode::Wrong, false, Outcome::Empty, "File is Empty!"},
                    CheckCase{"RightAnswerEmptyPicture", Mode::Normal, false, Outcome::Empty, "File is Empty!"}),
    [](const testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

TEST_F(TransferTest, RightAnswerGetsEveryStepByteInOrderAndNoEndMarker)
{
    DeviceSimulator device(FastDevice(Mode::Normal));
    device.Start();
    Draw({{100, 100}, {225, 100}, {225, -25}, {0, -25}, {10, 15}});
    const DeviceStream stream = doc.EncodeForDevice();
    ASSERT_EQ(stream.bytes[2], 125);
    ASSERT_EQ(stream.bytes[3], 0);  // a step of -125 is the byte 0, and must not end the send

    EXPECT_EQ(Send(device.SlavePath()), Outcome::Sent);
    EXPECT_EQ(report.statuses, (std::vector<std::string>{"Attempting Handshake", "Sending Completed"}));
    EXPECT_TRUE(report.errors.empty());
    EXPECT_TRUE(report.progressEnded);
    ASSERT_TRUE(device.WaitForTransfers(1, 3s));
    EXPECT_EQ(StepBytesOf(device),
              std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.begin() + stream.StepBytes()));
    const std::vector<Point> drawn = device.Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), (Point{10 - 100, 15 - 100}));  // the device starts at (0, 0)
}

TEST_F(TransferTest, FullPictureAtTheLinePaceIsSentWholeWithProgress)
{
    DeviceSimulator::Options options = FastDevice(Mode::Normal);
    options.pace = kLineBytePace;
    DeviceSimulator device(options);
    device.Start();
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({(i % 2) * 125, i});
    EXPECT_EQ(Send(device.SlavePath()), Outcome::Sent);
    ASSERT_TRUE(device.WaitForTransfers(1, 10s));
    EXPECT_EQ(device.Steps().size(), 999u);
    EXPECT_EQ(report.lastTotal, 1998u);
    EXPECT_TRUE(report.progressEnded);
}

// A pseudo-terminal takes a picture at once: "Sending Completed" then would
// let the next open reset a board that is still receiving it.
TEST_F(TransferTest, SendingCompletedComesNoSoonerThanTheLineCanCarryThePicture)
{
    DeviceSimulator device(FastDevice(Mode::Normal));
    device.Start();
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({(i % 2) * 125, i});
    const auto start = Clock::now();
    EXPECT_EQ(Send(device.SlavePath()), Outcome::Sent);
    EXPECT_GE(Clock::now() - start, StreamProgress::LineTime(1998));
    ASSERT_FALSE(report.statuses.empty());
    EXPECT_EQ(report.statuses.back(), "Sending Completed");
    ASSERT_TRUE(device.WaitForTransfers(1, 10s));
    EXPECT_EQ(device.Steps().size(), 999u);
}

// The --timeout of a script: a device that takes nothing for that long.
TEST_F(TransferTest, DeviceThatStopsTakingDataPastTheGivenLimitIsReportedNeverCompleted)
{
    // It holds the line from its answer on: a pseudo-terminal would otherwise
    // take some kilobytes, which the line would need seconds to carry.
    DeviceSimulator device(FastDevice(Mode::Stall));
    device.Start();
    for (int i = 0; i < 40; ++i)
        doc.points->Push({(i % 2) * 1000, 0});
    DeviceTransfer::Limits limits;
    limits.stall = 200ms;
    limits.giveUp = 1000ms;

    const auto start = Clock::now();
    EXPECT_EQ(Send(device.SlavePath(), limits), Outcome::Failed);
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(std::count(report.statuses.begin(), report.statuses.end(), "Sending Completed"), 0);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].message, DeviceTransfer::kStalledText);
    ASSERT_GE(report.statuses.size(), 3u);
    EXPECT_EQ(report.statuses[1].rfind("Waiting for the device to take data (", 0), 0u) << report.statuses[1];
    EXPECT_EQ(report.statuses.back(), DeviceTransfer::kStalledText);
    EXPECT_TRUE(report.progressShown);
    EXPECT_TRUE(report.progressEnded);
    EXPECT_LT(report.lastSent, report.lastTotal);
}

// Keeps the progress it is shown, with when.
class TimedReport : public RecordingReport {
public:
    void ShowProgress(std::size_t sent, std::size_t total) override
    {
        RecordingReport::ShowProgress(sent, total);
        const Clock::time_point now = Clock::now();
        if (!began)
            began = now;
        // More than the line could have carried since the stream began.
        const std::uint64_t carried = StreamProgress::LineBytes(now - *began);
        if (sent > carried)
            ahead = std::max<std::uint64_t>(ahead, sent - carried);
    }

    std::optional<Clock::time_point> began;
    std::uint64_t ahead = 0;
};

// The pseudo-terminal takes writes in bursts far apart while the device
// reads; the device holds the line for longer than the quiet time. Neither
// ends a good transfer, and the progress never runs ahead of the line.
struct PacingCase {
    const char* name;
    std::chrono::microseconds pace;
    std::chrono::milliseconds hold;
    int points;
    bool waits;  // the status says that it waits for the device
};

class PacingDevice : public testing::TestWithParam<PacingCase> {};

TEST_P(PacingDevice, GetsTheWholePictureAndProgressFollowsTheLine)
{
    const PacingCase& c = GetParam();
    DeviceSimulator::Options options = FastDevice(Mode::Normal);
    options.pace = c.pace;
    options.holdAfterAnswer = c.hold;
    DeviceSimulator device(options);
    device.Start();
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < c.points; ++i)
        doc.points->Push({(i % 2) * 125 * 20, 0});
    const DeviceStream stream = doc.EncodeForDevice();
    TimedReport report;
    DeviceTransfer::Limits limits;
    limits.stall = 300ms;
    DeviceTransfer transfer(device.SlavePath(), report, limits);

    EXPECT_EQ(transfer.Run([&doc] { return doc.EncodeForDevice(); }), Outcome::Sent);
    ASSERT_TRUE(device.WaitForTransfers(1, 20s));
    EXPECT_EQ(device.Steps().size(), stream.steps);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_EQ(report.ahead, 0u) << "progress ran ahead of the line";
    ASSERT_GE(report.statuses.size(), 2u);
    EXPECT_EQ(report.statuses.front(), "Attempting Handshake");
    EXPECT_EQ(report.statuses.back(), "Sending Completed");
    if (c.waits) {
        EXPECT_EQ(report.statuses[1],
                  "Waiting for the device to take data (0 of " + std::to_string(stream.StepBytes()) + " bytes sent)");
        // Back to progress once bytes move, unless they all went at once.
        ASSERT_LE(report.statuses.size(), 4u);
        if (report.statuses.size() == 4) {
            EXPECT_EQ(report.statuses[2], "Sending the picture");
        }
    } else {
        EXPECT_EQ(report.statuses.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PacingDevice,
    testing::Values(PacingCase{"ReadingAtItsOwnPace", 400us, 0ms, 201, false},
                    PacingCase{"HoldingTheLineAfterItsAnswer", 0us, 1500ms, 41, true}),
    [](const testing::TestParamInfo<PacingCase>& p) { return std::string(p.param.name); });

// The device closes its end: before its answer, or right after it. Either
// way the transfer ends at once, with one message, whatever the handshake limit.
class HangUp : public TransferTest, public testing::WithParamInterface<bool> {};

TEST_P(HangUp, EndsTheTransferAtOnceWithOneMessage)
{
    const bool answered = GetParam();
    std::optional<DeviceSimulator> device;
    int master = -1;
    int slave = -1;
    std::string path;
    std::thread hangUp;
    if (answered) {
        device.emplace(FastDevice(Mode::Unplug));
        device->Start();
        path = device->SlavePath();
    } else {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        path = ptsname(master);
        // Held open, so that the master sees no hang-up before the program opens the slave.
        slave = open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        // Gone once the handshake has begun: the port is open then, however slowly it came.
        hangUp = std::thread([master] {
            pollfd in{master, POLLIN, 0};
            poll(&in, 1, 10000);
            close(master);
        });
    }
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({(i % 2) * 125, i});
    DeviceTransfer::Limits limits;
    limits.handshake = 60s;

    const auto start = Clock::now();
    EXPECT_EQ(Send(path, limits), Outcome::Failed);
    EXPECT_LT(Clock::now() - start, 10s);
    if (hangUp.joinable())
        hangUp.join();
    if (slave >= 0)
        close(slave);
    EXPECT_EQ(report.statuses, (std::vector<std::string>{"Attempting Handshake", DeviceTransfer::kLostText}));
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0].message, DeviceTransfer::kLostText);
    const std::string& detail = report.errors[0].detail;
    EXPECT_TRUE(detail.find("WriteFile failed") != std::string::npos
                || detail.find("ReadFile failed") != std::string::npos)
        << detail;
    EXPECT_NE(detail.find("Input/output error"), std::string::npos) << detail;
}

INSTANTIATE_TEST_SUITE_P(Moments, HangUp, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "RightAfterAnswering" : "BeforeAnswering";
                         });

}  // namespace

namespace {

// Cancels from a thread of its own once the transfer has told what `due` waits for.
class CancellingReport : public RecordingReport {
public:
    std::function<bool(const CancellingReport&)> due;
    std::atomic<bool> dueNow{false};

    void ShowStatus(const std::string& text) override
    {
        RecordingReport::ShowStatus(text);
        Check();
    }
    void ShowProgress(std::size_t sent, std::size_t total) override
    {
        RecordingReport::ShowProgress(sent, total);
        Check();
    }

private:
    void Check()
    {
        if (due && due(*this))
            dueNow = true;
    }
};

struct CancelCase {
    const char* name;
    Mode mode;
    std::function<bool(const CancellingReport&)> due;
};

class CancelledTransfer : public testing::TestWithParam<CancelCase> {};

// A handshake that would otherwise wait a minute, a paced stream that would
// take a minute, a device that holds the line for good: a cancel ends each, reports no success and
// leaves the port free, and the device got no more than a prefix of the steps.
TEST_P(CancelledTransfer, EndsWithItsOwnTextAndSendsOnlyAPrefix)
{
    const CancelCase& c = GetParam();
    DeviceSimulator::Options options = FastDevice(c.mode);
    options.pace = kLineBytePace;
    DeviceSimulator device(options);
    device.Start();
    COrvindelDoc doc;
    doc.OnNewDocument();
    // Far points from a file: more step bytes than a pseudo-terminal holds at once.
    for (int i = 0; i < 40; ++i)
        doc.points->Push({(i % 2) * 100000, 0});
    const DeviceStream stream = doc.EncodeForDevice();
    CancellingReport report;
    report.due = c.due;
    DeviceTransfer::Limits limits;
    limits.handshake = 60s;
    limits.stall = 200ms;
    DeviceTransfer transfer(device.SlavePath(), report, limits);

    std::atomic<bool> over{false};
    std::thread canceller([&] {
        while (!report.dueNow && !over)
            std::this_thread::sleep_for(1ms);
        transfer.Cancel();
    });
    const Outcome outcome = transfer.Run([&doc] { return doc.EncodeForDevice(); });
    over = true;
    canceller.join();

    EXPECT_EQ(outcome, Outcome::Cancelled);
    ASSERT_FALSE(report.statuses.empty());
    EXPECT_EQ(report.statuses.front(), "Attempting Handshake");
    EXPECT_EQ(report.statuses.back(), "Transfer cancelled");
    EXPECT_EQ(std::count(report.statuses.begin(), report.statuses.end(), "Sending Completed"), 0);
    EXPECT_TRUE(report.errors.empty());
    EXPECT_NO_THROW((SerialPort{device.SlavePath(), kDeviceLine, kDeviceReadTimeouts})) << "port left open";
    device.Stop();
    const std::vector<std::uint8_t> got = StepBytesOf(device);
    EXPECT_LT(got.size(), stream.StepBytes());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), stream.bytes.begin())) << "not a prefix of the stream";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CancelledTransfer,
    testing::Values(CancelCase{"DuringTheHandshake", Mode::Silent,
                               [](const CancellingReport& r) { return !r.statuses.empty(); }},
                    CancelCase{"DuringTheStream", Mode::Normal,
                               [](const CancellingReport& r) { return r.lastSent > 0; }},
                    CancelCase{"WhileTheDeviceHoldsTheLine", Mode::Stall,
                               [](const CancellingReport& r) {
                                   return r.statuses.back().rfind("Waiting for the device", 0) == 0;
                               }}),
    [](const testing::TestParamInfo<CancelCase>& p) { return std::string(p.param.name); });

}  // namespace
