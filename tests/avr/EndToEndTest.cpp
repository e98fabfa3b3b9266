#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "Archive.h"
#include "ChildProcess.h"
#include "Point.h"
#include "SegmentSplit.h"
#include "TemporaryFolder.h"

// orvindel sends a picture to the device's real firmware, run by orvindel-avr
// in simavr at real time; the harness's trace of what the pen did must be the
// picture, step for step.
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kListening = "orvindel-avr: listening on ";

struct Drawn {
    Point at;
    bool penDown = false;

    friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << d.at.x << ' ' << d.at.y << ' ' << d.penDown;
}

// The figures of the harness's summary line of a picture.
struct Summary {
    int handshakeBytes = -1;
    int stepPairs = -1;
    Point pen;
    int holds = -1;
    int longestHoldMs = -1;
    int overruns = -1;
    int lost = -1;
    // What follows "picture N" before the figures, e.g. " (broken off by a line error)".
    std::string note;
};

std::optional<Summary> ParseSummary(const std::string& text)
{
    static const std::regex pattern("([0-9]+) handshake bytes?, ([0-9]+) step pairs, [0-9]+ x pulses, [0-9]+ y pulses, "
                                    "pen at (-?[0-9]+),(-?[0-9]+), ([0-9]+) CTS holds, longest ([0-9]+) ms, "
                                    "([0-9]+) overruns, ([0-9]+) steps? lost");
    std::smatch m;
    if (!std::regex_match(text, m, pattern))
        return std::nullopt;
    Summary s;
    s.handshakeBytes = std::stoi(m[1]);
    s.stepPairs = std::stoi(m[2]);
    s.pen = {std::stoi(m[3]), std::stoi(m[4])};
    s.holds = std::stoi(m[5]);
    s.longestHoldMs = std::stoi(m[6]);
    s.overruns = std::stoi(m[7]);
    s.lost = std::stoi(m[8]);
    return s;
}

// Where the pen must be after each step of `points`, drawn from `start`:
// the steps the encoder makes, long segments split, repeated points none.
std::vector<Drawn> Expected(const std::vector<Point>& points, Point start)
{
    std::vector<Drawn> drawn;
    for (std::size_t i = 1; i < points.size(); ++i) {
        for (const Point p : SplitSegment(points[i - 1], points[i]))
            drawn.push_back({{start.x + p.x - points.front().x, start.y + p.y - points.front().y}, true});
    }
    return drawn;
}

std::vector<Drawn> ReadTrace(const fs::path& file)
{
    std::vector<Drawn> drawn;
    std::ifstream in(file);
    Drawn d;
    int pen = 0;
    while (in >> d.at.x >> d.at.y >> pen) {
        d.penDown = pen != 0;
        drawn.push_back(d);
    }
    return drawn;
}

// A polyline with `count` points, each step one or two units and none of them repeated.
std::vector<Point> Wiggle(int count, Point from)
{
    std::vector<Point> points{from};
    for (int i = 1; i < count; ++i) {
        const Point last = points.back();
        const int dx = (i / 25) % 2 == 0 ? 1 : -1;
        const int dy = i % 3 == 0 ? 2 : (i % 3 == 1 ? -1 : 0);
        points.push_back({last.x + dx, last.y + dy});
    }
    return points;
}

std::string Image(const std::string& mcu, const std::string& variant = {})
{
    return std::string(ORVINDEL_FIRMWARE_DIR) + "/orvindel-" + mcu + variant + ".elf";
}

