#pragma once

#include <optional>

#include "Point.h"

class DrawingContext;
class Points;

// What every view draws of the picture, whatever it draws with.

struct Segment {
    Point from;
    Point to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// The line from the picture's end to `pressedAt`, where the left button is
// held, which its release would append; none while it is not held over the
// view, and on an empty or full picture or the end itself, where the release
// adds no line.
std::optional<Segment> PendingSegment(const Points& points, std::optional<Point> pressedAt);

// The polyline through every point; leaves the list's cursor at its end.
void DrawPolyline(Points& points, DrawingContext& dc);
