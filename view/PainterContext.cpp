#include "PainterContext.h"

PainterContext::PainterContext(QPaintDevice& device) : painter(&device) {}

void PainterContext::MoveTo(Point point)
{
    current = QPoint(point.x, point.y);
}

void PainterContext::LineTo(Point point)
{
    const QPoint to(point.x, point.y);
    painter.drawLine(current, to);
    current = to;
}
