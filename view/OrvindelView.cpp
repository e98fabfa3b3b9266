/*
 * Turns mouse events over the drawing area into points appended to the document, and paints the
 * document's polyline with the pending segment and the device's track on top. A press, and each
 * move while the button is held, sets the pending end; the release clears it and hands the click
 * to the document, after which the scroll bars are refitted and signals go out. Zoom, scroll
 * origins and bar visibility together decide the mapping that painting and hit testing share, so
 * UpdateScrollBars has to run after a change of size, zoom or picture.
 */
#include "OrvindelView.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "OrvindelDoc.h"
#include "PainterContext.h"
#include "PictureDrawing.h"
#include "RepaintContext.h"

namespace {

// The part that the device is thought to have drawn, and its pen.
const QColor kDrawnColour(0, 120, 215);

// Gives the bar the axis's range and returns the origin kept within it.
std::int64_t Configure(QScrollBar& bar, const ScrollAxis& axis, std::int64_t origin)
{
    // Without the blocker, setRange or setValue could emit valueChanged and run the scroll handler
    // halfway through the set-up.
    const QSignalBlocker quiet(bar);
    bar.setRange(0, axis.Maximum());
    bar.setPageStep(axis.Page());
    // A tenth of the page, but at least 1: a page of 400 steps by 40, a page of 5 by 1 instead of
    // 0.
    bar.setSingleStep(std::max(1, axis.Page() / 10));
    bar.setValue(axis.Value(origin));
    // The bar clamps the value it is given, so the origin is read back from the bar and not
    // returned as passed in.
    return axis.Needed() ? axis.Origin(bar.value()) : 0;
}

}  // namespace

COrvindelView::COrvindelView(COrvindelDoc& doc, QWidget* parent) : QWidget(parent), document(doc)
{
    setBackgroundRole(QPalette::Base);
    // Every paint covers the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The status bar follows the pointer's picture coordinates.
    setMouseTracking(true);
    horizontalBar->hide();
    verticalBar->hide();
    connect(horizontalBar, &QScrollBar::valueChanged, this, [this](int value) {
        scrollX = scrollAxisX.Origin(value);
        update();
    });
    connect(verticalBar, &QScrollBar::valueChanged, this, [this](int value) {
        scrollY = scrollAxisY.Origin(value);
        update();
    });
    document.AddView(this);
}

COrvindelView::~COrvindelView()
{
    document.RemoveView(this);
}

void COrvindelView::OnLButtonUp([[maybe_unused]] std::uint32_t flags, Point point)
{
    if (!acceptsClicks)
        return;
    const ClickResult click = GetDocument().AppendClick(point, [this](std::optional<Point> from, Point to) {
        // In Fit, a point beyond the old bounds changes the scale of the whole picture, so
        // repainting the new segment's area alone would not do.
        update();
        const std::unique_ptr<DrawingContext> dc = OpenClientContext();
        if (from) {
            dc->MoveTo(*from);
            dc->LineTo(to);
        }
    });
    if (click.changed) {
        // New points can widen the bounds, and with them the scroll ranges; listeners are told
        // once the bars are up to date.
        UpdateScrollBars();
        emit pictureChanged();
    }
    if (click.full)
        emit pictureFull();
}

void COrvindelView::OnDraw(DrawingContext& dc)
{
    DrawPolyline(*GetDocument().points, dc);
}

void COrvindelView::OnUpdate()
{
    UpdateScrollBars();
    update();
    emit pictureChanged();
}

void COrvindelView::SetAcceptsClicks(bool accepts)
{
    acceptsClicks = accepts;
    if (!accepts) {
        // Dropping the held state as well keeps later moves of a button that is still down from
        // bringing the pending segment back.
        leftHeld = false;
        SetPressedAt(std::nullopt);
    }
}

std::optional<COrvindelView::Segment> COrvindelView::PendingSegment() const
{
    return pressed.Pending(*GetDocument().points);
}

void COrvindelView::SetPressedAt(std::optional<Point> at)
{
    if (pressed.Set(*GetDocument().points, at))
        update();
}

std::optional<Point> COrvindelView::PictureAt(QPointF at) const
{
    // toPoint rounds to the nearest pixel: in an area 100 wide, x = 99.6 becomes 100 and counts as
    // outside. The mapping below still gets the unrounded position.
    if (!DrawingArea().contains(at.toPoint()))
        return std::nullopt;
    return Mapping().ToPicture({at.x(), at.y()});
}

void COrvindelView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && acceptsClicks) {
        leftHeld = true;
        SetPressedAt(PictureAt(event->position()));
    }
    QWidget::mousePressEvent(event);
}

void COrvindelView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<Point> at = PictureAt(event->position());
    // Outside the view a release adds nothing, so nothing is pending there.
    if (leftHeld)
        SetPressedAt(at);
    if (at)
        emit pointerMoved(*at);
    else
        emit pointerLeft();
    QWidget::mouseMoveEvent(event);
}

void COrvindelView::leaveEvent(QEvent* event)
{
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

void COrvindelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Cleared before the click is appended, so whoever hears pictureChanged finds no pending
        // segment beside the points just added.
        leftHeld = false;
        SetPressedAt(std::nullopt);
    }
    // Qt gives the release to the widget that took the press, wherever the
    // pointer is by then: a release outside the view draws nothing.
    const std::optional<Point> at = PictureAt(event->position());
    if (event->button() != Qt::LeftButton || !at) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The button just released is no longer in buttons(), so the flags hold the other buttons
    // still down and the keyboard modifiers.
    OnLButtonUp(static_cast<std::uint32_t>(event->buttons().toInt() | event->modifiers().toInt()), *at);
}

