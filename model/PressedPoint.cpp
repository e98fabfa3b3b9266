/*
 * Reads the pending segment on both sides of the assignment to detect a change.
 */
#include "PressedPoint.h"

bool PressedPoint::Set(const Points& points, std::optional<Point> where)
{
    const std::optional<Segment> before = Pending(points);
    at = where;
    return Pending(points) != before;
}
