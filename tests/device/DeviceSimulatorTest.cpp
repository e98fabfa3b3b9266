/*
 * Runs DeviceSimulator inside the test process and plays the program at the other end of its
 * pseudo-terminal through a ProgramSide. The usual course is to set the options, start the device,
 * open its SlavePath, send a handshake byte, await the answer and send step bytes. Step bytes come
 * in x, y pairs, each holding its delta plus 125, so 130, 120 moves the pen by 5,-5. The device
 * reads while the test runs, so a test waits with WaitForTransfers or Eventually before it
 * compares what the device has recorded.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DeviceProtocol.h"
#include "DeviceSimulator.h"
#include "Eventually.h"
#include "FastDevice.h"
#include "ProgramSide.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Mode = DeviceSimulator::Mode;
using Step = DeviceSimulator::Step;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t H = kHandshakeValue;

// A short quiet ends a transfer, so that each test sees its own.
DeviceSimulator::Options Fast(Mode mode = Mode::Normal)
{
    // The 50 ms is the quiet that ends a transfer; bytes sent after a longer pause fall into the
    // next one.
    return FastDevice(mode, 50ms);
}

TEST(DeviceFirmware, AnswersOnceThenFollowsStepsSkippingLateHandshakeBytes)
{
    DeviceSimulator::Options options = Fast();
    options.start = {100, 200};
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.IsOpen());

    // Step bytes before the handshake are no handshake; three handshake
    // bytes in a row get one answer, the other two arrive late.
    ASSERT_TRUE(line.Send({125, 0, 250, H, H, H}));
    EXPECT_EQ(line.Receive(2000ms), H);
    // A part of -125 is the byte 0 and must not end the stream.
    ASSERT_TRUE(line.Send({H, 0, 250, 250, 0, 130, 125}));
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    // The transfer is over, so a second answer would be waiting here by now.
    EXPECT_TRUE(line.Drain().empty()) << "answered more than once";

    const DeviceSimulator::Transfer got = device.Finished().at(0);
    // Three from the first write and one from the second. The 125, 0 and 250 before them are
    // neither counted here nor kept in afterAnswer.
    EXPECT_EQ(got.handshakeBytes, 4u);
    EXPECT_TRUE(got.answered);
    // afterAnswer holds the raw bytes, late handshake bytes included; steps is what remains once
    // the leading ones are skipped.
    EXPECT_EQ(got.afterAnswer, (Bytes{H, H, H, 0, 250, 250, 0, 130, 125}));
    EXPECT_EQ(got.steps, (std::vector<Step>{{-125, 125}, {125, -125}, {5, 0}}));
    // From 100,200 the step -125,125 leads to -25,325, the next one back to 100,200, and 5,0 to
    // 105,200.
    EXPECT_EQ(got.points, (std::vector<Point>{{100, 200}, {-25, 325}, {100, 200}, {105, 200}}));
    // Steps and Drawn still show the last transfer after it has finished.
    EXPECT_EQ(device.Steps(), got.steps);
    EXPECT_EQ(device.Drawn(), got.points);
    EXPECT_FALSE(device.TransferInProgress());
}

TEST(DeviceFirmware, EachTransferNeedsItsHandshakeAndStartsAtTheStartPoint)
{
    DeviceSimulator::Options options = Fast();
    options.start = {7, 7};
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H);
    ASSERT_TRUE(line.Send({135, 135}));
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));

    // Step bytes on a quiet line are not a handshake, nor steps.
    ASSERT_TRUE(line.Send({130, 130}));
    ASSERT_TRUE(device.WaitForTransfers(2, 3000ms));
    EXPECT_TRUE(line.Drain().empty());
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H);
    ASSERT_TRUE(line.Send({126, 124}));
    ASSERT_TRUE(device.WaitForTransfers(3, 3000ms));

    const std::vector<DeviceSimulator::Transfer> finished = device.Finished();
    // Bytes without a handshake still make up a transfer of their own, but one without answer or
    // steps.
    EXPECT_FALSE(finished.at(1).answered);
    EXPECT_TRUE(finished.at(1).steps.empty());
    EXPECT_EQ(finished.at(2).steps, (std::vector<Step>{{1, -1}}));
    // The first transfer drew to 17,17, yet this one starts at 7,7 again; 126, 124 is the step
    // 1,-1.
    EXPECT_EQ(finished.at(2).points, (std::vector<Point>{{7, 7}, {8, 6}}));
    EXPECT_EQ(finished.at(2).handshakeBytes, 1u);
}

// The first picture goes from 7,7 by 10,10. secondStart is where the pen then rests, 7,7 or 17,17,
// and also where the second picture must begin.
struct ResendCase {
    const char* name;
    bool returnToStart;
    Point secondStart;

    friend void PrintTo(const ResendCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceResend : public testing::TestWithParam<ResendCase> {};

TEST_P(DeviceResend, HandshakeAfterTheStepsEndsThePictureAndIsAnsweredAtOnce)
{
    // An idle time far beyond the test: only the handshake can end the first picture.
    DeviceSimulator::Options options = FastDevice(Mode::Normal, 60s);
    options.start = {7, 7};
    options.returnToStart = GetParam().returnToStart;
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H);
    ASSERT_TRUE(line.Send({135, 135, H}));
    ASSERT_EQ(line.Receive(2000ms), H) << "the second handshake was not answered";
    ASSERT_TRUE(device.WaitForTransfers(1, 2000ms));
    ASSERT_TRUE(line.Send({H, 120, 130}));
    // The first picture had one step too, so this wait tells something only because the second has
    // begun, as its answer showed. With 60 s of idle time the second does not finish here, hence
    // Latest below instead of Finished.
    ASSERT_TRUE(Eventually([&] { return device.Steps().size() == 1; }));
    EXPECT_TRUE(line.Drain().empty()) << "a late handshake byte was answered";

    const DeviceSimulator::Transfer first = device.Finished().at(0);
    EXPECT_EQ(first.steps, (std::vector<Step>{{10, 10}}));
    EXPECT_EQ(first.rest, GetParam().secondStart);
    const DeviceSimulator::Transfer second = device.Latest();
    // The handshake byte that ended the first picture belongs to the second, and the late one is
    // added to it.
    EXPECT_EQ(second.handshakeBytes, 2u);
    // 120, 130 is the step -5,5: from 7,7 to 2,12, or from 17,17 to 12,22.
    EXPECT_EQ(second.points, (std::vector<Point>{GetParam().secondStart, {GetParam().secondStart.x - 5, GetParam().secondStart.y + 5}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceResend,
                         testing::Values(ResendCase{"BackAtTheStart", true, {7, 7}},
                                         ResendCase{"WhereTheLastEnded", false, {17, 17}}),
                         [](const testing::TestParamInfo<ResendCase>& c) { return std::string(c.param.name); });

// What a device in this mode sends back, and the steps it takes, for the bytes H, H, 130, 120.
struct ModeCase {
    const char* name;
    Mode mode;
    Bytes replies;
    std::vector<Step> steps;

    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceModes : public testing::TestWithParam<ModeCase> {};

TEST_P(DeviceModes, AnswerAndTakeStepsAsTheirFirmwareWould)
{
    const ModeCase& c = GetParam();
    DeviceSimulator device(Fast(c.mode));
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H, H, 130, 120}));
    // Once the transfer is over, the device has sent all it ever will.
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    EXPECT_EQ(line.Drain(), c.replies);
    const DeviceSimulator::Transfer got = device.Latest();
    EXPECT_EQ(got.handshakeBytes, 2u);
    EXPECT_EQ(got.steps, c.steps);
    // answered does not mean that something was sent: Zeros replies four times and stays
    // unanswered, while Wrong counts as answered and goes on to the steps.
    EXPECT_EQ(got.answered, !c.steps.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceModes,
    testing::Values(ModeCase{"Normal", Mode::Normal, {H}, {{5, -5}}},
                    ModeCase{"SilentNeverAnswers", Mode::Silent, {}, {}},
                    ModeCase{"ZerosAnswersEveryByteWithZero", Mode::Zeros, {0, 0, 0, 0}, {}},
                    ModeCase{"WrongAnswersAnotherByteAndStillTakesSteps", Mode::Wrong,
                             {DeviceSimulator::kWrongAnswer}, {{5, -5}}}),
    [](const testing::TestParamInfo<ModeCase>& c) { return std::string(c.param.name); });

TEST(DeviceModes, WrongAnswerIsNeitherZeroNorTheHandshake)
{
    // Were it equal to either value, the Wrong mode could not be told from Zeros or Normal by its
    // reply.
    EXPECT_NE(DeviceSimulator::kWrongAnswer, 0);
    EXPECT_NE(DeviceSimulator::kWrongAnswer, kHandshakeValue);
}

TEST(DeviceLine, IsRawForAProgramThatDoesNotSetIt)
{
    DeviceSimulator device(Fast());
    device.Start();
    // With false, ProgramSide leaves the terminal's settings as the device made them.
    ProgramSide line(device.SlavePath(), false);
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H) << "answer held back for a newline";
    // Under a terminal's usual output settings the newline would reach the device as a carriage
    // return and a newline, three bytes in place of two.
    ASSERT_TRUE(line.Send({'\n', '\r'}));
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    EXPECT_EQ(device.AfterAnswer(), (Bytes{'\n', '\r'})) << "translated, or the answer echoed";
    // With echo on, the terminal would hand the answer back to the device, which would count it as
    // a second handshake byte.
    EXPECT_EQ(device.HandshakeBytes(), 1u);
}

class DeviceStall : public testing::TestWithParam<std::size_t> {};

TEST_P(DeviceStall, ReadsThatManyBytesAfterItsAnswerThenBlocksTheWriter)
{
    const std::size_t after = GetParam();
    DeviceSimulator::Options options = Fast(Mode::Stall);
    options.stallAfter = after;
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H);
    // With 0 the device reads nothing after its answer, so there is nothing to send or wait for.
    if (after > 0) {
        // Six bytes more than the device will take: for 4, ten are sent, four are read, and these
        // make two steps of 1,1.
        ASSERT_TRUE(line.Send(Bytes(after + 6, 126)));
        ASSERT_TRUE(Eventually([&] { return device.AfterAnswer().size() >= after; }));
    }
    // At most six bytes lie unread, far too few to fill a terminal's buffer, so it is the device
    // that holds the writer.
    EXPECT_FALSE(line.Writable(200ms));
    EXPECT_EQ(line.WriteError(), EAGAIN);
    EXPECT_EQ(device.AfterAnswer().size(), after) << "read on after stalling";

    const Clock::time_point before = Clock::now();
    // Stop has to return although the transfer is stuck, and must still file it with the steps
    // read so far.
    device.Stop();
    EXPECT_LT(Clock::now() - before, 2s);
    ASSERT_EQ(device.TransfersFinished(), 1u);
    EXPECT_EQ(device.Finished().at(0).steps.size(), after / 2);
}

// 0 stalls right at the answer, 4 after two whole pairs.
INSTANTIATE_TEST_SUITE_P(Counts, DeviceStall, testing::Values(0, 4));

// The hold outlasts the idle time: a device holding the line has not ended the transfer.
TEST(DeviceHold, HoldsTheProgramsOutputAfterItsAnswerThenTakesWhatFollows)
{
    DeviceSimulator::Options options = Fast();
    options.idle = 100ms;
    options.holdAfterAnswer = 400ms;
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H);
    const Clock::time_point answered = Clock::now();
    EXPECT_FALSE(line.Writable(200ms));
    EXPECT_TRUE(line.Writable(2000ms));
    // The clock was read only when the answer had arrived, a little after the device sent it, so
    // the bound lies 50 ms under the hold.
    EXPECT_GE(Clock::now() - answered, 350ms);
    ASSERT_TRUE(line.Send({126, 127}));
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    EXPECT_EQ(device.Finished().at(0).steps, (std::vector<DeviceSimulator::Step>{{1, 2}}));
}

TEST(DeviceUnplug, AnswersThenTheProgramGetsEio)
{
    DeviceSimulator device(Fast(Mode::Unplug));
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    EXPECT_EQ(line.Receive(3000ms), H);
    // A write to a terminal fails with EIO once the device's end is closed. That comes after the
    // answer, so it has to be waited for.
    EXPECT_TRUE(Eventually([&] { return line.WriteError() == EIO; }));
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    EXPECT_TRUE(device.Unplugged());
    EXPECT_TRUE(device.Finished().at(0).answered);
    EXPECT_TRUE(device.Finished().at(0).afterAnswer.empty());
}

TEST(DeviceTiming, AnswerDelayHoldsTheAnswerBack)
{
    DeviceSimulator::Options options = Fast();
    options.answerDelay = 150ms;
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    // Read before the send, so the time measured cannot be shorter than the delay and the bound
    // needs no slack.
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(3000ms), H);
    EXPECT_GE(Clock::now() - sent, 150ms);
}

TEST(DeviceTiming, ReadsAtThePaceOfTheLineAndKeepsWhatCameBeforeTheProgramClosed)
{
    DeviceSimulator::Options options = Fast();
    options.pace = kLineBytePace;
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    ASSERT_EQ(line.Receive(2000ms), H);

    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(line.Send(Bytes(100, 127)));
    // At about 1.04 ms a byte most of the 100 bytes are still unread at this point; the device
    // must fetch them from the closed line.
    line.Close();
    ASSERT_TRUE(Eventually([&] { return device.AfterAnswer().size() == 100; }, 5000ms));
    EXPECT_GE(Clock::now() - sent, 90ms);
    ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    EXPECT_EQ(device.Finished().at(0).steps.size(), 50u);
    EXPECT_TRUE(device.LineClosed());
}

TEST(DeviceTiming, APauseBetweenProgramsEarnsNoBurst)
{
    DeviceSimulator::Options options = Fast();
    options.pace = kLineBytePace;
    DeviceSimulator device(options);
    device.Start();
    {
        ProgramSide first(device.SlavePath());
        ASSERT_TRUE(first.Send({H}));
        ASSERT_EQ(first.Receive(2000ms), H);
        ASSERT_TRUE(first.Send(Bytes(10, 127)));
        // Let the first transfer end here, so that the next handshake opens a new one.
        ASSERT_TRUE(device.WaitForTransfers(1, 3000ms));
    }
    // At about 1.04 ms a byte 300 ms is worth some 288 bytes. A device that saved up this time
    // would read the whole second picture at once.
    std::this_thread::sleep_for(300ms);

    // Written at once, before the device has seen the line open again.
    ProgramSide second(device.SlavePath());
    // One handshake byte and 100 step bytes. The first transfer had only 10 after its answer, so a
    // count of 100 below must come from this one.
    Bytes picture(101, 127);
    picture[0] = H;
    const Clock::time_point sent = Clock::now();
    ASSERT_TRUE(second.Send(picture));
    ASSERT_TRUE(Eventually([&] { return device.AfterAnswer().size() == 100; }, 5000ms));
    // 100 bytes take 104 ms of line; the device may look at a closed line
    // only now and then, which lets a little of that go early, never more.
    EXPECT_GE(Clock::now() - sent, 75ms) << "the pause was made up for in a burst";
}

TEST(DeviceLine, NoticesWhenTheProgramClosesAndOpensItAgain)
{
    DeviceSimulator device(Fast());
    device.Start();
    EXPECT_FALSE(device.LineClosed()) << "before any program";
    {
        ProgramSide line(device.SlavePath());
        // 130 is no handshake, so no answer is under way when the block closes the line.
        ASSERT_TRUE(line.Send({130}));
    }
    EXPECT_TRUE(Eventually([&] { return device.LineClosed(); }));
    ProgramSide again(device.SlavePath());
    ASSERT_TRUE(again.Send({H}));
    EXPECT_EQ(again.Receive(2000ms), H);
    // The closed state must not stick: it clears once the line is open again.
    EXPECT_TRUE(Eventually([&] { return !device.LineClosed(); }));
}

TEST(DeviceLifecycle, StopEndsATransferInProgressAndNeverHangs)
{
    DeviceSimulator::Options options = Fast();
    options.answerDelay = 60s;
    options.idle = 60s;
    DeviceSimulator device(options);
    device.Start();
    ProgramSide line(device.SlavePath());
    ASSERT_TRUE(line.Send({H}));
    // The handshake is counted when it is read, long before its answer is due, so Stop falls into
    // the 60 s delay.
    ASSERT_TRUE(Eventually([&] { return device.HandshakeBytes() == 1; }));

    const Clock::time_point before = Clock::now();
    device.Stop();
    EXPECT_LT(Clock::now() - before, 2s);
    // The interrupted transfer counts as finished, though its answer was never sent.
    EXPECT_EQ(device.TransfersFinished(), 1u);
    EXPECT_FALSE(device.TransferInProgress());
    EXPECT_TRUE(line.Drain().empty());
    // A second Stop must return as well.
    device.Stop();
}

TEST(DeviceLifecycle, StartOnceStopOnceOrNotAtAll)
{
    {
        // The path is there before Start, and leaving the block destroys a device that never ran.
        DeviceSimulator unstarted;
        EXPECT_EQ(unstarted.SlavePath().rfind("/dev/pts/", 0), 0u) << unstarted.SlavePath();
    }
    DeviceSimulator device(Fast());
    device.Start();
    device.Start();
    device.Stop();
    device.Start();
    // The extra Start calls must leave no trace: no transfer is counted, the drawing is only the
    // default start point, and a wait runs out with false.
    EXPECT_EQ(device.TransfersFinished(), 0u);
    EXPECT_EQ(device.Drawn(), (std::vector<Point>{{0, 0}}));
    EXPECT_FALSE(device.WaitForTransfers(1, 10ms));
}

TEST(DeviceLifecycle, TwoSimulatorsHaveTheirOwnLines)
{
    DeviceSimulator first(Fast());
    // The modes differ so that the answer tells which device gave it: the first would have sent H.
    DeviceSimulator second(Fast(Mode::Wrong));
    first.Start();
    second.Start();
    EXPECT_NE(first.SlavePath(), second.SlavePath());
    ProgramSide toSecond(second.SlavePath());
    ASSERT_TRUE(toSecond.Send({H}));
    EXPECT_EQ(toSecond.Receive(2000ms), DeviceSimulator::kWrongAnswer);
    EXPECT_EQ(first.HandshakeBytes(), 0u);
}

}  // namespace
