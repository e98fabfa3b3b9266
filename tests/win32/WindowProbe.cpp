// Reads what the window test cannot see from Linux: window-probe status
// prints the message pane of the running Orvindel window, or exits 1 when
// there is no such window.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "status") != 0) {
        std::fprintf(stderr, "usage: window-probe status\n");
        return 2;
    }
    const HWND frame = FindWindowW(L"OrvindelFrame", nullptr);
    const HWND bar = frame != nullptr ? FindWindowExW(frame, nullptr, L"msctls_statusbar32", nullptr) : nullptr;
    if (bar == nullptr)
        return 1;
    // The status bar answers WM_GETTEXT with its first pane, which the system carries across processes.
    wchar_t text[512] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(bar, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied))
        return 1;
    char narrow[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    std::printf("%s\n", narrow);
    return 0;
}
