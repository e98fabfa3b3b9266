/*
 * Draws a polyline as separate lines, keeping the current position in device coordinates between
 * calls.
 */
#include "PainterContext.h"

namespace {

QPointF OnDevice(const ViewMapping& mapping, Point point)
{
    const ViewPosition at = mapping.ToView(point);
    return {at.x, at.y};
}

}  // namespace

PainterContext::PainterContext(QPaintDevice& device, const ViewMapping& viewMapping)
    : painter(&device), mapping(viewMapping)
{
}

void PainterContext::MoveTo(Point point)
{
    current = OnDevice(mapping, point);
}

void PainterContext::LineTo(Point point)
{
    const QPointF to = OnDevice(mapping, point);
    painter.drawLine(current, to);
    // The next LineTo starts here, so a connected chain needs just one MoveTo.
    current = to;
}
