#pragma once

#include <windows.h>

#include "DrawingContext.h"

// Draws the polyline into a GDI device context with its default pen.
class GdiContext : public DrawingContext {
public:
    explicit GdiContext(HDC dc) : hdc(dc) {}

    void MoveTo(Point point) override { MoveToEx(hdc, point.x, point.y, nullptr); }
    void LineTo(Point point) override { ::LineTo(hdc, point.x, point.y); }

private:
    HDC hdc;
};
