#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRect>
#include <QScrollBar>
#include <QWidget>

#include "DocumentBase.h"
#include "Point.h"
#include "PressedPoint.h"
#include "ScrollAxis.h"
#include "ViewMapping.h"

class COrvindelDoc;
class DrawingContext;

// The drawing window: each left-button release extends the picture's polyline,
// and every paint draws the whole polyline from the document's list.
class COrvindelView : public QWidget, public DocumentBase::View {
    Q_OBJECT

public:
    // The document must hold a picture (OnNewDocument has run) for as long as the view lives.
    explicit COrvindelView(COrvindelDoc& document, QWidget* parent = nullptr);
    ~COrvindelView() override;

    COrvindelDoc& GetDocument() const { return document; }

    // Extends the polyline to `point`, through a chain of points where it lies
    // more than one step away. `flags` comes with the release and is not examined.
    void OnLButtonUp(std::uint32_t flags, Point point);

    // Draws the polyline through every point and leaves the list's cursor at its end.
    void OnDraw(DrawingContext& dc);

    void OnUpdate() override;

    // While false, releases add nothing, and none is kept for later.
    void SetAcceptsClicks(bool accepts);

    using Segment = ::Segment;
    // While the left button is held: the line from the picture's end to the
    // pointer, which the release would append. None on an empty or full picture.
    std::optional<Segment> PendingSegment() const;

    // Actual Size: 1 unit = 1 pixel, scrolled where the picture is larger than
    // the view. Fit: the whole picture, scaled; clicks take the nearest unit.
    enum class Zoom { ActualSize, Fit };
    void SetZoom(Zoom zoom);
    Zoom GetZoom() const { return zoom; }
    // Where the picture is drawn now.
    ViewMapping Mapping() const;
    // The view without its scroll bars.
    QRect DrawingArea() const;
    QScrollBar* HorizontalBar() const { return horizontalBar; }
    QScrollBar* VerticalBar() const { return verticalBar; }

    // Where the device is thought to have drawn, its pen at the end; empty
    // for none. Drawn over the picture in another colour.
    void SetPenTrack(std::vector<Point> track);
    const std::vector<Point>& PenTrack() const { return penTrack; }

signals:
    // A click added points, or the picture changed as a whole.
    void pictureChanged();
    // A click was refused, or cut short, because the picture holds all the points it can.
    void pictureFull();
    // The pointer is over the view at this point of the picture, or has left it.
    void pointerMoved(Point at);
    void pointerLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The context that the click handler draws its new segment into.
    virtual std::unique_ptr<DrawingContext> OpenClientContext();

private:
    void SetPressedAt(std::optional<Point> at);
    // The picture unit under a view position; none outside the drawing area.
    std::optional<Point> PictureAt(QPointF at) const;
    void UpdateScrollBars();
    std::optional<PictureBounds> Bounds() const;

    static constexpr int kFitMargin = 10;

    COrvindelDoc& document;
    bool acceptsClicks = true;
    bool leftHeld = false;
    // Where the held left button is, while it is over the view.
    PressedPoint pressed;
    Zoom zoom = Zoom::ActualSize;
    // The picture point at the drawing area's top-left in Actual Size.
    std::int64_t scrollX = 0;
    std::int64_t scrollY = 0;
    ScrollAxis scrollAxisX;
    ScrollAxis scrollAxisY;
    QScrollBar* horizontalBar = new QScrollBar(Qt::Horizontal, this);
    QScrollBar* verticalBar = new QScrollBar(Qt::Vertical, this);
    std::vector<Point> penTrack;
};
