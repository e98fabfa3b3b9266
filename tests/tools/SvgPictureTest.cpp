/*
 * Compares the SVG text made from lists of points with expected text, in full for one ordinary
 * picture and by fragments for the edge cases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "SvgPicture.h"

namespace {

TEST(SvgPicture, PolylineInViewCoordinatesFramedByItsBoxAndMargin)
{
    // x runs from -20 to 135 and y from -5 to 30; a margin of 10 on each side gives the origin -30
    // -15 and the size 175 by 55.
    const std::vector<Point> drawn{{10, 20}, {135, -5}, {-20, 30}};
    EXPECT_EQ(SvgPicture(drawn),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"175\" height=\"55\" viewBox=\"-30 -15 175 55\">\n"
              "<polyline fill=\"none\" stroke=\"black\" stroke-width=\"1\" stroke-linejoin=\"round\" "
              "points=\"10,20 135,-5 -20,30\"/>\n"
              "</svg>\n");
}

TEST(SvgPicture, OnePointIsAPolylineOfOneInAMarginSizedBox)
{
    const std::string svg = SvgPicture({{5, 6}});
    EXPECT_NE(svg.find("viewBox=\"-5 -4 20 20\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("points=\"5,6\""), std::string::npos) << svg;
}

TEST(SvgPicture, NoPointsGiveAnEmptyPicture)
{
    const std::string svg = SvgPicture({});
    EXPECT_EQ(svg.find("polyline"), std::string::npos) << svg;
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

// The width is 4294967295 plus 20 of margin, and the left edge is -2147483648 - 10; neither fits
// in 32 bits.
TEST(SvgPicture, ExtremePointsDoNotOverflowTheBox)
{
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
    const std::string svg = SvgPicture({{low, 0}, {high, 0}});
    EXPECT_NE(svg.find("width=\"4294967315\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("viewBox=\"-2147483658 -10 "), std::string::npos) << svg;
}

}  // namespace
