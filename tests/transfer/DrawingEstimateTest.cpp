#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "Config.h"
#include "DeviceProtocol.h"
#include "DrawingClock.h"
#include "DrawingEstimate.h"

namespace {

DeviceStream StreamOf(const std::vector<std::pair<int, int>>& steps)
{
    DeviceStream stream;
    for (const auto& [dx, dy] : steps) {
        stream.bytes.push_back(static_cast<std::uint8_t>(dx + kStepOffset));
        stream.bytes.push_back(static_cast<std::uint8_t>(dy + kStepOffset));
    }
    stream.steps = steps.size();
    stream.bytes.insert(stream.bytes.end(), {0, 0});
    return stream;
}

std::vector<std::pair<int, int>> Repeated(std::pair<int, int> step, int times)
{
    return std::vector<std::pair<int, int>>(static_cast<std::size_t>(times), step);
}

// One step byte on the line, and the bytes of the first step.
constexpr double kByte = 10.0 / 9600;
constexpr double kFirst = 2 * kByte;

struct EstimateCase {
    const char* name;
    std::vector<std::pair<int, int>> steps;
    int penSpeed;
    bool returnToStart;
    double seconds;  // worked out by hand from the firmware's rule
};

void PrintTo(const EstimateCase& c, std::ostream* out)
{
    *out << c.name;
}

class Estimate : public testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, EndsAtTheLastPulseOfTheFirmwaresMotion)
{
    const EstimateCase& c = GetParam();
    const DrawingEstimate estimate(StreamOf(c.steps), {c.penSpeed, c.returnToStart});
    EXPECT_NEAR(estimate.Total(), c.seconds, 1e-6);
}

// At 400 pulses a second a tick is 2.5 ms and the pen settles 40 ticks.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Estimate,
    testing::Values(
        EstimateCase{"Empty", {}, 400, true, 0},
        EstimateCase{"ShortStepSettlesFirst", {{3, 4}}, 400, false, kFirst + 0.100 + 3 * 0.0025},
        EstimateCase{"LongStepAlongItsLongerAxis", {{125, -30}}, 400, false, kFirst + 0.100 + 124 * 0.0025},
        EstimateCase{"StillStepTakesATick", {{0, 0}}, 400, false, kFirst + 0.100},
        EstimateCase{"MotionBound", Repeated({10, -7}, 100), 400, false, kFirst + 0.100 + (100 * 10 - 1) * 0.0025},
        // 20000 a second draws a step in 50 us: the pen waits for each pair of bytes.
        EstimateCase{"LineBound", Repeated({1, 1}, 100), 20000, false, 100 * 2 * kByte},
        EstimateCase{"FasterPen", Repeated({10, 0}, 100), 1600, false, kFirst + 0.100 + (100 * 10 - 1) / 1600.0},
        // Quiet for 500 ms after the step, then the pen lifts (40 ticks) and goes back 100 units.
        EstimateCase{"ReturnAfterTheLineFallsQuiet", {{100, 0}}, 400, true, kFirst + 0.500 + 0.100 + 99 * 0.0025},
        // Drawing outlasts the quiet time: the way back follows the last step.
        EstimateCase{"ReturnAfterALongDrawing", Repeated({0, 125}, 4), 400, true,
            kFirst + 0.100 + 500 * 0.0025 + 0.100 + 499 * 0.0025},
        EstimateCase{"NoWayBackWhenThePictureEndsAtItsStart", {{50, 0}, {-50, 0}}, 400, true,
            kFirst + 0.100 + 99 * 0.0025}),
    [](const testing::TestParamInfo<EstimateCase>& c) { return std::string(c.param.name); });

TEST(Estimate, HoldsOfAPictureLongerThanTheRingCostNothingAndTheTailIsWhatTheRingStillHolds)
{
    // 999 steps of 90 units: 225 ms a step against 2 ms on the line.
    const DrawingEstimate estimate(StreamOf(Repeated({90, 1}, 999)), {400, false});
    EXPECT_NEAR(estimate.Total(), kFirst + 0.100 + (999 * 90 - 1) * 0.0025, 1e-6);
    EXPECT_NEAR(estimate.LastArrival(), 999 * 2 * kByte, 1e-9);
    EXPECT_NEAR(estimate.Tail(), estimate.Total() - estimate.LastArrival(), 1e-9);
}

