#pragma once

#include <cstdint>
#include <vector>

#include "OrvindelDoc.h"
#include "Point.h"

// The picture's points in order; leaves the cursor at the end.
inline std::vector<Point> PointsOf(const COrvindelDoc& document)
{
    std::vector<Point> result;
    Points& points = *document.points;
    points.Rewind();
    for (std::int32_t i = 0; i < points.Count(); ++i)
        result.push_back(points.Next());
    return result;
}
