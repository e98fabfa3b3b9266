/*
 * Checks the arithmetic between picture units and view pixels without opening a window. The first
 * group sends points to the view and back, the second turns single view positions into units, and
 * the third checks which origins a scroll bar can reach. Extreme 32-bit coordinates appear in all
 * three, because widths and sums of such values no longer fit into 32 bits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "PictureHelpers.h"
#include "ScrollAxis.h"
#include "ViewMapping.h"

namespace {

struct MappingCase {
    const char* name;
    // Given as left, top, right and bottom, with both ends part of the picture.
    PictureBounds bounds;
    int width;
    int height;
    // Picture points, each drawn inside the view and clicked there again.
    std::vector<Point> points;
};

void PrintTo(const MappingCase& c, std::ostream* out)
{
    *out << c.name;
}

class FitMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(FitMapping, ShowsTheWholePictureAndAClickOnAPointGivesItBack)
{
    const MappingCase& c = GetParam();
    // The 10 is the margin in pixels kept free on each side.
    const ViewMapping mapping = ViewMapping::Fit(c.bounds, c.width, c.height, 10);
    // Two opposite corners hold the smallest and the largest value of both axes.
    for (const Point corner : {Point{static_cast<std::int32_t>(c.bounds.left), static_cast<std::int32_t>(c.bounds.top)},
             Point{static_cast<std::int32_t>(c.bounds.right), static_cast<std::int32_t>(c.bounds.bottom)}}) {
        const ViewPosition at = mapping.ToView(corner);
        // Slightly less than the margin of 10, to allow for floating-point rounding.
        EXPECT_GE(at.x, 9.999) << corner;
        EXPECT_GE(at.y, 9.999) << corner;
        EXPECT_LE(at.x, c.width - 9.999) << corner;
        EXPECT_LE(at.y, c.height - 9.999) << corner;
    }
    // View positions carry fractions, so the way back is exact even where one pixel covers
    // millions of units.
    for (const Point p : c.points)
        EXPECT_EQ(mapping.ToPicture(mapping.ToView(p)), p);
}

// The axis with less room sets the scale. A picture 5000 by 10 in a 500 by 500 view has 480 pixels
// each way: 480 / 5000 = 0.096 pixel a unit across against 48 down, so the width decides.
// VerticalLine has no width, which leaves 180 / 600 = 0.3 from its height, and OnePointIsCentred
// has no extent to divide by at all.
INSTANTIATE_TEST_SUITE_P(Cases, FitMapping,
    testing::Values(
        MappingCase{"SmallPictureIsEnlarged", {100, 100, 120, 110}, 400, 300, {{100, 100}, {120, 110}, {113, 107}}},
        MappingCase{"WidePictureFitsItsWidth", {0, 0, 5000, 10}, 500, 500, {{0, 0}, {5000, 10}}},
        MappingCase{"FarFromTheOrigin", {-1000000, 2000000, -999000, 2000500}, 640, 480,
            {{-1000000, 2000000}, {-999000, 2000500}}},
        MappingCase{"Int32Extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 800, 600,
            {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {0, 0}}},
        MappingCase{"OnePointIsCentred", {7, 9, 7, 9}, 300, 200, {{7, 9}}},
        MappingCase{"VerticalLine", {50, -300, 50, 300}, 300, 200, {{50, -300}, {50, 300}, {50, 0}}}),
    [](const testing::TestParamInfo<MappingCase>& c) { return std::string(c.param.name); });

struct PixelCase {
    const char* name;
    ViewMapping mapping;
    ViewPosition at;
    Point unit;
};

void PrintTo(const PixelCase& c, std::ostream* out)
{
    *out << c.name;
}

class NearestUnit : public testing::TestWithParam<PixelCase> {};

TEST_P(NearestUnit, OfAViewPosition)
{
    EXPECT_EQ(GetParam().mapping.ToPicture(GetParam().at), GetParam().unit);
}

// 10 pixels a unit: units 0..40 between pixels 10 and 410; 0.5 rounds away from the origin.
const ViewMapping kTimesTen = ViewMapping::Fit({0, 0, 40, 20}, 420, 220, 10);
// Units INT_MIN..INT_MAX over 400 pixels: about 10.7 million a pixel.
const ViewMapping kWhole = ViewMapping::Fit({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 420, 420, 10);

// With ten pixels a unit and a margin of 10, pixel 34.9 is (34.9 - 10) / 10 = 2.49 and gives unit
// 2, while pixel 35 is 2.5 and gives 3. Pixel 0 lies one unit before the picture and gives -1. At
// actual size the arguments are the unit at the view's corner, so pixel 10 at -500 is -490.
// Results past the 32-bit range stop at INT_MIN or INT_MAX and do not wrap.
INSTANTIATE_TEST_SUITE_P(Cases, NearestUnit,
    testing::Values(PixelCase{"ActualSizeIsThePixel", ViewMapping::ActualSize(), {123, 45}, {123, 45}},
        PixelCase{"ActualSizeScrolled", ViewMapping::ActualSize(-500, 3000), {10, 20}, {-490, 3020}},
        PixelCase{"ActualSizeScrolledToTheTop", ViewMapping::ActualSize(INT_MAX - 99, 0), {99, 0}, {INT_MAX, 0}},
        PixelCase{"ZoomedInOnAUnit", kTimesTen, {30, 30}, {2, 2}},
        PixelCase{"ZoomedInJustBelowHalf", kTimesTen, {34.9, 14.9}, {2, 0}},
        PixelCase{"ZoomedInAtHalf", kTimesTen, {35, 15}, {3, 1}},
        PixelCase{"LeftOfThePictureGivesUnitsBelowIt", kTimesTen, {0, 0}, {-1, -1}},
        PixelCase{"WholeRangeTopLeft", kWhole, {10, 10}, {INT_MIN, INT_MIN}},
        PixelCase{"WholeRangeBottomRight", kWhole, {410, 410}, {INT_MAX, INT_MAX}},
        PixelCase{"BeyondTheRangeIsClamped", kWhole, {5000, -5000}, {INT_MAX, INT_MIN}},
        PixelCase{"ScrolledBeyondTheRangeIsClamped", ViewMapping::ActualSize(INT_MAX, INT_MIN), {20, -20},
            {INT_MAX, INT_MIN}}),
    [](const testing::TestParamInfo<PixelCase>& c) { return std::string(c.param.name); });

// The picture runs from first to last, both included, and page is how many units the view shows at
// once.
struct AxisCase {
    const char* name;
    std::int64_t first;
    std::int64_t last;
    int page;
    bool needed;
    // The origins that the bar's first and last positions give.
    std::int64_t lowest;
    std::int64_t highest;
};

void PrintTo(const AxisCase& c, std::ostream* out)
{
    *out << c.name;
}

class Scrolling : public testing::TestWithParam<AxisCase> {};

TEST_P(Scrolling, ReachesFromThePictureOrTheOriginToItsFarEnd)
{
    const AxisCase& c = GetParam();
    // The range always takes in the origin. For 100 to 5000 with a page of 400 the bar starts at
    // 0, not 100, and ends at 5000 + 1 - 400 = 4601. For -1000 to 50 it ends at 0, not at 51 - 400
    // = -349, so the unscrolled view stays in reach.
    const ScrollAxis axis = ScrollAxis::For(c.first, c.last, c.page);
    EXPECT_EQ(axis.Needed(), c.needed);
    EXPECT_EQ(axis.Origin(0), c.lowest);
    EXPECT_EQ(axis.Origin(axis.Maximum()), c.highest);
    EXPECT_GE(axis.Maximum(), 0);
    // Value() must undo Origin() at both ends, or setting the bar from an origin would move the
    // picture.
    EXPECT_EQ(axis.Value(c.lowest), 0);
    EXPECT_EQ(axis.Value(c.highest), axis.Maximum());
}

// 0 to 399 is exactly 400 units and needs no bar; one unit more needs one with a single step. The
// last case adds 1 to INT_MAX, which is why origins are 64 bits wide.
INSTANTIATE_TEST_SUITE_P(Cases, Scrolling,
    testing::Values(AxisCase{"FitsTheView", 10, 300, 400, false, 0, 0},
        AxisCase{"ExactlyThePage", 0, 399, 400, false, 0, 0},
        AxisCase{"OneUnitBeyond", 0, 400, 400, true, 0, 1},
        AxisCase{"FarRight", 100, 5000, 400, true, 0, 4601},
        AxisCase{"LeftOfTheOrigin", -1000, 50, 400, true, -1000, 0},
        AxisCase{"WholeInt32Range", INT_MIN, INT_MAX, 400, true, INT_MIN, std::int64_t{INT_MAX} + 1 - 400}),
    [](const testing::TestParamInfo<AxisCase>& c) { return std::string(c.param.name); });

}  // namespace
