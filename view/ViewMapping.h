#pragma once

#include <cstdint>
#include <optional>

#include "PictureBounds.h"
#include "Point.h"

// A position in the view, in pixels; fractional where a zoom puts a unit between pixels.
struct ViewPosition {
    double x = 0;
    double y = 0;

    friend bool operator==(ViewPosition, ViewPosition) = default;
};

// How the view shows the picture: `origin` is drawn at pixel `offset`, and
// one unit is `scale` pixels. Free of Qt, so that a table can test it.
class ViewMapping {
public:
    // 1 unit = 1 pixel, with picture point (x, y) at the view's top-left.
    static ViewMapping ActualSize(std::int64_t x = 0, std::int64_t y = 0);
    // The whole of `bounds` within a view of `width` by `height` pixels, `margin`
    // pixels from its edges, centred, and as large as it fits.
    static ViewMapping Fit(const PictureBounds& bounds, int width, int height, int margin);

    double Scale() const { return scale; }
    ViewPosition ToView(Point p) const;
    // The picture unit nearest to a view position, within the 32-bit range.
    Point ToPicture(ViewPosition at) const;

private:
    std::int64_t originX = 0;
    std::int64_t originY = 0;
    double offsetX = 0;
    double offsetY = 0;
    double scale = 1;
};

class Points;

// None for an empty picture. A full pass: leaves the list's cursor at its end.
std::optional<PictureBounds> BoundsOf(Points& points);
