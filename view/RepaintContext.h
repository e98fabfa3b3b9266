#pragma once

#include <QPoint>

#include "DrawingContext.h"

class QWidget;

// The click handler's context on the screen. Qt draws a widget only in its
// paint event, so a segment drawn here asks for the repaint of its area, which
// draws it from the list.
class RepaintContext : public DrawingContext {
public:
    explicit RepaintContext(QWidget& widget) : target(widget) {}

    void MoveTo(Point point) override;
    void LineTo(Point point) override;

private:
    QWidget& target;
    QPoint current;
};
