/*
 * Converts between 32-bit picture units and fractional view pixels. ActualSize or Fit sets up a
 * mapping, and ToView and ToPicture then apply its origin, offset and scale in opposite
 * directions. BoundsOf passes over the points once for the box that Fit takes.
 */
#include "ViewMapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Points.h"

namespace {

std::int32_t NearestUnit(std::int64_t origin, double offset, double scale, double at)
{
    // Rounded in double, whose 53 bits hold any distance of 32-bit points exactly.
    const double unit = static_cast<double>(origin) + std::round((at - offset) / scale);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // Negated so that a NaN ends up here too; converting one to an integer is undefined.
    if (!(unit >= lowest))
        return std::numeric_limits<std::int32_t>::min();
    if (unit > highest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(unit);
}

}  // namespace

ViewMapping ViewMapping::ActualSize(std::int64_t x, std::int64_t y)
{
    ViewMapping mapping;
    mapping.originX = x;
    mapping.originY = y;
    return mapping;
}

ViewMapping ViewMapping::Fit(const PictureBounds& bounds, int width, int height, int margin)
{
    // At least one pixel, so that a view smaller than its margins still gives a positive scale.
    const double roomX = std::max(1, width - 2 * margin);
    const double roomY = std::max(1, height - 2 * margin);
    // Spans of up to 2^32 units, exact in double.
    const double spanX = static_cast<double>(bounds.right - bounds.left);
    const double spanY = static_cast<double>(bounds.bottom - bounds.top);
    // The tighter axis decides: 200 by 100 units in a room of 400 by 300 give min(2, 3) = 2. An
    // axis without span counts as 1, so a level or upright line is never enlarged.
    double scale = std::min(spanX > 0 ? roomX / spanX : 1.0, spanY > 0 ? roomY / spanY : 1.0);
    if (spanX == 0 && spanY == 0)
        scale = 1;
    ViewMapping mapping;
    mapping.scale = scale;
    mapping.originX = bounds.left;
    mapping.originY = bounds.top;
    mapping.offsetX = (width - spanX * scale) / 2;
    mapping.offsetY = (height - spanY * scale) / 2;
    return mapping;
}

ViewPosition ViewMapping::ToView(Point p) const
{
    return {offsetX + static_cast<double>(p.x - originX) * scale, offsetY + static_cast<double>(p.y - originY) * scale};
}

Point ViewMapping::ToPicture(ViewPosition at) const
{
    return {NearestUnit(originX, offsetX, scale, at.x), NearestUnit(originY, offsetY, scale, at.y)};
}

std::optional<PictureBounds> BoundsOf(Points& points)
{
    if (points.Count() == 0)
        return std::nullopt;
    // Next reads from the list's cursor, which may stand anywhere.
    points.Rewind();
    const Point first = points.Next();
    PictureBounds bounds{first.x, first.y, first.x, first.y};
    for (std::int32_t i = 1; i < points.Count(); ++i)
        bounds.Include(points.Next());
    return bounds;
}
