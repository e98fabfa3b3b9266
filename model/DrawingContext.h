#pragma once

#include "Point.h"

// Where the polyline is drawn: the click handler's new segment and the repaint
// both go through this, in client-area pixels with the context's own pen.
class DrawingContext {
public:
    virtual ~DrawingContext() = default;

    // Sets the current position.
    virtual void MoveTo(Point point) = 0;
    // Draws from the current position to `point`, which becomes the current position.
    virtual void LineTo(Point point) = 0;
};
