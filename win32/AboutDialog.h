#pragma once

#include <windows.h>

// The About box, dialog 100: icon 128, the version and the credit line; OK,
// Enter and Esc close it.
class CAboutDialog {
public:
    // Shows the box, modal to `owner`, until the user closes it.
    static void DoModal(HWND owner);

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
