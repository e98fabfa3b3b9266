#pragma once

#include <string>
#include <vector>

#include "Point.h"

// The picture as an SVG drawing: one polyline in the picture's units, in a
// view box that holds it.
std::string PictureSvg(const std::vector<Point>& points);
