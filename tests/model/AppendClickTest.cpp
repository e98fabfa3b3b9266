/*
 * Checks one click appended to a picture that is empty, part filled, one short of full or full.
 * The test body fills a document, makes that filling its own history step and clears the modified
 * flag, so everything measured afterwards comes from the click. It then compares the reported
 * segments, the result flags, the points and the undo history with the row of the table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvindelDoc.h"

namespace {

struct Appended {
    std::optional<Point> from;
    Point to;
    friend bool operator==(const Appended&, const Appended&) = default;
};

struct ClickCase {
    std::string name;
    std::int32_t filled;  // points already in the picture, along the x axis from the origin
    Point click;
    std::vector<Appended> appended;
    bool changed;
    bool full;
};

class AppendClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(AppendClickTest, AppendsReportsAndRecordsOneUndoStep)
{
    const ClickCase& c = GetParam();
    COrvindelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    for (std::int32_t i = 0; i < c.filled; ++i)
        ASSERT_TRUE(doc.points->Push(Point{i, 0}));
    // The argument is the point count before the edit, so undoing the click must stop at the
    // filled points and not go back to zero.
    doc.RecordAppend(0);
    doc.SetModifiedFlag(false);
    const bool couldUndo = doc.CanUndo();

    std::vector<Appended> heard;
    const ClickResult result
        = doc.AppendClick(c.click, [&heard](std::optional<Point> from, Point to) { heard.push_back({from, to}); });

    EXPECT_EQ(heard, c.appended);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(result.full, c.full);
    EXPECT_EQ(doc.IsModified(), c.changed);
    EXPECT_EQ(doc.points->Count(), c.filled + static_cast<std::int32_t>(c.appended.size()));
    if (!c.appended.empty()) {
        EXPECT_EQ(doc.points->Current(), c.appended.back().to) << "the cursor is left at the list's end";
    }
    if (c.changed) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.points->Count(), c.filled) << "the whole click is one step for Undo";
    } else {
        EXPECT_EQ(doc.CanUndo(), couldUndo) << "a click that adds nothing records no edit";
    }
}

// A step covers at most 125 on each axis. From {1, 0} to {251, 0} is 250, giving points at 126 and
// 251; in the last row the same distance finds room for one point only, so the click both changes
// the picture and reports it full.
INSTANTIATE_TEST_SUITE_P(Clicks, AppendClickTest,
    testing::Values(ClickCase{"FirstPointHasNoSegment", 0, {300, 400}, {{std::nullopt, {300, 400}}}, true, false},
        ClickCase{"NearClickIsOnePoint", 1, {125, -125}, {{Point{0, 0}, {125, -125}}}, true, false},
        ClickCase{"FarClickSplitsFromTheEnd", 2, {251, 0},
            {{Point{1, 0}, {126, 0}}, {Point{126, 0}, {251, 0}}}, true, false},
        ClickCase{"ClickOnTheEndAddsNothing", 1, {0, 0}, {}, false, false},
        ClickCase{"FullPictureRefuses", Points::kCapacity, {5, 5}, {}, false, true},
        ClickCase{"NearlyFullPictureIsCutShort", Points::kCapacity - 1, {Points::kCapacity + 248, 0},
            {{Point{Points::kCapacity - 2, 0}, {Points::kCapacity + 123, 0}}}, true, true}),
    [](const testing::TestParamInfo<ClickCase>& param) { return param.param.name; });

}  // namespace
