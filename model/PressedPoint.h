#pragma once

#include <optional>

#include "PictureDrawing.h"
#include "Point.h"

class Points;

// Where a view's left button is held, and the segment its release would append.
class PressedPoint {
public:
    // The button is held at `at`; none once it is released or off the view.
    // True when that changes the pending segment, which must be drawn again.
    bool Set(const Points& points, std::optional<Point> at);
    std::optional<Segment> Pending(const Points& points) const { return PendingSegment(points, at); }

private:
    std::optional<Point> at;
};
