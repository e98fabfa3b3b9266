#include "StatusBar.h"

#include <commctrl.h>

#include "FormatText.h"
#include "Points.h"
#include "StringTable.h"
#include "Utf.h"

namespace {

constexpr std::array kIndicatorTexts{text::kIndicatorCaps, text::kIndicatorNum, text::kIndicatorScroll};

enum Pane { kMessagePane, kProgressPane, kCancelPane, kPointerPane, kPointCountPane, kPortPane, kFirstIndicatorPane };

// The bar passes its buttons' commands on to the frame.
LRESULT CALLBACK ForwardCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_COMMAND)
        return SendMessageW(GetParent(window), message, wParam, lParam);
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

bool StatusBar::Create(HWND frame, int id, int cancelCommand)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    hwnd = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (hwnd == nullptr)
        return false;
    progress = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_SMOOTH, 0, 0, 0, 0, hwnd, nullptr, instance,
        nullptr);
    cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(cancelCommand)), instance, nullptr);
    if (progress == nullptr || cancel == nullptr)
        return false;
    SendMessageW(cancel, WM_SETFONT, SendMessageW(hwnd, WM_GETFONT, 0, 0), FALSE);
    SetWindowSubclass(hwnd, ForwardCommands, 1, 0);
    SetParts();
    return true;
}

void StatusBar::SetText(const std::string& shown)
{
    message = shown;
    SendMessageW(hwnd, SB_SETTEXTW, kMessagePane, reinterpret_cast<LPARAM>(Widen(message).c_str()));
}

void StatusBar::SetPort(const std::string& device)
{
    port = Widen(device);
    SetParts();
}

void StatusBar::SetPointer(const std::string& shown)
{
    pointer = Widen(shown);
    SendMessageW(hwnd, SB_SETTEXTW, kPointerPane, reinterpret_cast<LPARAM>(pointer.c_str()));
}

void StatusBar::SetPointCount(const std::string& shown)
{
    const bool wider = pointCount.empty();
    pointCount = Widen(shown);
    if (wider)
        SetParts();
    SendMessageW(hwnd, SB_SETTEXTW, kPointCountPane, reinterpret_cast<LPARAM>(pointCount.c_str()));
}

void StatusBar::ShowLockState(const LockState& state)
{
    const std::array on{state.caps, state.num, state.scroll};
    if (on == locks)
        return;
    locks = on;
    SetParts();
}

void StatusBar::ShowCancel(bool shown)
{
    cancelShown = shown;
    SetParts();
}

void StatusBar::ShowProgress(std::size_t sent, std::size_t total)
{
    if (!progressShown || total != progressTotal) {
        progressShown = true;
        progressTotal = total;
        SendMessageW(progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
        SetParts();
    }
    SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(sent), 0);
}

void StatusBar::EndProgress()
{
    if (!progressShown)
        return;
    progressShown = false;
    SetParts();
}

int StatusBar::Layout()
{
    SendMessageW(hwnd, WM_SIZE, 0, 0);
    SetParts();
    if (!IsWindowVisible(hwnd))
        return 0;
    RECT bar{};
    GetWindowRect(hwnd, &bar);
    return bar.bottom - bar.top;
}

int StatusBar::TextWidth(const std::wstring& sample) const
{
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, sample.c_str(), static_cast<int>(sample.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // Room for the pane's border on both sides.
    return size.cx + 2 * metrics.tmAveCharWidth;
}

void StatusBar::SetParts()
{
    // Widths from the right: each indicator as wide as its text, whether it shows it or not.
    std::array<int, kFirstIndicatorPane + 3> widths{};
    for (std::size_t i = 0; i < kIndicatorTexts.size(); ++i)
        widths[kFirstIndicatorPane + i] = TextWidth(Widen(ResourceString(kIndicatorTexts[i])));
    widths[kPortPane] = port.empty() ? 0 : TextWidth(port);
    // As wide as their longest texts, so that the panes beside them stay put.
    widths[kPointerPane] = TextWidth(Widen(FormatText(ResourceString(text::kPointerAt), {-88888, -88888})));
    widths[kPointCountPane] = TextWidth(
        Widen(FormatText(ResourceString(text::kPointCount), {Points::kCapacity, Points::kCapacity})));
    widths[kCancelPane] = cancelShown ? TextWidth(L"Cancel") + TextWidth(L"  ") : 0;
    widths[kProgressPane] = progressShown ? TextWidth(L"Sending 00000000 of 00000000 bytes") : 0;

    RECT client{};
    GetClientRect(hwnd, &client);
    std::array<int, widths.size()> edges{};
    int right = client.right - GetSystemMetrics(SM_CXVSCROLL);
    for (std::size_t i = widths.size(); i-- > 1;) {
        edges[i] = right;
        right -= widths[i];
    }
    edges[kMessagePane] = right;
    SendMessageW(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));

    SendMessageW(hwnd, SB_SETTEXTW, kMessagePane, reinterpret_cast<LPARAM>(Widen(message).c_str()));
    SendMessageW(hwnd, SB_SETTEXTW, kPortPane, reinterpret_cast<LPARAM>(port.c_str()));
    SendMessageW(hwnd, SB_SETTEXTW, kPointerPane, reinterpret_cast<LPARAM>(pointer.c_str()));
    SendMessageW(hwnd, SB_SETTEXTW, kPointCountPane, reinterpret_cast<LPARAM>(pointCount.c_str()));
    for (std::size_t i = 0; i < kIndicatorTexts.size(); ++i) {
        const std::wstring shown = locks[i] ? Widen(ResourceString(kIndicatorTexts[i])) : std::wstring();
        SendMessageW(hwnd, SB_SETTEXTW, static_cast<WPARAM>(kFirstIndicatorPane + i),
            reinterpret_cast<LPARAM>(shown.c_str()));
    }

    const auto place = [this](HWND control, int pane, bool shown) {
        RECT part{};
        SendMessageW(hwnd, SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&part));
        SetWindowPos(control, nullptr, part.left + 1, part.top + 1, part.right - part.left - 2,
            part.bottom - part.top - 2, SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    };
    place(progress, kProgressPane, progressShown);
    place(cancel, kCancelPane, cancelShown);
}
