#pragma once

#include <cstdint>
#include <vector>

#include "DeviceProtocol.h"
#include "Point.h"

// The points that lead from `from` to `to` in steps of at most kMaxStep per axis,
// in the order in which they are appended; empty when the two are equal, and
// just `to` when it is one step away. The click handler and the device encoder
// both use this one rule, so a picture is drawn and sent alike.
std::vector<Point> SplitSegment(Point from, Point to);

// How many points SplitSegment(from, to) yields: the larger axis distance over
// kMaxStep, rounded up.
std::int64_t SplitCount(Point from, Point to);
