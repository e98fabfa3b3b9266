#include "OrvindelView.h"

#include <vector>

#include <QMouseEvent>
#include <QPainter>

#include "OrvindelDoc.h"
#include "PainterContext.h"
#include "RepaintContext.h"
#include "SegmentSplit.h"

COrvindelView::COrvindelView(COrvindelDoc& doc, QWidget* parent) : QWidget(parent), document(doc)
{
    setBackgroundRole(QPalette::Base);
    // Every paint covers the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The status bar follows the pointer's picture coordinates.
    setMouseTracking(true);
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
    const std::int32_t before = GetDocument().points->Count();
    const bool reached = AppendClick(point);
    // The whole click, its split points with it, is one step for Undo.
    GetDocument().RecordAppend(before);
    if (GetDocument().points->Count() != before)
        emit pictureChanged();
    if (!reached)
        emit pictureFull();
}

bool COrvindelView::AppendClick(Point point)
{
    Points& points = *GetDocument().points;
    if (points.Count() == 0)
        return Append(point);
    // Split from the end that the list has now, with one point held as with
    // more, so that every step a click makes fits the device's one-byte step.
    // Only what the list can still take is worked out: a click far from the
    // end costs no more than a near one.
    const Point end = points.Current();
    const auto room = static_cast<std::size_t>(points.Capacity() - points.Count());
    const std::vector<Point> chain = SplitSegment(end, point, room);
    for (const Point next : chain) {
        if (!Append(next))
            return false;
    }
    return static_cast<std::int64_t>(chain.size()) == SplitCount(end, point);
}

bool COrvindelView::Append(Point point)
{
    COrvindelDoc& doc = GetDocument();
    Points& points = *doc.points;
    const Point end = points.Current();
    if (!points.Push(point))
        return false;
    doc.SetModifiedFlag(true);
    update();

    const std::unique_ptr<DrawingContext> dc = OpenClientContext();
    // The cursor must stay at the end of the list, where the next release expects it.
    if (points.Count() == 1) {
        points.Next();
        return true;
    }
    dc->MoveTo(end);
    dc->LineTo(points.Next());
    return true;
}

void COrvindelView::OnDraw(DrawingContext& dc)
{
    Points& points = *GetDocument().points;
    points.Rewind();
    if (points.Count() != 0)
        dc.MoveTo(points.Next());
    for (std::int32_t i = 1; i < points.Count(); ++i)
        dc.LineTo(points.Next());
}

void COrvindelView::OnUpdate()
{
    update();
    emit pictureChanged();
}

void COrvindelView::SetAcceptsClicks(bool accepts)
{
    acceptsClicks = accepts;
    if (!accepts) {
        leftHeld = false;
        SetPressedAt(std::nullopt);
    }
}

std::optional<COrvindelView::Segment> COrvindelView::PendingSegment() const
{
    const Points& points = *GetDocument().points;
    if (!pressedAt || points.Count() == 0 || points.Count() == points.Capacity() || *pressedAt == points.Current())
        return std::nullopt;
    return Segment{points.Current(), *pressedAt};
}

void COrvindelView::SetPressedAt(std::optional<Point> at)
{
    const std::optional<Segment> before = PendingSegment();
    pressedAt = at;
    if (PendingSegment() != before)
        update();
}

void COrvindelView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && acceptsClicks) {
        leftHeld = true;
        SetPressedAt(Point{at.x(), at.y()});
    }
    QWidget::mousePressEvent(event);
}

void COrvindelView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Outside the view a release adds nothing, so nothing is pending there.
    if (leftHeld)
        SetPressedAt(rect().contains(at) ? std::optional<Point>(Point{at.x(), at.y()}) : std::nullopt);
    if (rect().contains(at))
        emit pointerMoved({at.x(), at.y()});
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
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        leftHeld = false;
        SetPressedAt(std::nullopt);
    }
    // Qt gives the release to the widget that took the press, wherever the
    // pointer is by then: a release outside the view draws nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(at)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    OnLButtonUp(static_cast<std::uint32_t>(event->buttons().toInt() | event->modifiers().toInt()), {at.x(), at.y()});
}

void COrvindelView::paintEvent(QPaintEvent*)
{
    // The window's backing store already buffers the paint: drawn straight onto it.
    QPainter(this).fillRect(rect(), palette().color(backgroundRole()));
    {
        PainterContext dc(*this);
        OnDraw(dc);
    }
    if (const std::optional<Segment> pending = PendingSegment()) {
        // Dashed, in another colour: not part of the picture yet.
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 0, Qt::DashLine));
        painter.drawLine(QPoint(pending->from.x, pending->from.y), QPoint(pending->to.x, pending->to.y));
    }
}

std::unique_ptr<DrawingContext> COrvindelView::OpenClientContext()
{
    return std::make_unique<RepaintContext>(*this);
}
