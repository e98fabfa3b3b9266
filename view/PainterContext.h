#pragma once

#include <QPainter>
#include <QPoint>

#include "DrawingContext.h"

class QPaintDevice;

// A drawing context over a QPainter, open for as long as the object lives.
class PainterContext : public DrawingContext {
public:
    explicit PainterContext(QPaintDevice& device);

    void MoveTo(Point point) override;
    void LineTo(Point point) override;

private:
    QPainter painter;
    QPoint current;
};
