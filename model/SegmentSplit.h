#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "DeviceProtocol.h"
#include "Point.h"

// The points that lead from `from` to `to` in steps of at most kMaxStep per axis,
// in the order in which they are appended; empty when the two are equal, and
// just `to` when it is one step away. The click handler and the device encoder
// both use this one rule, so a picture is drawn and sent alike. At most `limit`
// points, the chain's first ones: its cost follows the points it yields, not
// the distance.
std::vector<Point> SplitSegment(Point from, Point to, std::size_t limit = std::numeric_limits<std::size_t>::max());

// How many points SplitSegment(from, to) yields: the larger axis distance over
// kMaxStep, rounded up.
std::int64_t SplitCount(Point from, Point to);
