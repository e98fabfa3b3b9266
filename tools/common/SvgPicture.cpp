/*
 * Builds the SVG text for a list of points: a frame from their bounds, then one polyline, which is
 * left out when there are no points.
 */
#include "SvgPicture.h"

#include <cstdint>
#include <string>

#include "PictureBounds.h"

std::string SvgPicture(const std::vector<Point>& points)
{
    const auto [left, top, right, bottom] = BoundsOf(points).value_or(PictureBounds{});
    const std::string x = std::to_string(left - kSvgMargin);
    const std::string y = std::to_string(top - kSvgMargin);
    // The margin counts on both sides: x from 0 to 100 with a margin of 10 starts the view at -10
    // and makes it 120 wide.
    const std::string width = std::to_string(right - left + 2 * kSvgMargin);
    const std::string height = std::to_string(bottom - top + 2 * kSvgMargin);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height
        + "\" viewBox=\"" + x + " " + y + " " + width + " " + height + "\">\n";
    if (!points.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"black\" stroke-width=\"1\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i != 0)
                svg += ' ';
            svg += std::to_string(points[i].x) + ',' + std::to_string(points[i].y);
        }
        svg += "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
