#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <windows.h>

#include "DocumentBase.h"
#include "OwnedWindow.h"
#include "Point.h"
#include "PressedPoint.h"

class COrvindelDoc;
class DrawingContext;

// The drawing window: each left-button release extends the picture's
// polyline, and every paint draws the whole polyline from the document's
// list, into a buffer first so that nothing flickers.
class COrvindelView : public OwnedWindow, public DocumentBase::View {
public:
    // What the frame shows of the view, called on the window's thread.
    struct Listener {
        // The picture has other points now, or none of them.
        std::function<void()> pictureChanged;
        // A click was refused or cut short: the picture holds all the points it can.
        std::function<void()> pictureFull;
        std::function<void(Point)> pointerMoved;
        std::function<void()> pointerLeft;
    };

    // The document must hold a picture (OnNewDocument has run) for as long as the view lives.
    explicit COrvindelView(COrvindelDoc& document);
    ~COrvindelView() override;

    // Makes the window, a child of `parent`; false when that fails.
    bool Create(HWND parent, int id);
    COrvindelDoc& GetDocument() const { return document; }

    void SetListener(Listener heard) { listener = std::move(heard); }

    // Extends the polyline to `point`, through a chain of points where it lies
    // more than one step away, as one edit for Undo. `flags` comes with the
    // release and is not examined.
    void OnLButtonUp(std::uint32_t flags, Point point);
    // Draws the polyline through every point and leaves the list's cursor at its end.
    void OnDraw(DrawingContext& dc);
    void OnUpdate() override;

    // While false, releases add nothing, and none is kept for later.
    void SetAcceptsClicks(bool accepts);

    // While the left button is held over the view: the line from the picture's
    // end to the pointer that the release would append, shown dashed; none
    // when the picture is empty or full.
    using Segment = ::Segment;
    std::optional<Segment> PendingSegment() const;
    // Shows the busy cursor over the view.
    void SetBusy(bool isBusy);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint();
    void OnMouseMove(Point point);
    void OnLButtonDown(Point point);
    void OnLButtonRelease(WPARAM flags, Point point);
    void SetPressedAt(std::optional<Point> at);
    bool Inside(Point point) const;

    COrvindelDoc& document;
    bool acceptsClicks = true;
    bool busy = false;
    bool pointerInside = false;
    bool leftHeld = false;
    PressedPoint pressed;
    Listener listener;
};
