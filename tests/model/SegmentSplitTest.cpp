#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "SegmentSplit.h"

namespace {

struct SplitCase {
    const char* name;
    Point from;
    Point to;
    std::vector<Point> chain;
};

class SplitChain : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitChain, AppendsThesePointsInThisOrder)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitSegment(c.from, c.to), c.chain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitChain,
    testing::Values(
        SplitCase{"RightFullStepsFirst", {200, 100}, {500, 100}, {{325, 100}, {450, 100}, {500, 100}}},
        SplitCase{"LeftRemainderFirst", {500, 100}, {200, 100}, {{450, 100}, {325, 100}, {200, 100}}},
        SplitCase{"DiagonalDownRight", {100, 100}, {400, 400}, {{225, 225}, {350, 350}, {400, 400}}},
        SplitCase{"DiagonalUpLeft", {400, 400}, {100, 100}, {{350, 350}, {225, 225}, {100, 100}}},
        SplitCase{"ShallowRightRoundingMadeUp", {200, 100}, {500, 200}, {{325, 141}, {450, 183}, {500, 200}}},
        SplitCase{"ShallowLeftRoundingMadeUp", {500, 200}, {200, 100}, {{450, 183}, {325, 141}, {200, 100}}},
        SplitCase{"MinorTruncatedTowardZero", {200, 100}, {400, 50}, {{325, 69}, {400, 50}}},
        SplitCase{"EqualDistancesMakeYMajor", {200, 100}, {325, 226}, {{324, 225}, {325, 226}}},
        SplitCase{"ExactStepIsOnePoint", {200, 200}, {325, 325}, {{325, 325}}},
        SplitCase{"ExactStepBackIsOnePoint", {200, 200}, {75, 75}, {{75, 75}}},
        SplitCase{"OneBeyondAStep", {200, 200}, {326, 200}, {{325, 200}, {326, 200}}},
        SplitCase{"SamePointNothing", {9, 9}, {9, 9}, {}},
        SplitCase{"UpAt45DegreesIsFullNegativeSteps", {250, 250}, {0, 0}, {{125, 125}, {0, 0}}}),
    [](const testing::TestParamInfo<SplitCase>& c) { return std::string(c.param.name); });

// Walks any chain the way the device does and checks what every chain promises.
void ExpectSoundChain(Point from, Point to)
{
    const std::vector<Point> chain = SplitSegment(from, to);
    ASSERT_EQ(static_cast<std::int64_t>(chain.size()), SplitCount(from, to)) << from.x << "," << from.y;
    Point at = from;
    for (const Point next : chain) {
        ASSERT_LE(std::abs(next.x - at.x), kMaxStep);
        ASSERT_LE(std::abs(next.y - at.y), kMaxStep);
        ASSERT_NE(next, at) << "zero step";
        at = next;
    }
    if (!chain.empty()) {
        EXPECT_EQ(chain.back(), to);
    }
}

TEST(SplitChainProperties, EveryChainEndsAtTheTargetInBoundedSteps)
{
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> coordinate(-3000, 3000);
    for (int i = 0; i < 5000; ++i)
        ExpectSoundChain({coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)});
}

TEST(SplitChainProperties, NearDiagonalsWithOppositeSignsStayBounded)
{
    for (int d = -3; d <= 3; ++d) {
        ExpectSoundChain({0, 0}, {1000 + d, -1000});
        ExpectSoundChain({0, 0}, {-1000, 1000 + d});
    }
}

TEST(SplitChainProperties, FarEndsDoNotOverflow)
{
    ExpectSoundChain({-100000, 100000}, {100000, -100000});
    const Point low{INT32_MIN, INT32_MIN};
    const Point next{INT32_MIN + 300, INT32_MIN + 7};
    ExpectSoundChain(low, next);
    ExpectSoundChain(next, low);
    ExpectSoundChain({INT32_MAX - 400, INT32_MAX}, {INT32_MAX, INT32_MAX - 1});
}

struct CountCase {
    Point to;
    std::int64_t points;
};

TEST(SplitCount, IsTheLargerDistanceOverAStepRoundedUp)
{
    const CountCase cases[] = {
        {{0, 0}, 0}, {{125, -125}, 1}, {{126, 0}, 2}, {{0, -250}, 2}, {{300, 10}, 3}, {{-251, 251}, 3}};
    for (const CountCase& c : cases)
        EXPECT_EQ(SplitCount({0, 0}, c.to), c.points) << c.to.x << "," << c.to.y;
    EXPECT_EQ(SplitCount({INT32_MIN, 0}, {INT32_MAX, 0}), (std::int64_t{1} << 32) / 125 + 1);
}

}  // namespace
