/*
 * Checks which line is pending while the button is held, and that a picture is drawn as one
 * polyline. The tests fill a Points list, put a held position to PendingSegment or PressedPoint,
 * and compare the answer with a fixed one; drawing goes to a recorder that turns calls into
 * strings. Filling leaves the cursor at the end, so the drawing test rewinds the list first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DrawingContext.h"
#include "PictureDrawing.h"
#include "Points.h"
#include "PressedPoint.h"

namespace {

// The picture as a view holds it after its clicks: the cursor on the last point.
void Fill(Points& points, const std::vector<Point>& picture)
{
    for (const Point p : picture) {
        // A failed assertion leaves only this function, not the test that called it.
        ASSERT_TRUE(points.Push(p));
        points.Next();
    }
}

// Every x differs, so no two neighbours are equal. With a capacity of 1000 the last point is {999,
// 5}, which is not the {5, 5} pressed in the full case: only the lack of room can explain that
// there is no pending line.
std::vector<Point> Full()
{
    std::vector<Point> picture;
    for (int i = 0; i < Points::kCapacity; ++i)
        picture.push_back({i, i % 7});
    return picture;
}

struct PendingCase {
    const char* name;
    std::vector<Point> picture;
    std::optional<Point> pressedAt;
    std::optional<Segment> pending;
};

void PrintTo(const PendingCase& c, std::ostream* out)
{
    *out << c.name;
}

class Pending : public testing::TestWithParam<PendingCase> {};

TEST_P(Pending, IsTheLineThatTheReleaseWouldAppend)
{
    Points points;
    Fill(points, GetParam().picture);
    EXPECT_EQ(PendingSegment(points, GetParam().pressedAt), GetParam().pending);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pending,
    testing::Values(PendingCase{"FromTheEndToTheButton", {{1, 2}, {30, 40}}, Point{-5, 90}, Segment{{30, 40}, {-5, 90}}},
        PendingCase{"FromTheOnlyPoint", {{7, 7}}, Point{8, 7}, Segment{{7, 7}, {8, 7}}},
        PendingCase{"NoneWithoutAHeldButton", {{1, 2}, {30, 40}}, std::nullopt, std::nullopt},
        PendingCase{"NoneOnAnEmptyPictureWhichTheReleaseOnlyStarts", {}, Point{5, 5}, std::nullopt},
        PendingCase{"NoneOnTheEndWhereTheReleaseAddsNothing", {{1, 2}, {30, 40}}, Point{30, 40}, std::nullopt},
        PendingCase{"FromTheEndBackToTheStart", {{1, 2}, {30, 40}}, Point{1, 2},
            Segment{{30, 40}, {1, 2}}},
        PendingCase{"NoneOnAFullPicture", Full(), Point{5, 5}, std::nullopt}),
    testing::PrintToStringParamName());

TEST(PressedPoint, SaysWhenThePendingSegmentChanges)
{
    Points points;
    Fill(points, {{0, 0}, {10, 10}});
    PressedPoint pressed;
    struct Step {
        std::optional<Point> at;
        bool changes;
    };
    // The rows run in order on one PressedPoint, so `changes` is relative to the row above: {20,
    // 10} counts as a change once, and its repeat does not.
    const Step steps[] = {
        {std::nullopt, false},  // released, and nothing was pending
        {Point{10, 10}, false},  // held on the end: still nothing pending
        {Point{20, 10}, true},
        {Point{20, 10}, false},
        {Point{25, 10}, true},
        {std::nullopt, true},  // released or off the view
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at ? std::to_string(step.at->x) : std::string("none"));
        EXPECT_EQ(pressed.Set(points, step.at), step.changes);
        // The list stays the same through all steps, so a fresh PendingSegment for the same
        // position is the answer the object with state must match.
        EXPECT_EQ(pressed.Pending(points), PendingSegment(points, step.at));
    }
}

// Keeps each call as a letter and its point, such as "L5,-5", so that comparing one vector checks
// the kind, order and position of every stroke.
class Recording : public DrawingContext {
public:
    void MoveTo(Point p) override { strokes.push_back("M" + Text(p)); }
    void LineTo(Point p) override { strokes.push_back("L" + Text(p)); }

    std::vector<std::string> strokes;

private:
    static std::string Text(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

TEST(DrawPolyline, MovesToTheFirstPointAndDrawsToEachOtherInOrder)
{
    // The repeated {5, -5} must give a stroke of its own: equal neighbours are not merged.
    const struct {
        std::vector<Point> picture;
        std::vector<std::string> strokes;
    } cases[] = {
        {{}, {}},
        {{{3, 4}}, {"M3,4"}},
        {{{0, 0}, {5, -5}, {5, -5}, {-2, 9}}, {"M0,0", "L5,-5", "L5,-5", "L-2,9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.size());
        Points points;
        Fill(points, c.picture);
        points.Rewind();
        Recording dc;
        DrawPolyline(points, dc);
        EXPECT_EQ(dc.strokes, c.strokes);
        if (!c.picture.empty()) {
            EXPECT_EQ(points.Current(), c.picture.back()) << "the cursor is left at the end";
        }
    }
}

}  // namespace
