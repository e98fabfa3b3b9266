#include "SvgExport.h"

#include <algorithm>
#include <cstdint>

std::string PictureSvg(const std::vector<Point>& points)
{
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    if (!points.empty()) {
        left = right = points.front().x;
        top = bottom = points.front().y;
    }
    std::string list;
    for (const Point p : points) {
        left = std::min<std::int64_t>(left, p.x);
        top = std::min<std::int64_t>(top, p.y);
        right = std::max<std::int64_t>(right, p.x);
        bottom = std::max<std::int64_t>(bottom, p.y);
        if (!list.empty())
            list += ' ';
        list += std::to_string(p.x) + ',' + std::to_string(p.y);
    }
    const std::string width = std::to_string(std::max<std::int64_t>(1, right - left));
    const std::string height = std::to_string(std::max<std::int64_t>(1, bottom - top));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height + "\" viewBox=\""
        + std::to_string(left) + ' ' + std::to_string(top) + ' ' + width + ' ' + height + "\">\n"
        + "  <polyline fill=\"none\" stroke=\"black\" points=\"" + list + "\"/>\n</svg>\n";
}
