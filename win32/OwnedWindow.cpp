/*
 * Binds a Win32 window to a C++ object: the object's address travels as the creation parameter, is
 * kept in the window's user data from WM_NCCREATE on, and turns later messages into calls of
 * Handle.
 */
#include "OwnedWindow.h"

bool OwnedWindow::CreateOwned(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
    int y, int width, int height, HWND parent, HMENU menu)
{
    // This base, not the derived object, which may lie elsewhere: the procedure reads it back as this type.
    CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu, GetModuleHandleW(nullptr),
        static_cast<OwnedWindow*>(this));
    // WindowProc sets hwnd while CreateWindowExW runs, and WM_NCDESTROY clears it if creation
    // fails after that.
    return hwnd != nullptr;
}

LRESULT CALLBACK OwnedWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<OwnedWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->hwnd = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* owner = reinterpret_cast<OwnedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no owner yet.
    if (owner == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        owner->hwnd = nullptr;
        return 0;
    }
    return owner->Handle(message, wParam, lParam);
}
