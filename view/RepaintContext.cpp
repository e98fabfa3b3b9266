#include "RepaintContext.h"

#include <QRectF>
#include <QWidget>

void RepaintContext::MoveTo(Point point)
{
    const ViewPosition at = mapping.ToView(point);
    current = QPointF(at.x, at.y);
}

void RepaintContext::LineTo(Point point)
{
    const ViewPosition at = mapping.ToView(point);
    const QPointF to(at.x, at.y);
    // The pen's pixel on either side of the line; far ends are clipped to the view.
    const QRectF area = QRectF(current, to).normalized().adjusted(-1, -1, 1, 1) & QRectF(target.rect());
    if (!area.isEmpty())
        target.update(area.toAlignedRect());
    current = to;
}
