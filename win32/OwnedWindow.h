#pragma once

#include <windows.h>

// A window that belongs to one object, which takes every message of it from
// WM_NCCREATE until WM_NCDESTROY, after which the object has no window.
class OwnedWindow {
public:
    HWND Window() const { return hwnd; }

protected:
    OwnedWindow() = default;
    ~OwnedWindow() = default;
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    // The window procedure of every class whose windows CreateOwned makes.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // As CreateWindowExW in this module, the window's messages going to Handle; false when that fails.
    bool CreateOwned(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y,
        int width, int height, HWND parent, HMENU menu);
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    HWND hwnd = nullptr;
};
