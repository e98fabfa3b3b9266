#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "Point.h"

// The smallest rectangle of picture units that holds every point, edges included.
struct PictureBounds {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    // Grows to hold `p`.
    void Include(Point p)
    {
        left = std::min<std::int64_t>(left, p.x);
        top = std::min<std::int64_t>(top, p.y);
        right = std::max<std::int64_t>(right, p.x);
        bottom = std::max<std::int64_t>(bottom, p.y);
    }
};

// None for no points.
inline std::optional<PictureBounds> BoundsOf(const std::vector<Point>& points)
{
    if (points.empty())
        return std::nullopt;
    const Point first = points.front();
    PictureBounds bounds{first.x, first.y, first.x, first.y};
    for (const Point p : points)
        bounds.Include(p);
    return bounds;
}
