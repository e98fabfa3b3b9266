/*
 * Runs the firmware's core on a simulated bench, with no hardware. Receive hands it bytes from the
 * line, and Tick advances the pulse clock and turns the outputs into a position and a log of pen
 * changes. Time passes only in Tick, so the order of Receive and Tick calls is a test's timing. A
 * typical test queues bytes, calls Finish until the device is still, then compares the log, the
 * number of answers and the device's own counters.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "DeviceProtocol.h"
#include "orv_device.h"

namespace {

constexpr int kHandshake = ORV_HANDSHAKE;
// A byte that came with a framing error.
constexpr int FramingError(int byte)
{
    // Bit 8 lies outside any real byte, so one list can mix good and bad bytes: 130 becomes 386,
    // which Receive feeds as 130 with the error flag set.
    return 0x100 | byte;
}

struct Settings {
    bool returnToStart = false;
    std::uint32_t releaseTicks = 0;
};

// The device on a bench: small ring and short times, STEP pulses counted
// with their DIR into a position, pen changes noted where they happen.
class Bench {
public:
    static constexpr std::uint16_t kIdle = 5;
    static constexpr std::uint16_t kSettle = 3;
    static constexpr std::uint16_t kGap = 4;

    explicit Bench(Settings settings = {}) : returns(settings.returnToStart)
    {
        // The ring's 16 bytes hold eight steps of two bytes; 12 and 6 are the marks where CTS
        // drops and returns. Many expected numbers below rest on these sizes.
        const orv_device_config config{ring.data(), static_cast<std::uint16_t>(ring.size()), 12, 6, kIdle, kSettle,
                                       kGap, settings.releaseTicks, settings.returnToStart};
        orv_device_init(&device, &config);
    }

    void Receive(std::initializer_list<int> bytes)
    {
        for (const int byte : bytes) {
            if (orv_device_receive(&device, static_cast<std::uint8_t>(byte & 0xFF), byte > 0xFF))
                ++answers;
            // Looked at after each byte, so that a short drop of CTS in the middle of a list is
            // not missed.
            ctsOffSeen |= !orv_device_ready(&device);
        }
    }

    void Step(int dx, int dy) { Receive({dx + ORV_STEP_OFFSET, dy + ORV_STEP_OFFSET}); }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            orv_output out{};
            orv_device_tick(&device, &out);
            ++ticks;
            // This must run before pen is updated below, or the change from down to up would not
            // be seen.
            if (out.pen != pen && !out.pen && liftTick < 0)
                liftTick = ticks;
            if (out.pulse != 0 && !out.pen && travelTick < 0)
                travelTick = ticks;
            // The log is written before this tick's pulse is added, so it names the point where
            // the pen stood when it changed.
            if (out.pen != pen) {
                log += std::string(out.pen ? "down" : "up") + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
                pen = out.pen;
            }
            if (out.pulse != 0) {
                // Here pen already holds this tick's state. Only a bench that returns to its start
                // may pulse with the pen up.
                EXPECT_TRUE(pen || returns) << "moved with the pen up, tick " << ticks;
                EXPECT_TRUE(out.enable) << "pulsed a switched-off driver, tick " << ticks;
                if (firstPulse < 0)
                    firstPulse = ticks;
            }
            enabled = out.enable;
            x += (out.pulse & ORV_PULSE_X) ? ((out.dir & ORV_PULSE_X) ? 1 : -1) : 0;
            y += (out.pulse & ORV_PULSE_Y) ? ((out.dir & ORV_PULSE_Y) ? 1 : -1) : 0;
        }
    }

    // Ticks until the pen is up, the ring is empty and the way back is
    // done, at most `limit`.
    void Finish(int limit = 2000)
    {
        // Reaching the limit raises no failure here; the caller's own checks have to show it.
        for (int i = 0; i < limit && Busy(); ++i)
            Tick();
    }

    // The protocol's state is left out, so Finish can return before the line is ready to take a
    // new picture.
    bool Busy() const
    {
        return pen || device.ring.count != 0 || orv_line_busy(&device.line) || device.back_x != 0
            || device.back_y != 0 || device.settle != 0;
    }

    bool Ready() const { return orv_device_ready(&device) != 0; }

    std::array<std::uint8_t, 16> ring{};
    orv_device device{};
    int answers = 0;
    int x = 0;
    int y = 0;
    int ticks = 0;
    // -1 means not yet. Tick raises ticks before storing it, so a real value is at least 1.
    int firstPulse = -1;
    // When the pen first went up, and first moved while up.
    int liftTick = -1;
    int travelTick = -1;
    std::uint8_t pen = 0;
    std::uint8_t enabled = 1;
    bool returns = false;
    bool ctsOffSeen = false;
    std::string log;
};

TEST(Device, DrawsThePictureWithThePenDownFromTheFirstStepToTheEnd)
{
    Bench bench;
    bench.Receive({kHandshake, kHandshake, kHandshake});
    EXPECT_EQ(bench.answers, 1);
    bench.Step(3, -2);
    bench.Step(-5, 4);
    bench.Tick();
    EXPECT_EQ(bench.log, "down@0,0 ");
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@-2,2 ");
    // Tick 1 lowers the pen and the first pulse comes kSettle = 3 ticks later, on tick 4.
    EXPECT_EQ(bench.firstPulse, 1 + Bench::kSettle) << "drew before the pen touched the paper";
    EXPECT_EQ(bench.device.protocol.state, ORV_WAITING);
    EXPECT_EQ(bench.device.lost, 0);
}

TEST(Device, PictureStartsWhereThePenIsAndEachNeedsItsHandshake)
{
    Bench bench;
    bench.Receive({kHandshake});
    bench.Step(4, 4);
    bench.Finish();
    bench.Step(10, 10);  // no handshake: not a step
    bench.Finish();
    bench.Receive({kHandshake, kHandshake});
    bench.Step(-1, 0);
    bench.Finish();
    EXPECT_EQ(bench.answers, 2);
    EXPECT_EQ(bench.log, "down@0,0 up@4,4 down@4,4 up@3,4 ");
}

TEST(Device, EndWaitsForTheStepsStillInTheRing)
{
    Bench bench;
    bench.Receive({kHandshake});
    // Eight bytes stay below the high mark of 12, so CTS stays on and the idle time can run out
    // while the pen still draws.
    for (int i = 0; i < 4; ++i)
        bench.Step(ORV_MAX_STEP, 0);
    // The line falls quiet long before the four steps are drawn.
    bench.Tick(Bench::kIdle * 4);
    EXPECT_EQ(bench.device.protocol.state, ORV_WAITING);
    EXPECT_EQ(bench.pen, 1);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@500,0 ");
}

TEST(Device, NextHandshakeAnsweredWhileThePreviousPictureIsStillDrawn)
{
    Bench bench;
    bench.Receive({kHandshake});
    bench.Step(ORV_MAX_STEP, 0);
    // Six ticks end the picture on the line, while only 3 of its 125 pulses are out.
    bench.Tick(Bench::kIdle + 1);
    bench.Receive({kHandshake});
    EXPECT_EQ(bench.answers, 2);
    bench.Step(0, 2);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@125,0 down@125,0 up@125,2 ");
}

TEST(Device, IdleIsCountedOnlyAfterTheFirstStepByte)
{
    Bench bench;
    bench.Receive({kHandshake});
    bench.Tick(Bench::kIdle * 10);
    EXPECT_EQ(bench.pen, 0) << "pen lowered without a step";
    // A slow program's first step still draws.
    bench.Step(2, 0);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@2,0 ");
}

TEST(Device, ProgramThatGaveUpAfterTheAnswerIsAnsweredTheNextTime)
{
    Bench bench;
    bench.Receive({kHandshake});
    bench.Tick(Bench::kIdle);
    // Five ticks have passed, more than the gap of 4, so the first of these two is answered; the
    // second follows with no tick between and is not.
    bench.Receive({kHandshake, kHandshake});
    EXPECT_EQ(bench.answers, 2);
    bench.Receive({kHandshake});
    EXPECT_EQ(bench.answers, 2) << "answered a late handshake byte";
}

TEST(Device, IdleIsNotCountedWhileCtsHoldsTheLine)
{
    Bench bench;
    bench.Receive({kHandshake});
    for (int i = 0; i < 6; ++i)
        bench.Step(ORV_MAX_STEP, 0);
    ASSERT_FALSE(bench.Ready());
    // Long beyond the idle time, yet CTS was off: the picture goes on.
    bench.Tick(1 + Bench::kSettle + 2 * ORV_MAX_STEP);
    // Pulses start on tick 4, so 254 ticks give 251 of them: two steps are drawn and the third is
    // begun, which leaves 6 bytes, the low mark.
    EXPECT_TRUE(bench.Ready());
    EXPECT_NE(bench.device.protocol.state, ORV_WAITING);
    bench.Step(0, 1);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@750,1 ");
}

TEST(Device, CtsDropsAtTheHighMarkAndReturnsAtTheLowMark)
{
    Bench bench;
    bench.Receive({kHandshake});
    std::vector<int> readyAfter;
    for (int i = 0; i < 6; ++i) {
        bench.Step(ORV_MAX_STEP, 0);
        readyAfter.push_back(bench.Ready());
    }
    // High mark 12 bytes: the sixth step drops it.
    EXPECT_EQ(readyAfter, (std::vector<int>{1, 1, 1, 1, 1, 0}));
    int ticks = 0;
    while (!bench.Ready() && ticks < 10000) {
        bench.Tick();
        ++ticks;
    }
    // Taken down to the low mark, 6 bytes: two steps drawn, the third begun on that tick.
    EXPECT_EQ(bench.device.ring.count, 6);
    EXPECT_EQ(bench.x, 2 * ORV_MAX_STEP + 1);
}

TEST(Device, HandshakeBytesNeverFillTheRingNorDropCts)
{
    Bench bench;
    // No tick passes in this loop, so the gap never runs out and only the first handshake is
    // answered.
    for (int i = 0; i < 100; ++i)
        bench.Receive({kHandshake});
    EXPECT_FALSE(bench.ctsOffSeen);
    EXPECT_EQ(bench.device.ring.count, 0);
    EXPECT_EQ(bench.answers, 1);
}

TEST(Device, StepsBeyondAFullRingAreCountedLost)
{
    Bench bench;
    bench.Receive({kHandshake});
    for (int i = 0; i < 10; ++i)
        bench.Step(1, 1);
    // The bench sends on although CTS is off. Ten steps need 20 bytes and 16 fit, so two steps are
    // lost; the count is in steps, not bytes.
    EXPECT_EQ(bench.device.lost, 2);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@8,8 ");
}

TEST(Device, EndComesOnceTheRingHasRoomForIt)
{
    Bench bench;
    bench.Receive({kHandshake});
    for (int i = 0; i < 8; ++i)
        bench.Step(0, -1);
    ASSERT_EQ(bench.device.ring.count, 16);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@0,-8 ");
}

// A line of bytes and ticks: 'H' a handshake byte, 's' a step (1, 0), 'x' a
// byte with a framing error, '.' a tick of the pulse clock.
struct AnswerCase {
    const char* name;
    const char* line;
    int answers;

    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ComeAsTheProgramNeedsThem)
{
    Bench bench;
    for (const char* c = GetParam().line; *c != 0; ++c) {
        switch (*c) {
        case 'H': bench.Receive({kHandshake}); break;
        case 's': bench.Step(1, 0); break;
        case 'x': bench.Receive({FramingError(130)}); break;
        default: bench.Tick(); break;
        }
    }
    EXPECT_EQ(bench.answers, GetParam().answers);
}

// The dots give the timing. In the first case the gap of 4 lets the handshakes at ticks 0, 4 and 8
// through, hence 3 answers. After an 'x', handshake bytes do not restart the idle count, so the
// one after five ticks is answered. Step bytes do restart it, so in the last case even six ticks
// bring no answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, Answers,
    testing::Values(
        // The program repeats faster than the gap: every other byte or so is answered.
        AnswerCase{"RepeatedNoSoonerThanTheGap", "H.H.H.H.H.H.H.H.H", 3},
        AnswerCase{"EachSlowRepeatAnswered", "H....H....H", 3},
        AnswerCase{"BackToBackBytesAnsweredOnce", "HHHHHHHH", 1},
        AnswerCase{"NoneOnceTheStepsCome", "H....s.H", 2},
        AnswerCase{"HandshakeAfterTheStepsAnsweredAtOnce", "HsH", 2},
        AnswerCase{"NoneWhileABrokenPictureIsDiscarded", "Hsx..H..H", 1},
        AnswerCase{"NextAfterTheDiscardIsIdle", "Hsx.....H", 2},
        // A program that handshakes all the while is answered once its handshakes alone filled the idle time.
        AnswerCase{"NextAfterHandshakesAloneFilledTheIdleTime", "HsxH.H.H.H.H.H", 2},
        AnswerCase{"StepBytesKeepTheDiscardGoing", "HsxH.s.H.s.H.s.H", 1}),
    [](const testing::TestParamInfo<AnswerCase>& c) { return std::string(c.param.name); });

TEST(Device, LineErrorInAPictureLiftsThePenAtOnceAndDropsWhatIsQueued)
{
    Bench bench;
    bench.Receive({kHandshake});
    // Enough to hold the line, so that the quiet is no idle end.
    for (int i = 0; i < 6; ++i)
        bench.Step(10, 0);
    ASSERT_FALSE(bench.Ready());
    // Seven ticks: the pulses come on ticks 4 to 7, which puts x at 4, inside the first step.
    bench.Tick(Bench::kSettle + 4);
    ASSERT_EQ(bench.x, 4);
    bench.Receive({FramingError(130)});
    bench.Tick();
    EXPECT_EQ(bench.pen, 0);
    EXPECT_EQ(bench.device.ring.count, 0);
    EXPECT_TRUE(bench.Ready());
    // The rest of the picture, and a handshake in it, are not taken.
    bench.Step(5, 5);
    bench.Receive({kHandshake});
    bench.Finish();
    EXPECT_EQ(bench.x, 4);
    EXPECT_EQ(bench.answers, 1);
    // The discard ends only after kIdle quiet ticks; a handshake before that would get no answer.
    bench.Tick(Bench::kIdle);
    bench.Receive({kHandshake});
    bench.Step(0, 3);
    bench.Finish();
    EXPECT_EQ(bench.answers, 2);
    EXPECT_EQ(bench.log, "down@0,0 up@4,0 down@4,0 up@4,3 ");
    EXPECT_EQ(bench.device.broken, 1);
}

TEST(Device, LineErrorInTheNextPictureLeavesTheOneBeforeWhole)
{
    Bench bench;
    bench.Receive({kHandshake});
    bench.Step(50, 0);
    bench.Step(50, 0);
    // This closes the first picture while all its steps are still queued. The error below may drop
    // only what came after it, so the pen never goes down for the second picture.
    bench.Receive({kHandshake});
    bench.Step(0, 7);
    bench.Receive({FramingError(0)});
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@100,0 ");
    EXPECT_EQ(bench.device.broken, 1);
}

TEST(Device, LineErrorAfterAHandshakeThatFoundTheRingFullKeepsTheLastPicture)
{
    Bench bench;
    bench.Receive({kHandshake});
    for (int i = 0; i < 8; ++i)
        bench.Step(0, 1);
    ASSERT_EQ(bench.device.ring.count, 16) << "the ring is not full";
    // The handshake finds no free byte in the ring, yet the error after it belongs to the new
    // picture, so the eight queued steps must still be drawn.
    bench.Receive({kHandshake, FramingError(0)});
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@0,8 ");
}

enum class Ending { Idle, Handshake, LineError };

struct ReturnCase {
    const char* name;
    Ending ending;
    std::string log;

    friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }
};

class ReturnToStart : public testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnToStart, NextPictureStartsWhereTheLastOneBegan)
{
    Bench bench({.returnToStart = true});
    bench.Receive({kHandshake});
    bench.Step(100, -30);
    bench.Step(60, 125);
    // With these the ring reaches 12 bytes, the high mark. The steps add up to x = 100 + 60 - 80 =
    // 80 and y = -30 + 125 + 20 = 115, where a whole picture lifts the pen.
    for (int i = 0; i < 4; ++i)
        bench.Step(-20, 5);
    ASSERT_FALSE(bench.Ready()) << "the quiet while the steps are drawn would end the picture";
    switch (GetParam().ending) {
    case Ending::Idle:
        bench.Finish();
        bench.Receive({kHandshake});
        break;
    case Ending::Handshake:
        // Nothing is drawn yet, so the next picture queues behind this one and the way back has to
        // come between the two.
        bench.Receive({kHandshake});
        break;
    case Ending::LineError:
        // Four pulses of the step (100, -30) reach 4,-1, and the way back must start from there,
        // not from the end the picture would have had.
        bench.Tick(Bench::kSettle + 4);
        bench.Receive({FramingError(0)});
        bench.Finish();
        bench.Tick(Bench::kIdle);
        bench.Receive({kHandshake});
        break;
    }
    bench.Step(1, 1);
    bench.Finish();
    EXPECT_EQ(bench.answers, 2);
    EXPECT_EQ(bench.log, GetParam().log);
    // The second picture goes back too, from 1,1 to the same start.
    EXPECT_EQ(bench.x, 0);
    EXPECT_EQ(bench.y, 0);
    // Both ticks keep their first occurrence, so this compares the first picture's lift with the
    // start of its way back.
    EXPECT_GE(bench.travelTick, bench.liftTick + Bench::kSettle) << "moved before the pen had left the paper";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReturnToStart,
    testing::Values(ReturnCase{"AfterAnIdleLine", Ending::Idle, "down@0,0 up@80,115 down@0,0 up@1,1 "},
                    ReturnCase{"AfterTheNextHandshake", Ending::Handshake, "down@0,0 up@80,115 down@0,0 up@1,1 "},
                    ReturnCase{"AfterALineError", Ending::LineError, "down@0,0 up@4,-1 down@0,0 up@1,1 "}),
    [](const testing::TestParamInfo<ReturnCase>& c) { return std::string(c.param.name); });

TEST(Device, DriversSwitchOffAfterTheStillTimeAndOnBeforeTheNextStep)
{
    Bench bench({.releaseTicks = 10});
    bench.Receive({kHandshake});
    bench.Step(2, 0);
    bench.Finish();
    int still = 0;
    while (bench.enabled && still < 100) {
        bench.Tick();
        ++still;
    }
    // The drivers stay on for the ten release ticks after Finish, and the eleventh is the first
    // tick without them.
    EXPECT_EQ(still, 11);
    bench.Receive({kHandshake});
    bench.Step(0, 2);
    // Tick fails on any pulse with the drivers off, so this run also proves they are on again in
    // time.
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@2,0 down@2,0 up@2,2 ");
}

TEST(Device, DriversStayOnWithoutAStillTime)
{
    Bench bench;
    bench.Receive({kHandshake});
    bench.Step(2, 0);
    bench.Finish();
    // releaseTicks is 0 here, which has to mean never, not at once.
    bench.Tick(100000);
    EXPECT_TRUE(bench.enabled);
}

}  // namespace
