/*
 * Works out the segment a held button would add, and replays the point list as a polyline.
 */
#include "PictureDrawing.h"

#include "DrawingContext.h"
#include "Points.h"

std::optional<Segment> PendingSegment(const Points& points, std::optional<Point> pressedAt)
{
    if (!pressedAt || points.Count() == 0 || points.Count() == points.Capacity() || *pressedAt == points.Current())
        return std::nullopt;
    return Segment{points.Current(), *pressedAt};
}

void DrawPolyline(Points& points, DrawingContext& dc)
{
    points.Rewind();
    if (points.Count() != 0)
        dc.MoveTo(points.Next());
    // Starts at 1 because MoveTo took the first point: three points give two LineTo calls.
    for (std::int32_t i = 1; i < points.Count(); ++i)
        dc.LineTo(points.Next());
}
