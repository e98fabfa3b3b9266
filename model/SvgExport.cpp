/*
 * Builds the whole SVG text in memory: the points are joined into one list, and their bounds set
 * the view box and the drawing's size.
 */
#include "SvgExport.h"

#include <algorithm>
#include <cstdint>

#include "PictureBounds.h"

std::string PictureSvg(const std::vector<Point>& points)
{
    const auto [left, top, right, bottom] = BoundsOf(points).value_or(PictureBounds{});
    std::string list;
    for (const Point p : points) {
        if (!list.empty())
            list += ' ';
        list += std::to_string(p.x) + ',' + std::to_string(p.y);
    }
    // At least 1, since a view box with a zero side disables drawing: equal left and right bounds
    // still give a width of 1.
    const std::string width = std::to_string(std::max<std::int64_t>(1, right - left));
    const std::string height = std::to_string(std::max<std::int64_t>(1, bottom - top));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height + "\" viewBox=\""
        + std::to_string(left) + ' ' + std::to_string(top) + ' ' + width + ' ' + height + "\">\n"
        + "  <polyline fill=\"none\" stroke=\"black\" points=\"" + list + "\"/>\n</svg>\n";
}
