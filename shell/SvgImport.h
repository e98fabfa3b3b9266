#pragma once

#include <optional>
#include <vector>

#include <QPainterPath>
#include <QString>

#include "Point.h"

// The first path, polyline or other shape that an SVG file draws, in the
// file's user units with its transforms applied; none, with `error` set, when
// the file cannot be read as SVG or draws no shape.
std::optional<QPainterPath> ReadSvgShape(const QString& path, QString& error);

// The shape at `scale` picture units per user unit, as one polyline of whole
// units: curves flattened to within half a unit, subpaths joined in order, a
// point that repeats the one before dropped.
std::vector<Point> FlattenShape(const QPainterPath& shape, double scale);
