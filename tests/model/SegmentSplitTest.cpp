/*
 * Checks how a line between two points is cut into a chain of points at most 125 apart on each
 * axis. Fixed cases pin exact chains, random and extreme ends check what every chain must keep,
 * and a plain reference version serves as the oracle for the faster SplitSegment and its limit.
 * SplitCount must agree with the length of the full chain. Comparisons that may span the whole
 * 32-bit range are made in 64 bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "SegmentSplit.h"

namespace {

// `chain` leaves out `from` and ends with `to`; it is empty when the two are equal.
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

// Steps are measured from the end with the smaller coordinate on the longer axis, so a line to the
// left starts with the remainder: 500 to 200 gives 450, 325, 200. The other axis is truncated
// toward zero and worked out anew at each step: {200, 100} to {500, 200} adds 100 / 300 * 125 =
// 41, then 59 / 175 * 125 = 42. The y axis counts as the longer one unless x is strictly longer.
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
    // A failed assertion ends this helper only; the calling test goes on with its next pair.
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
    // Truncation can swap the longer axis on the way. From {0, 0} to {1001, -1000} the first step
    // goes forward along x to {125, -124}; that leaves 876 on both axes, the tie goes to y, and y
    // runs backward.
    for (int d = -3; d <= 3; ++d) {
        ExpectSoundChain({0, 0}, {1000 + d, -1000});
        ExpectSoundChain({0, 0}, {-1000, 1000 + d});
    }
}

TEST(SplitChainProperties, FarEndsDoNotOverflow)
{
    ExpectSoundChain({-100000, 100000}, {100000, -100000});
    // These ends lie at the very edge of the range, so a step taken past an end, and not toward
    // the other one, would overflow. The chain is walked both ways because the steps are measured
    // from the same end each time.
    const Point low{INT32_MIN, INT32_MIN};
    const Point next{INT32_MIN + 300, INT32_MIN + 7};
    ExpectSoundChain(low, next);
    ExpectSoundChain(next, low);
    ExpectSoundChain({INT32_MAX - 400, INT32_MAX}, {INT32_MAX, INT32_MAX - 1});
}

// The splitting rule level by level, as the click handler first did it: every
// level's point is worked out, whatever the distance. The oracle for the
// split that skips runs of equal steps and stops at a limit.
std::vector<Point> ReferenceChain(Point from, Point to)
{
    const auto within = [](Point a, Point b) {
        return std::llabs(std::int64_t{b.x} - a.x) <= kMaxStep && std::llabs(std::int64_t{b.y} - a.y) <= kMaxStep;
    };
    std::vector<Point> chain;
    // Targets put off by backward steps, the nearest on top. `end` is the last point appended and
    // `target` the one being approached.
    std::vector<Point> pending;
    Point end = from;
    Point target = to;
    if (from == to)
        return chain;
    for (;;) {
        // Once the target is within reach it is appended, and the point put off last becomes the
        // new target; with none left the chain is complete.
        if (within(end, target)) {
            chain.push_back(target);
            end = target;
            if (pending.empty())
                return chain;
            target = pending.back();
            pending.pop_back();
            continue;
        }
        const std::int64_t dx = std::int64_t{target.x} - end.x;
        const std::int64_t dy = std::int64_t{target.y} - end.y;
        const bool majorIsX = std::llabs(dx) > std::llabs(dy);
        const std::int64_t majorDelta = majorIsX ? dx : dy;
        const bool forward = majorDelta > 0;
        // Always the end with the smaller coordinate on the longer axis. Turning the signs below
        // makes `major` positive, and it is above 125 here, so the division is never by zero.
        const Point start = forward ? end : target;
        const std::int64_t major = forward ? majorDelta : -majorDelta;
        const std::int64_t minor = (forward ? 1 : -1) * (majorIsX ? dy : dx);
        // |minor| is at most major, so the step stays within 125. The cast truncates toward zero:
        // -50 / 200 * 125 = -31.25 becomes -31. Divide before multiplying, as the other order
        // could round differently.
        const auto step = minor == 0 ? 0 : static_cast<std::int32_t>(static_cast<double>(minor) / static_cast<double>(major) * kMaxStep);
        const Point middle = majorIsX ? Point{start.x + kMaxStep, start.y + step} : Point{start.x + step, start.y + kMaxStep};
        if (forward) {
            chain.push_back(middle);
            end = middle;
        } else {
            // Going backward, the middle lies next to the target, so the target must wait until
            // the middle is reached. For 500 to 200 the stack takes 200, then 325; 450 is appended
            // first, and then 325 and 200 come off.
            pending.push_back(target);
            target = middle;
        }
    }
}

void ExpectSameAsReference(Point from, Point to)
{
    const std::vector<Point> reference = ReferenceChain(from, to);
    ASSERT_EQ(SplitSegment(from, to), reference) << from.x << "," << from.y << " to " << to.x << "," << to.y;
    for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, reference.size() / 2}) {
        // A limit beyond the length gives the whole chain, and min keeps the iterator inside it.
        const std::vector<Point> head(reference.begin(), reference.begin() + std::min(limit, reference.size()));
        ASSERT_EQ(SplitSegment(from, to, limit), head)
            << from.x << "," << from.y << " to " << to.x << "," << to.y << " limit " << limit;
    }
}

TEST(SplitLimit, GivesTheChainsFirstPointsForNearAndFarEnds)
{
    std::mt19937 random(9);
    std::uniform_int_distribution<int> near(-3000, 3000);
    for (int i = 0; i < 3000; ++i)
        ExpectSameAsReference({near(random), near(random)}, {near(random), near(random)});

    // Far ends whose minor step lies on or next to a whole number, where the
    // steps change along the chain and double rounding decides.
    std::uniform_int_distribution<int> major(126, 400000);
    // The minor distance is about ratio / 125 of the major one, so each step is close to the whole
    // number `ratio`. With 1000 and a ratio of 50, a distance of 400 gives exactly 50, 401 gives
    // 50.125 and stays 50, but 399 gives 49.875 and drops to 49.
    std::uniform_int_distribution<int> ratio(-125, 125);
    std::uniform_int_distribution<int> nudge(-3, 3);
    for (int i = 0; i < 200; ++i) {
        const std::int64_t m = major(random);
        const auto n = static_cast<std::int32_t>(m * ratio(random) / 125 + nudge(random));
        const Point a{near(random), near(random)};
        // Even rounds run mainly along x and odd ones along y; each pair is then split in both
        // directions.
        const Point b = i % 2 == 0 ? Point{a.x + static_cast<std::int32_t>(m), a.y + n}
                                   : Point{a.x + n, a.y - static_cast<std::int32_t>(m)};
        ExpectSameAsReference(a, b);
        ExpectSameAsReference(b, a);
    }
    for (int d = -3; d <= 3; ++d) {
        ExpectSameAsReference({0, 0}, {1000000 + d, -1000000});
        ExpectSameAsReference({-1000000, 1000000 + d}, {0, 0});
    }
    // 2^24 over 125 rounds up to 134218 points, a long run at either edge of the range that the
    // reference can still build in full.
    ExpectSameAsReference({INT32_MIN, INT32_MIN}, {INT32_MIN + (1 << 24), INT32_MIN + (1 << 23) + 1});
    ExpectSameAsReference({INT32_MAX, INT32_MAX - 5}, {INT32_MAX - (1 << 24), INT32_MAX - (1 << 24) + 3});
}

// A click across the whole coordinate range once built every one of its
// 17 million points before the picture took the few that fitted.
TEST(SplitLimit, FarEndsYieldOnlyWhatFits)
{
    const Point corners[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}};
    for (const Point from : corners) {
        for (const Point to : corners) {
            const std::vector<Point> head = SplitSegment(from, to, 3);
            // Even across the whole range the limit decides the length, except that equal corners
            // give nothing.
            ASSERT_EQ(head.size(), from == to ? 0u : 3u);
            Point at = from;
            for (const Point next : head) {
                // Widened first, so that a wrong step fails the check instead of overflowing in
                // it.
                EXPECT_LE(std::llabs(std::int64_t{next.x} - at.x), kMaxStep);
                EXPECT_LE(std::llabs(std::int64_t{next.y} - at.y), kMaxStep);
                at = next;
            }
        }
    }
    // Back along a diagonal the remainder comes first, then full steps.
    EXPECT_EQ(SplitSegment({INT32_MAX, INT32_MAX}, {0, 0}, 2),
        (std::vector<Point>{{INT32_MAX - 22, INT32_MAX - 22}, {INT32_MAX - 147, INT32_MAX - 147}}));
}

struct CountCase {
    Point to;
    std::int64_t points;
};

// The distance on the longer axis decides alone: {300, 10} is 300 / 125 = 2.4, so 3 points, and
// {-251, 251} is just over two steps, so 3 as well.
TEST(SplitCount, IsTheLargerDistanceOverAStepRoundedUp)
{
    const CountCase cases[] = {
        {{0, 0}, 0}, {{125, -125}, 1}, {{126, 0}, 2}, {{0, -250}, 2}, {{300, 10}, 3}, {{-251, 251}, 3}};
    for (const CountCase& c : cases)
        EXPECT_EQ(SplitCount({0, 0}, c.to), c.points) << c.to.x << "," << c.to.y;
    // The distance is 2^32 - 1, too large for 32 bits. Over 125 it is 34359738.36, which rounds up
    // to 34359739.
    EXPECT_EQ(SplitCount({INT32_MIN, 0}, {INT32_MAX, 0}), (std::int64_t{1} << 32) / 125 + 1);
}

}  // namespace
