// Reads what the window test cannot see from Linux, from the running Orvindel window:
//   window-probe status   prints the message pane's text
//   window-probe cancel   prints the screen position of the Cancel button's middle while it shows
// Exits 1 when there is no such window or button.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

HWND StatusBar()
{
    const HWND frame = FindWindowW(L"OrvindelFrame", nullptr);
    return frame != nullptr ? FindWindowExW(frame, nullptr, L"msctls_statusbar32", nullptr) : nullptr;
}

int PrintStatus(HWND bar)
{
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

int PrintCancel(HWND bar)
{
    const HWND button = FindWindowExW(bar, nullptr, L"Button", nullptr);
    RECT place{};
    if (button == nullptr || !IsWindowVisible(button) || !GetWindowRect(button, &place))
        return 1;
    std::printf("%ld %ld\n", (place.left + place.right) / 2, (place.top + place.bottom) / 2);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool status = argc == 2 && std::strcmp(argv[1], "status") == 0;
    if (argc != 2 || (!status && std::strcmp(argv[1], "cancel") != 0)) {
        std::fprintf(stderr, "usage: window-probe status|cancel\n");
        return 2;
    }
    const HWND bar = StatusBar();
    if (bar == nullptr)
        return 1;
    return status ? PrintStatus(bar) : PrintCancel(bar);
}