// A folder of its own, the pictures, orvindel and a device for it.
class Rig : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temporary.Path().empty());
        dir = temporary.Path();
    }

    const std::string& Mcu() const { return mcu; }

    fs::path Picture(const std::string& name, const std::vector<Point>& points) const
    {
        const fs::path file = dir / (name + ".orv");
        std::ofstream out(file, std::ios::binary);
        Archive ar(out);
        for (const Point p : points) {
            ar.WriteInt32(p.x);
            ar.WriteInt32(p.y);
        }
        return file;
    }

    std::unique_ptr<ChildProcess> StartHarness(std::vector<std::string> args)
    {
        args.insert(args.begin(), {ORVINDEL_AVR_PROGRAM, "--trace", (dir / "trace").string()});
        if (!Mcu().empty())
            args.insert(args.begin() + 1, {"--mcu", Mcu()});
        auto harness = std::make_unique<ChildProcess>(args);
        const auto path = harness->LineStarting(kListening, 5000ms);
        if (path)
            port = *path;
        return harness;
    }

    // orvindel --program FILE: its status texts, or "exit N" when it failed.
    std::vector<std::string> Program(const fs::path& picture, std::chrono::milliseconds limit = 120s)
    {
        ChildProcess program({ORVINDEL_PROGRAM, "--program", picture.string(), "--port", port},
                             {"HOME=" + dir.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                              "QT_QPA_PLATFORM=offscreen"});
        const std::optional<int> status = program.Exit(limit);
        std::vector<std::string> texts;
        std::istringstream lines(program.RestOf(false));
        for (std::string line; std::getline(lines, line);)
            texts.push_back(line);
        if (status != 0)
            texts.push_back("exit " + (status ? std::to_string(*status) : std::string("none in time")) + ": "
                            + program.RestOf(true));
        return texts;
    }

    // A device that holds the line may add texts that say the program waits
    // for it; the drawing time comes last.
    static void ExpectSent(const std::vector<std::string>& texts)
    {
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts.front(), "Attempting Handshake");
        EXPECT_EQ(texts[texts.size() - 2], "Sending Completed");
        EXPECT_TRUE(texts.back().starts_with("The device should finish drawing in about ")) << texts.back();
        for (std::size_t i = 1; i + 2 < texts.size(); ++i) {
            EXPECT_TRUE(texts[i].starts_with("Waiting for the device to take data") || texts[i] == "Sending the picture")
                << texts[i];
        }
    }

    static std::optional<Summary> Drew(ChildProcess& harness, int n, std::chrono::milliseconds limit)
    {
        const auto line = harness.LineStarting("orvindel-avr: picture " + std::to_string(n), limit);
        const std::size_t colon = line ? line->find(": ") : std::string::npos;
        if (colon == std::string::npos)
            return std::nullopt;
        std::optional<Summary> summary = ParseSummary(line->substr(colon + 2));
        if (summary)
            summary->note = line->substr(0, colon);
        return summary;
    }

    // Sends `points` through a harness run with `args`, and checks what it drew.
    void SendAndCompare(const std::vector<Point>& points, std::vector<std::string> args = {},
                        std::chrono::milliseconds motion = 60s)
    {
        const Point start{1000, 2000};
        args.insert(args.end(), {"--start", std::to_string(start.x) + "," + std::to_string(start.y), "--pictures", "1",
                                 "--out", (dir / "drawn.svg").string()});
        auto harness = StartHarness(args);
        ASSERT_FALSE(port.empty());
        ExpectSent(Program(Picture("picture", points), motion));

        const std::optional<Summary> summary = Drew(*harness, 1, motion);
        ASSERT_TRUE(summary) << "no picture drawn";
        const std::vector<Drawn> expected = Expected(points, start);
        EXPECT_EQ(summary->stepPairs, static_cast<int>(expected.size()));
        EXPECT_EQ(summary->note, "");
        EXPECT_EQ(summary->overruns, 0);
        EXPECT_EQ(summary->lost, 0);
        EXPECT_GE(summary->handshakeBytes, 1);
        EXPECT_EQ(summary->pen, start) << "the pen did not go back to where the picture began";
        EXPECT_EQ(harness->Exit(5000ms), 0);
        const std::vector<Drawn> trace = ReadTrace(dir / "trace");
        ASSERT_EQ(trace.size(), expected.size());
        for (std::size_t i = 0; i < trace.size(); ++i)
            ASSERT_EQ(trace[i], expected[i]) << "step " << i;
        std::string path = std::to_string(start.x) + "," + std::to_string(start.y);
        for (const Drawn& d : expected)
            path += " " + std::to_string(d.at.x) + "," + std::to_string(d.at.y);
        std::stringstream svg;
        svg << std::ifstream(dir / "drawn.svg").rdbuf();
        EXPECT_NE(svg.str().find("points=\"" + path + "\""), std::string::npos) << "the SVG is not the pen's path";
        last = *summary;
    }

    TemporaryFolder temporary{"orvindel-avr"};
    std::string mcu;
    fs::path dir;
    std::string port;
    Summary last;
};

class EndToEnd : public Rig, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        mcu = GetParam();
        Rig::SetUp();
    }
};

TEST_P(EndToEnd, AFewPoints)
{
    SendAndCompare({{100, 100}, {130, 90}, {90, 140}, {100, 100}, {101, 99}});
}

TEST_P(EndToEnd, StepsOfTheWholeRangeIncludingTheOneThatEncodesAsZero)
{
    SendAndCompare({{0, 0}, {125, 125}, {0, 0}, {-125, 125}, {0, 0}, {125, -125}, {0, 0}, {-125, -125}, {0, -125}});
}

