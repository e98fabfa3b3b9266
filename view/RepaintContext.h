#pragma once

#include <QPointF>

#include "DrawingContext.h"
#include "ViewMapping.h"

class QWidget;

// The click handler's context on the screen. Qt draws a widget only in its
// paint event, so a segment drawn here asks for the repaint of its area, which
// draws it from the list.
class RepaintContext : public DrawingContext {
public:
    RepaintContext(QWidget& widget, const ViewMapping& viewMapping) : target(widget), mapping(viewMapping) {}

    void MoveTo(Point point) override;
    void LineTo(Point point) override;

private:
    QWidget& target;
    ViewMapping mapping;
    QPointF current;
};
