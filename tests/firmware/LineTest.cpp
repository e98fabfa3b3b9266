/*
 * Checks how a step (dx, dy) becomes X and Y pulses, one tick at a time. Pulses() plays a whole
 * step into text, so the table can compare exact timing and direction bits for a few shapes. The
 * sweep then runs every step within ORV_MAX_STEP and checks rules instead of texts: the tick
 * count, the end point and the distance from the straight line.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DeviceProtocol.h"
#include "orv_line.h"

namespace {

// The pulses of each tick, e.g. "X XY X".
std::string Pulses(int dx, int dy, std::uint8_t* dir = nullptr)
{
    orv_line line{};
    orv_line_start(&line, static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy));
    if (dir)
        *dir = line.dir;
    std::string out;
    // The guard turns a line that never finishes into a text mismatch instead of a hang.
    for (int guard = 0; orv_line_busy(&line) && guard < 1000; ++guard) {
        const std::uint8_t pulse = orv_line_tick(&line);
        out += out.empty() ? "" : " ";
        out += (pulse & ORV_PULSE_X) ? "X" : "";
        out += (pulse & ORV_PULSE_Y) ? "Y" : "";
        // A busy tick without a pulse shows as a dash, so a wasted tick fails the comparison.
        if (pulse == 0)
            out += "-";
    }
    return out;
}

struct LineCase {
    const char* name;
    int dx;
    int dy;
    std::string pulses;
    std::uint8_t dir;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class Line : public testing::TestWithParam<LineCase> {};

TEST_P(Line, PulsesEachTickOfTheLongerAxis)
{
    std::uint8_t dir = 0;
    EXPECT_EQ(Pulses(GetParam().dx, GetParam().dy, &dir), GetParam().pulses);
    EXPECT_EQ(dir, GetParam().dir);
}

// A direction bit is set only for a positive part: (-2, 2) gives the Y bit alone, and an axis that
// stands still leaves its bit clear.
INSTANTIATE_TEST_SUITE_P(
    Cases, Line,
    testing::Values(LineCase{"ZeroStepTakesNoTick", 0, 0, "", 0},
                    LineCase{"RightOnly", 3, 0, "X X X", ORV_PULSE_X},
                    LineCase{"UpOnlyRunsNegative", 0, -2, "Y Y", 0},
                    LineCase{"DiagonalBothEveryTick", -2, 2, "XY XY", ORV_PULSE_Y},
                    LineCase{"ShallowMinorInTheMiddle", 3, 1, "X XY X", ORV_PULSE_X | ORV_PULSE_Y},
                    LineCase{"SteepMinorSpread", 1, 4, "Y XY Y Y", ORV_PULSE_X | ORV_PULSE_Y}),
    [](const testing::TestParamInfo<LineCase>& c) { return std::string(c.param.name); });

TEST(Line, EveryStepEndsExactlyThereAndStaysWithinHalfAUnitOfTheStraightLine)
{
    for (int dx = -ORV_MAX_STEP; dx <= ORV_MAX_STEP; ++dx) {
        for (int dy = -ORV_MAX_STEP; dy <= ORV_MAX_STEP; ++dy) {
            orv_line line{};
            orv_line_start(&line, static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy));
            // Zero for (0, 0): the loop is skipped, and the checks after it demand a line that is
            // not busy from the start.
            const int ticks = std::max(std::abs(dx), std::abs(dy));
            int x = 0;
            int y = 0;
            for (int t = 1; t <= ticks; ++t) {
                ASSERT_TRUE(orv_line_busy(&line)) << dx << "," << dy << " ended early at tick " << t;
                const std::uint8_t pulse = orv_line_tick(&line);
                x += (pulse & ORV_PULSE_X) ? (dx > 0 ? 1 : -1) : 0;
                y += (pulse & ORV_PULSE_Y) ? (dy > 0 ? 1 : -1) : 0;
                // Twice the distance from the line, in units of the longer axis.
                const long off = std::labs(2L * (static_cast<long>(x) * dy - static_cast<long>(y) * dx));
                // Half a unit at most means off <= ticks. For (3, 1), tick 1 ends at (1, 0): off =
                // 2 * |1*1 - 0*3| = 2, and 2 <= 3.
                ASSERT_LE(off, ticks) << dx << "," << dy << " at tick " << t;
            }
            ASSERT_FALSE(orv_line_busy(&line)) << dx << "," << dy;
            ASSERT_EQ(orv_line_tick(&line), 0) << dx << "," << dy;
            ASSERT_EQ(x, dx);
            ASSERT_EQ(y, dy);
        }
    }
}

}  // namespace