TEST_P(EndToEnd, RepeatedPointsAreNoSteps)
{
    SendAndCompare({{10, 10}, {10, 10}, {20, 15}, {20, 15}, {20, 15}, {5, 30}, {6, 30}, {6, 30}});
}

TEST_P(EndToEnd, AThousandPoints)
{
    SendAndCompare(Wiggle(1000, {500, 500}));
}

TEST_P(EndToEnd, ThousandsOfLongStepsFromAFileNeedFlowControl)
{
    // Steps of 125 units, split from long segments, keep this image drawing
    // one step in 6.25 ms against the line's 2.08 ms, so once its ring is full
    // the firmware holds the line every 0.15 s. The Mega's ring takes 3936
    // steps before the first hold.
    const int steps = Mcu() == "atmega2560" ? 7500 : 3500;
    std::vector<Point> points{{0, 0}};
    for (int i = 0; i < steps / 20; ++i)
        points.push_back({points.back().x == 0 ? 2500 : 0, points.back().y + 1});
    ASSERT_EQ([&] {
        int total = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            total += static_cast<int>(SplitCount(points[i - 1], points[i]));
        return total;
    }(), steps);
    SendAndCompare(points, {"--firmware", Image(Mcu(), "-fast")}, 120s);
    EXPECT_GE(last.holds, 50) << "the ring took it all";
}

TEST_P(EndToEnd, ASlowMachineHoldsTheLineManyTimes)
{
    SendAndCompare(Wiggle(300, {0, 0}), {"--firmware", Image(Mcu(), "-slow")});
    EXPECT_GT(last.holds, 50);
    EXPECT_LT(last.longestHoldMs, 1000);
}

TEST_P(EndToEnd, ABootloaderThatTakesOneAndAHalfSeconds)
{
    SendAndCompare({{0, 0}, {40, 10}, {-20, 60}}, {"--boot-delay", "1500"});
}

TEST_P(EndToEnd, TwoPicturesWithoutRestartingTheBoard)
{
    const Point start{0, 0};
    auto harness = StartHarness({"--start", "0,0", "--pictures", "2"});
    ASSERT_FALSE(port.empty());
    const std::vector<Point> first{{5, 5}, {25, 5}, {25, 45}};
    const std::vector<Point> second{{300, 300}, {290, 310}, {250, 250}};
    ExpectSent(Program(Picture("first", first)));
    const auto one = Drew(*harness, 1, 30s);
    ASSERT_TRUE(one);
    ExpectSent(Program(Picture("second", second)));
    const auto two = Drew(*harness, 2, 30s);
    ASSERT_TRUE(two);
    EXPECT_EQ(harness->Exit(5000ms), 0);

    // Each picture starts where the pen was when the harness started.
    std::vector<Drawn> expected = Expected(first, start);
    for (const Drawn& d : Expected(second, start))
        expected.push_back(d);
    EXPECT_EQ(ReadTrace(dir / "trace"), expected);
    EXPECT_EQ(one->pen, start);
    EXPECT_EQ(two->pen, start);
    EXPECT_EQ(one->overruns + two->overruns, 0);
}

TEST_P(EndToEnd, ALineErrorBreaksThePictureOffAndTheNextOneDrawsRight)
{
    // The board's DTR does not reset it, so only the firmware's own rule can
    // bring it back; byte 60 lies well inside the first picture's steps.
    auto harness = StartHarness({"--start", "0,0", "--pictures", "2", "--no-reset", "--bad-frame", "60"});
    ASSERT_FALSE(port.empty());
    const std::vector<Point> first = Wiggle(300, {0, 0});
    const std::vector<Point> second{{0, 0}, {30, 20}, {-10, 45}, {-12, 44}};
    // The program cannot know: it sends the rest, which the firmware throws away.
    ExpectSent(Program(Picture("first", first)));
    const auto one = Drew(*harness, 1, 30s);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->note, " (broken off by a line error)");
    EXPECT_EQ(one->pen, (Point{0, 0})) << "the pen did not go back to the start";
    EXPECT_GT(one->lost, 0);
    const std::vector<Drawn> broken = ReadTrace(dir / "trace");
    const std::vector<Drawn> all = Expected(first, {0, 0});
    ASSERT_LT(broken.size(), 30u) << "drew on after the error";
    EXPECT_TRUE(std::equal(broken.begin(), broken.end(), all.begin())) << "drew something else before the error";

    ExpectSent(Program(Picture("second", second)));
    const auto two = Drew(*harness, 2, 30s);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->note, "");
    EXPECT_EQ(two->lost, 0);
    EXPECT_EQ(harness->Exit(5000ms), 0);
    std::vector<Drawn> expected = broken;
    for (const Drawn& d : Expected(second, {0, 0}))
        expected.push_back(d);
    EXPECT_EQ(ReadTrace(dir / "trace"), expected);
}

