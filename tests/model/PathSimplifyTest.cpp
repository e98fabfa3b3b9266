/*
 * Checks the thinning of a line and the fitting of a line into a picture's capacity. Simplify
 * drops points that lie close enough to the remaining line and can report the largest distance
 * given up. FitToCapacity is judged by the count after long steps are split, so a line with few
 * points can still be too long. The end points must survive both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PathSimplify.h"

namespace {

std::vector<Point> Zigzag(int points, int step, int amplitude)
{
    std::vector<Point> line;
    for (int i = 0; i < points; ++i)
        line.push_back({i * step, (i % 2) * amplitude});
    return line;
}

TEST(Simplify, DropsOnlyPointsWithinTheTolerance)
{
    const std::vector<Point> line{{0, 0}, {50, 1}, {100, 0}, {150, 40}, {200, 0}};
    // A distance cannot be -1, so the start value shows whether Simplify wrote a result. Here {50,
    // 1} is dropped, lying 1 off the line from {0, 0} to {100, 0}.
    double deviation = -1;
    EXPECT_EQ(Simplify(line, 2, &deviation), (std::vector<Point>{{0, 0}, {100, 0}, {150, 40}, {200, 0}}));
    EXPECT_NEAR(deviation, 1, 0.01);
    EXPECT_EQ(Simplify(line, 0.5), line);
    EXPECT_EQ(Simplify(line, 100), (std::vector<Point>{{0, 0}, {200, 0}}));
}

struct FitCase {
    const char* name;
    std::vector<Point> line;
    bool fits;
    bool unchanged;
};

// googletest finds this through the type's namespace and prints the name in failures instead of
// raw bytes.
void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class Fit : public testing::TestWithParam<FitCase> {};

TEST_P(Fit, BringsTheLineWithinAPictureAfterSplitting)
{
    const FitCase& c = GetParam();
    const FittedLine fitted = FitToCapacity(c.line, 1000);
    EXPECT_EQ(fitted.fits, c.fits);
    if (!c.fits)
        return;
    EXPECT_LE(PointsAfterSplit(fitted.points), 1000);
    EXPECT_EQ(fitted.points.front(), c.line.front());
    EXPECT_EQ(fitted.points.back(), c.line.back());
    if (c.unchanged) {
        EXPECT_EQ(fitted.points, c.line);
        EXPECT_EQ(fitted.deviation, 0);
        return;
    }
    EXPECT_GT(fitted.deviation, 0);
    // Tightened only as far as it must: a little less tolerance no longer fits.
    if (c.line.size() <= 8000) {
        EXPECT_GT(PointsAfterSplit(Simplify(c.line, fitted.deviation * 0.9)), 1000) << fitted.deviation;
    }
}

// 600 points 200 apart make 599 gaps of two steps each, so 1199 points after splitting. In the
// last row even a straight line needs 200000 / 125 = 1600 steps, so no thinning can bring it down
// to 1000 points.
INSTANTIATE_TEST_SUITE_P(Cases, Fit,
    testing::Values(FitCase{"SmallLineStaysAsItIs", Zigzag(500, 10, 5), true, true},
        FitCase{"ExactlyAThousandAfterSplitting", Zigzag(1000, 10, 5), true, true},
        FitCase{"ManyPointsAreThinned", Zigzag(5000, 3, 4), true, false},
        FitCase{"LongStepsCountTheirSplitPoints", Zigzag(600, 200, 3), true, false},
        FitCase{"VeryLongLineIsThinnedFirst", Zigzag(100000, 1, 2), true, false},
        FitCase{"TooLongForEvenOneStraightLine", {{0, 0}, {100, 5}, {200000, 0}}, false, false}),
    [](const testing::TestParamInfo<FitCase>& c) { return std::string(c.param.name); });

}  // namespace
