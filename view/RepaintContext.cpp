#include "RepaintContext.h"

#include <QRect>
#include <QWidget>

void RepaintContext::MoveTo(Point point)
{
    current = QPoint(point.x, point.y);
}

void RepaintContext::LineTo(Point point)
{
    const QPoint to(point.x, point.y);
    // The pen's pixel on either side of the line.
    target.update(QRect(current, to).normalized().adjusted(-1, -1, 1, 1));
    current = to;
}