TEST_P(EndToEnd, LostAnswersAreMendedByTheNextOnes)
{
    for (const int lost : {1, 3}) {
        SCOPED_TRACE(std::to_string(lost) + " answers lost");
        SendAndCompare({{0, 0}, {20, 5}, {-7, 30}}, {"--drop-answers", std::to_string(lost)});
        EXPECT_GT(last.handshakeBytes, lost);
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, EndToEnd, testing::Values("atmega328p", "atmega2560"),
                         [](const testing::TestParamInfo<std::string>& chip) { return chip.param; });

// The harness finds the chip in the image, and will not run it on another.
class ImageChip : public Rig {};

TEST_F(ImageChip, AMegaImageRunsAsAMegaAndIsRefusedOnAnUno)
{
    ChildProcess refused({ORVINDEL_AVR_PROGRAM, "--firmware", Image("atmega2560"), "--mcu", "atmega328p"});
    EXPECT_EQ(refused.Exit(5000ms), 1);
    EXPECT_NE(refused.RestOf(true).find("orvindel-avr: " + Image("atmega2560") + " is built for atmega2560, not for --mcu atmega328p"),
              std::string::npos);

    // Without --mcu the Mega's image would run on the default Uno and crash.
    SendAndCompare({{0, 0}, {60, -40}, {61, -40}}, {"--firmware", Image("atmega2560")});
}

// A program that sends again right after "Sending Completed", to a board
// whose DTR does not reset it and to the simulated device: the next
// handshake ends the last picture and is answered at once.
struct ResendCase {
    std::string device;  // "simulator" or the chip
    int gapMs;

    friend void PrintTo(const ResendCase& c, std::ostream* os) { *os << c.device << ", " << c.gapMs << " ms"; }
};

class BackToBack : public Rig, public testing::WithParamInterface<ResendCase> {
protected:
    void SetUp() override
    {
        if (GetParam().device != "simulator")
            mcu = GetParam().device;
        Rig::SetUp();
    }

    std::unique_ptr<ChildProcess> StartSimulator()
    {
        auto device = std::make_unique<ChildProcess>(std::vector<std::string>{ORVINDEL_DEVICE_PROGRAM, "--stay"});
        const auto path = device->LineStarting("orvindel-device: listening on ", 5000ms);
        if (path)
            port = *path;
        return device;
    }
};

TEST_P(BackToBack, SendsRightAfterAnotherBothArrive)
{
    const bool simulated = GetParam().device == "simulator";
    auto device = simulated ? StartSimulator() : StartHarness({"--start", "0,0", "--pictures", "2", "--no-reset"});
    ASSERT_FALSE(port.empty());
    const std::vector<Point> first{{0, 0}, {40, 10}, {45, 50}, {10, 60}};
    const std::vector<Point> second{{0, 0}, {-20, 30}, {-25, 31}};
    ExpectSent(Program(Picture("first", first), 20s));
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().gapMs));
    ExpectSent(Program(Picture("second", second), 20s));

    if (simulated) {
        for (const char* pairs : {", 3 step pairs, pen at 0,0", ", 2 step pairs, pen at 0,0"}) {
            const std::string summary = device->LineStarting("orvindel-device: received ", 5000ms).value_or("none");
            EXPECT_TRUE(summary.ends_with(pairs)) << summary;
        }
        return;
    }
    const auto one = Drew(*device, 1, 20s);
    const auto two = Drew(*device, 2, 20s);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->stepPairs, 3);
    EXPECT_EQ(two->stepPairs, 2);
    EXPECT_EQ(device->Exit(5000ms), 0);
    std::vector<Drawn> expected = Expected(first, {0, 0});
    for (const Drawn& d : Expected(second, {0, 0}))
        expected.push_back(d);
    EXPECT_EQ(ReadTrace(dir / "trace"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, BackToBack,
    testing::ValuesIn([] {
        std::vector<ResendCase> cases;
        for (const char* device : {"simulator", "atmega328p", "atmega2560"}) {
            for (const int gap : {0, 10, 100, 600})
                cases.push_back({device, gap});
        }
        return cases;
    }()),
    [](const testing::TestParamInfo<ResendCase>& c) {
        return c.param.device + "After" + std::to_string(c.param.gapMs) + "ms";
    });

}  // namespace