TEST(Estimate, KnowsTheFirmwaresOwnSettings)
{
    EXPECT_EQ(DrawingEstimate::kPenSettleMs, ORV_PEN_SETTLE_MS);
    EXPECT_EQ(DrawingEstimate::kIdleMs, ORV_IDLE_MS);
    EXPECT_EQ(DeviceMotion{}.penSpeed, ORV_MAX_PULSE_RATE);
    EXPECT_EQ(DeviceMotion{}.returnToStart, ORV_RETURN_TO_START == 1);
}

TEST(Estimate, DrawnPathFollowsThePenThroughItsSteps)
{
    const DrawingEstimate estimate(StreamOf({{100, 0}, {0, 40}}), {400, false});
    const Point start{10, 20};
    const double first = kFirst + 0.100;
    EXPECT_TRUE(estimate.DrawnPath(start, first - 0.01).empty()) << "the pen is still settling";
    EXPECT_EQ(estimate.DrawnPath(start, first + 50 * 0.0025), (std::vector<Point>{{10, 20}, {60, 20}}));
    EXPECT_EQ(estimate.DrawnPath(start, first + 120 * 0.0025), (std::vector<Point>{{10, 20}, {110, 20}, {110, 40}}));
    EXPECT_EQ(estimate.DrawnPath(start, 1e6), (std::vector<Point>{{10, 20}, {110, 20}, {110, 60}}));
}

TEST(Estimate, IsSaidAboutAsPeopleRoundTimes)
{
    const std::vector<std::pair<double, const char*>> cases{
        {0.2, "about 1 s"}, {12.4, "about 12 s"}, {59.4, "about 59 s"}, {59.6, "about 1 min"},
        {270, "about 4 min 30 s"}, {274, "about 4 min 30 s"}, {276, "about 4 min 40 s"}, {3599, "about 1 h"},
        {3900, "about 1 h 5 min"}, {7200, "about 2 h"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(AboutText(seconds), text) << seconds;
}

using Clock = DrawingClock::Clock;
using namespace std::chrono_literals;

// 100 steps of 10 units: the line brings them in 0.21 s, the pen draws them in 2.6 s.
DrawingClock ClockOfAPicture()
{
    return DrawingClock(DrawingEstimate(StreamOf(Repeated({10, 0}, 100)), {400, false}));
}

TEST(DrawingClock, CountsFromTheFirstStepByteOnTheLine)
{
    DrawingClock clock = ClockOfAPicture();
    const double total = clock.Estimate().Total();
    const Clock::time_point start{};
    EXPECT_DOUBLE_EQ(clock.Left(start), total) << "nothing is under way before the stream";
    // A device that held the line for 2 s at first: the first bytes are taken late.
    clock.Progress(0, start + 1s);
    clock.Progress(20, start + 2s + 20832us);
    clock.Sent(start + 2s + 208333us);
    EXPECT_NEAR(clock.Left(start + 2s + 208333us), total - clock.Estimate().LastArrival(), 1e-3);
    EXPECT_NEAR(clock.Left(start + 3s), total - 1.0, 1e-3);
    EXPECT_DOUBLE_EQ(clock.Left(start + 10s), 0) << "it never goes below done";
    EXPECT_NEAR(clock.Elapsed(start + 3s), 1.0, 1e-3);
}

TEST(DrawingClock, CannotEndBeforeWhatCameLastIsDrawn)
{
    DrawingClock clock = ClockOfAPicture();
    const Clock::time_point start{};
    clock.Progress(100, start + 104166us);
    // Held for 5 s with half the picture still to come: the device had drawn all it had.
    clock.Sent(start + 5s);
    EXPECT_NEAR(clock.Left(start + 5s), clock.Estimate().Tail(), 1e-3);
}

TEST(DrawingClock, WithoutProgressStartsFromTheLastByte)
{
    DrawingClock clock = ClockOfAPicture();
    const Clock::time_point sent = Clock::time_point{} + 1s;
    clock.Sent(sent);
    EXPECT_NEAR(clock.Left(sent), clock.Estimate().Tail(), 1e-6);
}

}  // namespace