void COrvindelView::resizeEvent(QResizeEvent* event)
{
    UpdateScrollBars();
    QWidget::resizeEvent(event);
}

void COrvindelView::paintEvent(QPaintEvent*)
{
    // The window's backing store already buffers the paint: drawn straight onto it.
    QPainter(this).fillRect(rect(), palette().color(backgroundRole()));
    // One mapping serves all three layers, which keeps the pending segment and the pen track
    // aligned with the picture.
    const ViewMapping mapping = Mapping();
    {
        // The scope closes this context's painter before the next one opens: Qt allows one active
        // painter on a widget at a time.
        PainterContext dc(*this, mapping);
        OnDraw(dc);
    }
    if (const std::optional<Segment> pending = PendingSegment()) {
        // Dashed, in another colour: not part of the picture yet.
        QPainter painter(this);
        // Width 0 is a cosmetic pen, one pixel wide whatever the scale.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DashLine));
        const ViewPosition from = mapping.ToView(pending->from);
        const ViewPosition to = mapping.ToView(pending->to);
        painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    }
    if (!penTrack.empty()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPolygonF drawn;
        for (const Point p : penTrack) {
            const ViewPosition at = mapping.ToView(p);
            drawn << QPointF(at.x, at.y);
        }
        painter.setPen(QPen(kDrawnColour, 2));
        painter.drawPolyline(drawn);
        painter.setBrush(kDrawnColour);
        painter.drawEllipse(drawn.last(), 4, 4);
    }
}

void COrvindelView::SetPenTrack(std::vector<Point> track)
{
    if (track == penTrack)
        return;
    penTrack = std::move(track);
    update();
}

void COrvindelView::SetZoom(Zoom newZoom)
{
    zoom = newZoom;
    UpdateScrollBars();
    update();
}

QRect COrvindelView::DrawingArea() const
{
    QRect area = rect();
    // isHidden, unlike isVisible, does not depend on the parent being shown, so the area is right
    // before the window appears. QRect's bottom is inclusive: a bar at y = 285 leaves rows 0 to
    // 284.
    if (!horizontalBar->isHidden())
        area.setBottom(horizontalBar->y() - 1);
    if (!verticalBar->isHidden())
        area.setRight(verticalBar->x() - 1);
    return area;
}

ViewMapping COrvindelView::Mapping() const
{
    if (zoom == Zoom::ActualSize)
        return ViewMapping::ActualSize(scrollX, scrollY);
    const std::optional<PictureBounds> bounds = Bounds();
    if (!bounds)
        return ViewMapping::ActualSize();
    const QRect area = DrawingArea();
    return ViewMapping::Fit(*bounds, area.width(), area.height(), kFitMargin);
}

std::optional<PictureBounds> COrvindelView::Bounds() const
{
    // A view may be made before its document's first picture.
    Points* points = GetDocument().points.get();
    return points != nullptr ? BoundsOf(*points) : std::nullopt;
}

void COrvindelView::UpdateScrollBars()
{
    const std::optional<PictureBounds> bounds = zoom == Zoom::ActualSize ? Bounds() : std::nullopt;
    if (!bounds) {
        // Fit, or a picture without bounds, discards the scroll position, so a return to Actual
        // Size starts again from origin 0.
        scrollX = scrollY = 0;
        horizontalBar->hide();
        verticalBar->hide();
        return;
    }
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A bar takes room from the other axis, which may then need its own.
    bool needX = false;
    bool needY = false;
    // Take a 200 by 100 view, bars 15 thick and a picture that needs 190 by 150. The first pass
    // finds only the vertical bar needed; the second has 185 across, so the horizontal one is
    // needed too. Two passes settle it, because needX can change in the second only if needY is
    // already true.
    for (int pass = 0; pass < 2; ++pass) {
        needX = ScrollAxis::For(bounds->left, bounds->right, width() - (needY ? thickness : 0)).Needed();
        needY = ScrollAxis::For(bounds->top, bounds->bottom, height() - (needX ? thickness : 0)).Needed();
    }
    const int across = width() - (needY ? thickness : 0);
    const int down = height() - (needX ? thickness : 0);
    horizontalBar->setGeometry(0, down, across, thickness);
    verticalBar->setGeometry(across, 0, thickness, down);
    horizontalBar->setVisible(needX);
    verticalBar->setVisible(needY);
    // The axes are stored before Configure runs, since the scroll handlers translate bar values
    // through them. Passing the old origins in keeps the scroll position as far as the new range
    // allows.
    scrollAxisX = ScrollAxis::For(bounds->left, bounds->right, across);
    scrollAxisY = ScrollAxis::For(bounds->top, bounds->bottom, down);
    scrollX = Configure(*horizontalBar, scrollAxisX, scrollX);
    scrollY = Configure(*verticalBar, scrollAxisY, scrollY);
}

std::unique_ptr<DrawingContext> COrvindelView::OpenClientContext()
{
    return std::make_unique<RepaintContext>(*this, Mapping());
}
