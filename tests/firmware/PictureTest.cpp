// Whole pictures from the program's encoder through the firmware's core, at
// the pace of the line against the pulse clock, with CTS obeyed as a USB
// adapter does, a few bytes late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "DeviceProtocol.h"
#include "OrvindelDoc.h"
#include "SegmentSplit.h"
#include "orv_device.h"

inline void PrintTo(Point p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// The default pulse rate and the line's byte rate, in bytes per 100 ticks.
constexpr int kPulseRate = 400;
constexpr int kBytesPer100Ticks = 100 * kLineRate / kFrameBits / kPulseRate;
// What an adapter still sends after CTS drops.
constexpr int kLateBytes = 3;

struct Drawing {
    std::vector<Point> trace;  // where the pen is each time a step is drawn
    int ctsDrops = 0;
    std::uint16_t lost = 0;
    bool penUpAtTheEnd = false;
};

Drawing Draw(const std::vector<std::uint8_t>& line, std::uint16_t ringSize)
{
    std::vector<std::uint8_t> ring(ringSize);
    const orv_device_config config{ring.data(), ringSize, static_cast<std::uint16_t>(ringSize - 64),
                                   static_cast<std::uint16_t>(ringSize - 70), kPulseRate / 2, kPulseRate / 10,
                                   kPulseRate / 40, 0, 0};
    orv_device device{};
    orv_device_init(&device, &config);

    Drawing run;
    Point at{};
    std::size_t sent = 0;
    int credit = 0;
    int late = 0;
    bool wasReady = true;
    std::uint8_t pen = 0;
    for (long tick = 0; tick < 10'000'000; ++tick) {
        credit += kBytesPer100Ticks;
        for (; credit >= 100 && sent < line.size(); credit -= 100) {
            if (!orv_device_ready(&device) && late == 0)
                break;
            late = orv_device_ready(&device) ? kLateBytes : late - 1;
            orv_device_receive(&device, line[sent++], 0);
        }
        if (credit > 100)
            credit = 100;
        const bool ready = orv_device_ready(&device) != 0;
        run.ctsDrops += wasReady && !ready;
        wasReady = ready;

        orv_output out{};
        orv_device_tick(&device, &out);
        if (out.pulse != 0 && !out.pen)
            ADD_FAILURE() << "moved with the pen up";
        at.x += (out.pulse & ORV_PULSE_X) ? ((out.dir & ORV_PULSE_X) ? 1 : -1) : 0;
        at.y += (out.pulse & ORV_PULSE_Y) ? ((out.dir & ORV_PULSE_Y) ? 1 : -1) : 0;
        if (out.pulse != 0 && !orv_line_busy(&device.line))
            run.trace.push_back(at);
        if (pen && !out.pen) {
            run.penUpAtTheEnd = sent == line.size() && device.ring.count == 0;
            break;
        }
        pen = out.pen;
    }
    run.lost = device.lost;
    return run;
}

// What the program sends: a few handshake bytes, the answer's late ones, the step bytes.
std::vector<std::uint8_t> LineFor(COrvindelDoc& doc)
{
    const DeviceStream stream = doc.EncodeForDevice();
    // Sized once: growing a three-byte vector by insert trips a false
    // -Warray-bounds of GCC 12 in optimised builds.
    std::vector<std::uint8_t> line(3 + stream.StepBytes(), kHandshakeValue);
    std::copy_n(stream.bytes.begin(), stream.StepBytes(), line.begin() + 3);
    return line;
}

// The picture's points as the pen reaches them, from wherever it started.
std::vector<Point> Relative(const std::vector<Point>& picture)
{
    std::vector<Point> out;
    for (std::size_t i = 1; i < picture.size(); ++i)
        out.push_back({picture[i].x - picture[0].x, picture[i].y - picture[0].y});
    return out;
}

std::vector<Point> Random(int count, int reach, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-reach, reach);
    std::vector<Point> points{{400, 300}};
    while (static_cast<int>(points.size()) < count) {
        const Point next{points.back().x + step(random), points.back().y + step(random)};
        if (next != points.back())
            points.push_back(next);
    }
    return points;
}

struct PictureCase {
    const char* name;
    std::vector<Point> picture;
    std::uint16_t ring;
    bool holds;  // CTS must drop for it

    friend void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }
};

class Picture : public testing::TestWithParam<PictureCase> {};

TEST_P(Picture, IsDrawnPointForPointWithThePenUpAtTheEnd)
{
    const PictureCase& c = GetParam();
    COrvindelDoc doc;
    doc.OnNewDocument();
    for (const Point p : c.picture)
        doc.points->Push(p);
    const Drawing run = Draw(LineFor(doc), c.ring);
    EXPECT_EQ(run.trace, Relative(c.picture));
    EXPECT_TRUE(run.penUpAtTheEnd);
    EXPECT_EQ(run.lost, 0);
    EXPECT_EQ(run.ctsDrops > 0, c.holds) << run.ctsDrops << " drops";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Picture,
    testing::Values(
        PictureCase{"FewPoints", {{10, 10}, {20, 15}, {5, 40}, {5, 39}}, 1792, false},
        PictureCase{"LongestStepsEveryWay", {{0, 0}, {125, -125}, {0, 0}, {-125, 125}, {-125, 0}, {0, 125}}, 1792, false},
        PictureCase{"ThousandPointsFitAMegaWithoutAHold", Random(1000, kMaxStep, 1), 7936, false},
        PictureCase{"ThousandShortStepsThroughASmallRingHoldTheLine", Random(1000, 3, 2), 256, true},
        PictureCase{"ThousandLongStepsOnAUnoHoldTheLine", Random(1000, kMaxStep, 3), 1792, true}),
    [](const testing::TestParamInfo<PictureCase>& c) { return std::string(c.param.name); });

TEST(Picture, TwentyThousandStepsFromAFileGoThroughTheRingOfAUno)
{
    COrvindelDoc doc;
    doc.OnNewDocument();
    std::vector<Point> far;
    for (int i = 0; i < 1000; ++i)
        far.push_back({(i % 2) * 2500, i});
    for (const Point p : far)
        doc.points->Push(p);
    const std::vector<std::uint8_t> line = LineFor(doc);
    ASSERT_GE(line.size(), 3u + 2u * 19'980);
    const Drawing run = Draw(line, 1792);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.size(), (line.size() - 3) / 2);
    EXPECT_EQ(run.trace.back(), (Point{far.back().x - far[0].x, far.back().y - far[0].y}));
    EXPECT_TRUE(run.penUpAtTheEnd);
    EXPECT_EQ(run.lost, 0);
    EXPECT_GT(run.ctsDrops, 100);
}

}  // namespace
