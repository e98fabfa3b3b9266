#pragma once

#include <string>
#include <vector>

#include "Point.h"

// The polyline through `points` as an SVG picture in view coordinates
// (y downward), framed by their bounding box and a margin of kSvgMargin.
std::string SvgPicture(const std::vector<Point>& points);

inline constexpr int kSvgMargin = 10;
