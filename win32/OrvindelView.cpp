/*
 * Shows the picture and turns mouse input into new points. A press captures the mouse and sets a
 * pending end point, moves shift it, and a release inside the view goes to OnLButtonUp, which
 * appends the point to the document. leftHeld says that a press is under way; whatever ends the
 * press clears it together with the pending point. Painting reads the document's list afresh and
 * adds the pending segment on top. The listener is told of changes and of the pointer's position.
 */
#include "OrvindelView.h"

#include <windowsx.h>

#include "GdiContext.h"
#include "OrvindelDoc.h"
#include "PictureDrawing.h"

namespace {

constexpr wchar_t kViewClass[] = L"OrvindelView";

void RegisterViewClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, kViewClass, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Every paint covers the whole client area, so nothing is erased first.
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kViewClass;
    RegisterClassExW(&windowClass);
}

}  // namespace

// Paired with RemoveView in the destructor, so the document must outlive the view.
COrvindelView::COrvindelView(COrvindelDoc& doc) : document(doc)
{
    document.AddView(this);
}

COrvindelView::~COrvindelView()
{
    document.RemoveView(this);
}

bool COrvindelView::Create(HWND parent, int id)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterViewClass(instance, &COrvindelView::WindowProc);
    return CreateOwned(WS_EX_CLIENTEDGE, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void COrvindelView::OnLButtonUp([[maybe_unused]] std::uint32_t flags, Point point)
{
    if (!acceptsClicks)
        return;
    const ClickResult click = GetDocument().AppendClick(point, [this](std::optional<Point> from, Point to) {
        // Marks the whole view for a later paint; the line drawn below is visible before that
        // paint comes.
        InvalidateRect(hwnd, nullptr, FALSE);
        // The first point of a picture has no predecessor to draw a line from.
        if (!from)
            return;
        const HDC dc = GetDC(hwnd);
        GdiContext context(dc);
        context.MoveTo(*from);
        context.LineTo(to);
        ReleaseDC(hwnd, dc);
    });
    if (click.changed && listener.pictureChanged)
        listener.pictureChanged();
    if (click.full && listener.pictureFull)
        listener.pictureFull();
}

void COrvindelView::OnDraw(DrawingContext& dc)
{
    DrawPolyline(*GetDocument().points, dc);
}

void COrvindelView::OnUpdate()
{
    // A change can be reported before the window exists; the listener hears of it all the same.
    if (hwnd != nullptr)
        InvalidateRect(hwnd, nullptr, FALSE);
    if (listener.pictureChanged)
        listener.pictureChanged();
}

void COrvindelView::SetAcceptsClicks(bool accepts)
{
    acceptsClicks = accepts;
    // A press under way is dropped without adding a point. leftHeld is cleared before
    // ReleaseCapture, because that call sends WM_CAPTURECHANGED, whose handler then has nothing
    // left to do.
    if (!accepts && leftHeld) {
        leftHeld = false;
        ReleaseCapture();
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
        InvalidateRect(hwnd, nullptr, FALSE);
}

// The right and bottom edges do not count as inside: with a client area 100 pixels wide, x = 99 is
// inside and x = 100 is not.
bool COrvindelView::Inside(Point point) const
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT at{point.x, point.y};
    return PtInRect(&client, at) != FALSE;
}

void COrvindelView::OnLButtonDown(Point point)
{
    if (!acceptsClicks)
        return;
    leftHeld = true;
    // The release comes here wherever the pointer is by then.
    SetCapture(hwnd);
    SetPressedAt(point);
}

void COrvindelView::OnLButtonRelease(WPARAM flags, Point point)
{
    if (leftHeld) {
        leftHeld = false;
        ReleaseCapture();
        // Cleared before the point is appended, because the pending segment is worked out from the
        // document's list, which is about to change.
        SetPressedAt(std::nullopt);
    }
    // A release outside the view draws nothing.
    if (Inside(point))
        OnLButtonUp(static_cast<std::uint32_t>(flags), point);
}

void COrvindelView::OnMouseMove(Point point)
{
    // Outside the view a release adds nothing, so nothing is pending there.
    if (leftHeld)
        SetPressedAt(Inside(point) ? std::optional<Point>(point) : std::nullopt);
    // Windows sends WM_MOUSELEAVE once for each request, so it is asked for again on the first
    // move after the pointer comes back.
    if (!pointerInside) {
        pointerInside = true;
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&leave);
    }
    // While the mouse is captured, moves keep arriving from outside the view; they count as the
    // pointer having left.
    if (!Inside(point)) {
        if (listener.pointerLeft)
            listener.pointerLeft();
    } else if (listener.pointerMoved) {
        listener.pointerMoved(point);
    }
}

void COrvindelView::SetBusy(bool isBusy)
{
    if (busy == isBusy)
        return;
    busy = isBusy;
    // Only a pointer over the view shows the change at once; elsewhere WM_SETCURSOR brings it.
    if (pointerInside)
        SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

void COrvindelView::OnPaint()
{
    PAINTSTRUCT paint{};
    const HDC screen = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    // Drawn into a bitmap first and copied in one go: the window never shows a half-drawn picture.
    const HDC buffer = CreateCompatibleDC(screen);
    // Made to match the screen and not the buffer: a new memory context holds a monochrome bitmap,
    // and a match for that would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(buffer, bitmap);
    FillRect(buffer, &client, GetSysColorBrush(COLOR_WINDOW));
    GdiContext dc(buffer);
    OnDraw(dc);
    if (const std::optional<Segment> pending = PendingSegment()) {
        // Dashed, in another colour: not part of the picture yet.
        const HPEN dashed = CreatePen(PS_DOT, 1, GetSysColor(COLOR_HIGHLIGHT));
        const HGDIOBJ pen = SelectObject(buffer, dashed);
        // Lets the picture show through the gaps between the dots.
        const int mode = SetBkMode(buffer, TRANSPARENT);
        MoveToEx(buffer, pending->from.x, pending->from.y, nullptr);
        LineTo(buffer, pending->to.x, pending->to.y);
        SetBkMode(buffer, mode);
        SelectObject(buffer, pen);
        DeleteObject(dashed);
    }
    BitBlt(screen, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    // GDI objects must not be deleted while selected, so the old bitmap goes back in first, as the
    // old pen did above.
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    EndPaint(hwnd, &paint);
}

LRESULT COrvindelView::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // These macros keep the sign. A captured mouse left of the view may report x = -5, which
        // LOWORD would turn into 65531.
        OnLButtonDown(Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        OnLButtonRelease(wParam, Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        // Reached with leftHeld set only when something other than this class's own ReleaseCapture
        // takes the mouse away. The press then ends without a point.
        if (leftHeld && reinterpret_cast<HWND>(lParam) != hwnd) {
            leftHeld = false;
            SetPressedAt(std::nullopt);
        }
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSELEAVE:
        pointerInside = false;
        if (listener.pointerLeft)
            listener.pointerLeft();
        return 0;
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; OnPaint fills all of it anyway.
        return 1;
    case WM_SETCURSOR:
        if (busy && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
            // Ends the handling here. DefWindowProcW would set the class's arrow again.
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
