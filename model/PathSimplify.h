#pragma once

#include <cstdint>
#include <vector>

#include "Point.h"

// How many points `line` takes as a picture, once every step is split to the
// device's one-byte steps.
std::int64_t PointsAfterSplit(const std::vector<Point>& line);

// Ramer-Douglas-Peucker: the points of `line` that keep every dropped point
// within `tolerance` units of the result. `deviation`, if given, receives the
// largest distance of a dropped point from it.
std::vector<Point> Simplify(const std::vector<Point>& line, double tolerance, double* deviation = nullptr);

struct FittedLine {
    std::vector<Point> points;
    // The largest distance of a point of the line from the fitted one, in units.
    double deviation = 0;
    // False when not even the line's two ends fit.
    bool fits = false;
};

// `line` as it stands when it fits `capacity` points after splitting; else
// simplified with the smallest tolerance that makes it fit.
FittedLine FitToCapacity(const std::vector<Point>& line, std::int64_t capacity);
