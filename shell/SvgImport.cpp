/*
 * Takes an outline from an SVG file by letting Qt's renderer paint on a device that records
 * instead of drawing. ReadSvgShape runs the renderer on a ShapeDevice, whose ShapeCollector keeps
 * the first non-empty shape and ignores later ones, apart from a filled polyline's open stroke.
 * FlattenShape then turns that path into whole-number points at the caller's scale.
 */
#include "SvgImport.h"

#include <cmath>
#include <limits>

#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>

#include "MessageText.h"

namespace {

// A paint engine that keeps the first shape drawn through it and draws nothing.
class ShapeCollector : public QPaintEngine {
public:
    // With all features claimed, QPainter passes shapes and transforms on as they are instead of
    // emulating them first.
    ShapeCollector() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::optional<QPainterPath> shape;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& changed) override
    {
        // Of the painter's state only the transform matters here, as pens and brushes do not
        // change the outline.
        if (changed.state() & QPaintEngine::DirtyTransform)
            transform = changed.transform();
    }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    void drawPath(const QPainterPath& path) override
    {
        // A path in between means that a later polyline is not the stroke of the polygon kept
        // before.
        closedFill = 0;
        Keep(path);
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        if (count == 0)
            return;
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        // A filled polyline is filled as a polygon first, then stroked open:
        // the open stroke is the line that the file draws.
        if (mode == PolylineMode && closedFill == count) {
            // Three points filled and then stroked arrive as a polygon of 3, kept closed with
            // closedFill 3, then as a polyline of 3: the closed shape is dropped and the open one
            // kept.
            shape.reset();
            closedFill = 0;
        } else if (mode != PolylineMode) {
            path.closeSubpath();
            // Tested before Keep: if a shape is already held, this polygon will not be kept, and
            // its stroke must not displace the earlier shape.
            closedFill = shape ? 0 : count;
        }
        Keep(path);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPointF(points[i]);
        // Forwarded so that integer points follow the same polyline rule.
        drawPolygon(polygon.constData(), static_cast<int>(polygon.size()), mode);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            // Each line starts its own subpath, even where it begins at the last one's end.
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        Keep(path);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        Keep(path);
    }
    void drawEllipse(const QRectF& rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        Keep(path);
    }

private:
    // Maps the path with the transform in force now, since later elements may change it.
    void Keep(const QPainterPath& path)
    {
        if (!shape && !path.isEmpty())
            shape = transform.map(path);
    }

    QTransform transform;
    // The points of the closed polygon kept last, which an open stroke of them may replace.
    int closedFill = 0;
};

class ShapeDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    std::optional<QPainterPath> Shape() const { return engine.shape; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The ratio of 1 again, in Qt's fixed-point form.
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine() is const yet must return an engine that can be painted with.
    mutable ShapeCollector engine;
};

std::int32_t WholeUnit(double value)
{
    const double rounded = std::round(value);
    // Written as a negation so that NaN, which fails every comparison, also ends here. Both limits
    // are needed because casting a double outside the integer's range is undefined.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

// `error` is set only when nothing is returned.
std::optional<QPainterPath> ReadSvgShape(const QString& path, QString& error)
{
    QSvgRenderer renderer;
    if (!QFileInfo(path).isFile() || !renderer.load(path) || !renderer.isValid()) {
        error = MessageText(message::kNotSvg);
        return std::nullopt;
    }
    ShapeDevice device;
    {
        // The block ends the painter before the device's shape is read.
        QPainter painter(&device);
        // The view box onto itself: the shapes keep the file's user units.
        renderer.render(&painter, renderer.viewBoxF());
    }
    // A valid file can still leave nothing, for example when it holds only images.
    if (!device.Shape()) {
        error = MessageText(message::kNoPath);
        return std::nullopt;
    }
    return device.Shape();
}

// All subpaths are joined into one list, with no mark where one ends and the next begins. At scale
// 2, an x of 1.3 is flattened as 10.4, divided by 4 to 2.6 and rounded to 3.
std::vector<Point> FlattenShape(const QPainterPath& shape, double scale)
{
    // Qt flattens curves to within half a unit of the coordinates it is given:
    // given them at four times the scale, the polyline keeps within an eighth.
    constexpr double kFiner = 4;
    std::vector<Point> line;
    for (const QPolygonF& polygon : shape.toSubpathPolygons(QTransform::fromScale(scale * kFiner, scale * kFiner))) {
        for (const QPointF& at : polygon) {
            const Point p{WholeUnit(at.x() / kFiner), WholeUnit(at.y() / kFiner)};
            // Rounding can bring neighbours together, as 2.6 and 3.2 both give 3. Only consecutive
            // repeats are dropped, so a closed outline still returns to its first point.
            if (line.empty() || line.back() != p)
                line.push_back(p);
        }
    }
    return line;
}
