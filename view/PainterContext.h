#pragma once

#include <QPainter>
#include <QPointF>

#include "DrawingContext.h"
#include "ViewMapping.h"

class QPaintDevice;

// A drawing context over a QPainter, open for as long as the object lives;
// picture points reach the device through `mapping`.
class PainterContext : public DrawingContext {
public:
    explicit PainterContext(QPaintDevice& device, const ViewMapping& mapping = ViewMapping::ActualSize());

    void MoveTo(Point point) override;
    void LineTo(Point point) override;

private:
    QPainter painter;
    ViewMapping mapping;
    QPointF current;
};
