#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "DeviceProtocol.h"
#include "orv_device.h"

namespace {

constexpr std::uint8_t H = ORV_HANDSHAKE;

// The device on a bench: small ring and short times, STEP pulses counted
// with their DIR into a position, pen changes noted where they happen.
class Bench {
public:
    static constexpr std::uint16_t kIdle = 5;
    static constexpr std::uint16_t kSettle = 3;

    Bench()
    {
        const orv_device_config config{ring.data(), static_cast<std::uint16_t>(ring.size()), 12, 6, kIdle, kSettle};
        orv_device_init(&device, &config);
    }

    void Receive(std::initializer_list<int> bytes)
    {
        for (const int byte : bytes) {
            if (orv_device_receive(&device, static_cast<std::uint8_t>(byte), 0))
                ++answers;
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
            if (out.pen != pen) {
                log += std::string(out.pen ? "down" : "up") + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
                pen = out.pen;
            }
            if (out.pulse != 0) {
                EXPECT_TRUE(pen) << "moved with the pen up, tick " << ticks;
                if (firstPulse < 0)
                    firstPulse = ticks;
            }
            x += (out.pulse & ORV_PULSE_X) ? ((out.dir & ORV_PULSE_X) ? 1 : -1) : 0;
            y += (out.pulse & ORV_PULSE_Y) ? ((out.dir & ORV_PULSE_Y) ? 1 : -1) : 0;
        }
    }

    // Ticks until the pen is up and the ring is empty, at most `limit`.
    void Finish(int limit = 2000)
    {
        for (int i = 0; i < limit && (pen || device.ring.count != 0); ++i)
            Tick();
    }

    bool Ready() const { return orv_device_ready(&device) != 0; }

    std::array<std::uint8_t, 16> ring{};
    orv_device device{};
    int answers = 0;
    int x = 0;
    int y = 0;
    int ticks = 0;
    int firstPulse = -1;
    std::uint8_t pen = 0;
    bool ctsOffSeen = false;
    std::string log;
};

TEST(Device, DrawsThePictureWithThePenDownFromTheFirstStepToTheEnd)
{
    Bench bench;
    bench.Receive({H, H, H});
    EXPECT_EQ(bench.answers, 1);
    bench.Step(3, -2);
    bench.Step(-5, 4);
    bench.Tick();
    EXPECT_EQ(bench.log, "down@0,0 ");
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@-2,2 ");
    EXPECT_EQ(bench.firstPulse, 1 + Bench::kSettle) << "drew before the pen touched the paper";
    EXPECT_EQ(bench.device.protocol.state, ORV_WAITING);
    EXPECT_EQ(bench.device.lost, 0);
}

TEST(Device, PictureStartsWhereThePenIsAndEachNeedsItsHandshake)
{
    Bench bench;
    bench.Receive({H});
    bench.Step(4, 4);
    bench.Finish();
    bench.Step(10, 10);  // no handshake: not a step
    bench.Finish();
    bench.Receive({H, H});
    bench.Step(-1, 0);
    bench.Finish();
    EXPECT_EQ(bench.answers, 2);
    EXPECT_EQ(bench.log, "down@0,0 up@4,4 down@4,4 up@3,4 ");
}

TEST(Device, EndWaitsForTheStepsStillInTheRing)
{
    Bench bench;
    bench.Receive({H});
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
    bench.Receive({H});
    bench.Step(ORV_MAX_STEP, 0);
    bench.Tick(Bench::kIdle + 1);
    bench.Receive({H});
    EXPECT_EQ(bench.answers, 2);
    bench.Step(0, 2);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@125,0 down@125,0 up@125,2 ");
}

TEST(Device, IdleIsCountedOnlyAfterTheFirstStepByte)
{
    Bench bench;
    bench.Receive({H});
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
    bench.Receive({H});
    bench.Tick(Bench::kIdle);
    bench.Receive({H, H});
    EXPECT_EQ(bench.answers, 2);
    bench.Receive({H});
    EXPECT_EQ(bench.answers, 2) << "answered a late handshake byte";
}

TEST(Device, IdleIsNotCountedWhileCtsHoldsTheLine)
{
    Bench bench;
    bench.Receive({H});
    for (int i = 0; i < 6; ++i)
        bench.Step(ORV_MAX_STEP, 0);
    ASSERT_FALSE(bench.Ready());
    // Long beyond the idle time, yet CTS was off: the picture goes on.
    bench.Tick(1 + Bench::kSettle + 2 * ORV_MAX_STEP);
    EXPECT_TRUE(bench.Ready());
    EXPECT_NE(bench.device.protocol.state, ORV_WAITING);
    bench.Step(0, 1);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@750,1 ");
}

TEST(Device, CtsDropsAtTheHighMarkAndReturnsAtTheLowMark)
{
    Bench bench;
    bench.Receive({H});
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
    for (int i = 0; i < 100; ++i)
        bench.Receive({H});
    EXPECT_FALSE(bench.ctsOffSeen);
    EXPECT_EQ(bench.device.ring.count, 0);
    EXPECT_EQ(bench.answers, 1);
}

TEST(Device, StepsBeyondAFullRingAreCountedLost)
{
    Bench bench;
    bench.Receive({H});
    for (int i = 0; i < 10; ++i)
        bench.Step(1, 1);
    EXPECT_EQ(bench.device.lost, 2);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@8,8 ");
}

TEST(Device, EndComesOnceTheRingHasRoomForIt)
{
    Bench bench;
    bench.Receive({H});
    for (int i = 0; i < 8; ++i)
        bench.Step(0, -1);
    ASSERT_EQ(bench.device.ring.count, 16);
    bench.Finish();
    EXPECT_EQ(bench.log, "down@0,0 up@0,-8 ");
}

}  // namespace
