/*
 * Checks how a document's points become a byte stream. Each step is two bytes, x then y, holding
 * the difference plus 125, and two zero bytes close the stream. Differences beyond 125 on an axis
 * are split into several steps, and a repeated point gives none. The table compares exact bytes;
 * the later tests cover a full picture, repeated calls and a picture whose stream would be too
 * long.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "OrvindelDoc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct EncodeCase {
    const char* name;
    std::vector<Point> picture;
    Bytes stream;
    std::size_t steps;
};

class Encoding : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encoding, GivesTheseBytesAndSteps)
{
    const EncodeCase& c = GetParam();
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (const Point p : c.picture)
        doc.points->Push(p);

    const DeviceStream stream = doc.EncodeForDevice();
    EXPECT_EQ(stream.bytes, c.stream);
    EXPECT_EQ(stream.steps, c.steps);
    // StepBytes leaves out the two closing zeros, which are there even for an empty picture.
    EXPECT_EQ(stream.StepBytes() + 2, stream.bytes.size());
    if (!c.picture.empty()) {
        EXPECT_EQ(doc.points->Current(), c.picture.back()) << "cursor not at the end";
    }
}

// The first point gives no bytes, as only differences are encoded: {0, 0} to {10, -5} is 10 + 125
// = 135 and -5 + 125 = 120. From x 500 back to 200 the -300 becomes -50, -125, -125, so the short
// step comes first, while the +300 row ends with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Encoding,
    testing::Values(
        EncodeCase{"EmptyPicture", {}, {0, 0}, 0},
        EncodeCase{"OnePoint", {{40, 50}}, {0, 0}, 0},
        EncodeCase{"OneStepOffsetBy125", {{0, 0}, {10, -5}}, {135, 120, 0, 0}, 1},
        EncodeCase{"MinusOneTwentyFiveIsByteZero", {{100, 100}, {225, 100}, {225, -25}}, {250, 125, 125, 0, 0, 0}, 2},
        EncodeCase{"RepeatedPointIsSkippedNotTheEnd", {{0, 0}, {5, 5}, {5, 5}, {9, 9}}, {130, 130, 129, 129, 0, 0}, 2},
        EncodeCase{"OnlyRepeats", {{3, 3}, {3, 3}, {3, 3}}, {0, 0}, 0},
        EncodeCase{"LongStepSplitLikeAClick", {{200, 100}, {500, 200}}, {250, 166, 250, 167, 175, 142, 0, 0}, 3},
        EncodeCase{"LongStepBackRemainderFirst", {{500, 100}, {200, 100}}, {75, 125, 0, 125, 0, 125, 0, 0}, 3},
        EncodeCase{"HugeStepNeverWraps", {{0, 0}, {131, 0}}, {250, 125, 131, 125, 0, 0}, 2}),
    [](const testing::TestParamInfo<EncodeCase>& c) { return std::string(c.param.name); });

TEST(EncodingFullPicture, ThousandPointsGive999PairsAndTheEndBytes)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    // y swings by 125, the largest single step, so no pair is split: x gives 3 + 125 = 128, and y
    // gives 250 going up and 0 coming down.
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({i * 3, (i % 2) * 125});
    const DeviceStream stream = doc.EncodeForDevice();
    ASSERT_EQ(stream.steps, 999u);
    ASSERT_EQ(stream.bytes.size(), 2 * 999u + 2);
    for (std::size_t k = 0; k < 999; ++k) {
        ASSERT_EQ(stream.bytes[2 * k], 128);
        ASSERT_EQ(stream.bytes[2 * k + 1], k % 2 ? 0 : 250) << k;
    }
    EXPECT_EQ(stream.bytes[1998], 0);
    EXPECT_EQ(stream.bytes[1999], 0);
}

TEST(EncodingFullPicture, TwoCallsGiveEqualSeparateStreamsAndTheSameCursor)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (const Point p : {Point{0, 0}, Point{-300, 40}, Point{-300, 40}, Point{7, 7}})
        doc.points->Push(p);
    DeviceStream first = doc.EncodeForDevice();
    const Point cursorAfterFirst = doc.points->Current();
    const DeviceStream second = doc.EncodeForDevice();
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(doc.points->Current(), cursorAfterFirst);
    first.bytes[0] ^= 1;
    EXPECT_NE(first.bytes, second.bytes);
}

TEST(EncodingLimits, PictureTooLongForTheLineIsRefusedBeforeItAllocates)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    // Each difference is 4294967295, too big for an int32 and over 34 million steps, and there are
    // 999 of them.
    for (int i = 0; i < 1000; ++i)
        doc.points->Push({i % 2 ? INT32_MAX : INT32_MIN, 0});
    EXPECT_THROW(doc.EncodeForDevice(), std::length_error);
}

}  // namespace
