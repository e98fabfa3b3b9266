#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "StreamProgress.h"

namespace {

using namespace std::chrono_literals;
using Clock = StreamProgress::Clock;

struct Sample {
    std::chrono::milliseconds at;
    std::uint64_t left;  // what has left the program by then
    std::uint64_t taken;  // what the device is likely to have taken
    std::chrono::milliseconds quiet;
};

struct ProgressCase {
    const char* name;
    std::vector<Sample> samples;
    // What the driver may hold without saying so.
    std::uint64_t unseen = 0;
};

class StreamProgressRule : public testing::TestWithParam<ProgressCase> {};

TEST_P(StreamProgressRule, FollowsWhatLeftAtMostAtTheLinesRate)
{
    const Clock::time_point start{};
    StreamProgress progress(start, GetParam().unseen);
    for (const Sample& s : GetParam().samples) {
        EXPECT_EQ(progress.Update(s.left, start + s.at), s.taken) << "at " << s.at.count() << " ms";
        EXPECT_EQ(progress.Quiet(), s.quiet) << "at " << s.at.count() << " ms";
    }
}

// 9600 bit/s at 10 bits a byte: 960 bytes a second, 48 in 50 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamProgressRule,
    testing::Values(
        ProgressCase{"KernelBurstFarAheadOfTheLine",
                     {{50ms, 4096, 48, 0ms}, {1000ms, 4096, 960, 0ms}, {2000ms, 4096, 1920, 0ms}}},
        ProgressCase{"NeverMoreThanHasLeft", {{1000ms, 100, 100, 0ms}, {2000ms, 100, 100, 1000ms}}},
        ProgressCase{"HeldLineIsQuietThenMovesAgain",
                     {{500ms, 0, 0, 500ms}, {3500ms, 0, 0, 3500ms}, {3550ms, 4096, 48, 0ms}}},
        ProgressCase{"IdleLineEarnsNoCreditForTheNextBurst",
                     {{100ms, 10, 10, 0ms}, {5000ms, 10, 10, 4900ms}, {5050ms, 4106, 58, 0ms}}},
        ProgressCase{"PacedWritesAreFollowedExactly",
                     {{100ms, 96, 96, 0ms}, {200ms, 192, 192, 0ms}, {300ms, 288, 288, 0ms}}},
        // A pseudo-terminal takes a burst only once the device has read as
        // much, and still holds all it took before: the line's time for that
        // is no silence of the device's.
        ProgressCase{"UnseenBufferExplainsTheSilenceAfterEachBurst",
                     {{100ms, 9600, 96, 0ms}, {12000ms, 9600, 9600, 0ms}, {13000ms, 13200, 10560, 0ms},
                      {20000ms, 13200, 13200, 0ms}, {26000ms, 13200, 13200, 0ms}, {30000ms, 13200, 13200, 3250ms}},
                     24000},
        ProgressCase{"UnseenBufferExplainsNoMoreThanWhatLeft",
                     {{100ms, 96, 96, 0ms}, {1100ms, 96, 96, 900ms}}, 24000}),
    [](const testing::TestParamInfo<ProgressCase>& p) { return std::string(p.param.name); });

TEST(StreamProgressRule, LineBytesAreTheLinesRate)
{
    EXPECT_EQ(StreamProgress::LineBytes(1s), 960u);
    EXPECT_EQ(StreamProgress::LineBytes(0s), 0u);
    EXPECT_EQ(StreamProgress::LineBytes(-1s), 0u);
    EXPECT_EQ(StreamProgress::LineTime(960), 1s);
    EXPECT_EQ(StreamProgress::LineTime(0), 0s);
}

}  // namespace
