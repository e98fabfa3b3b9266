/*
 * Builds a Win32 status bar with a progress bar and a Cancel button as its children. Measure turns
 * sample texts into pane widths, SetParts turns these and the client width into right edges and
 * puts both controls over their panes, and the text setters go through SetPane. Create has to
 * succeed first, since the rest works on its windows.
 */
#include "StatusBar.h"

#include <commctrl.h>

#include "FormatText.h"
#include "Messages.h"
#include "Points.h"
#include "StringTable.h"
#include "Utf.h"

namespace {

// The bar passes its buttons' commands on to the frame.
LRESULT CALLBACK ForwardCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // A button sends WM_COMMAND to its parent, here the bar, so without this the Cancel click
    // would not reach the frame.
    if (message == WM_COMMAND)
        return SendMessageW(GetParent(window), message, wParam, lParam);
    return DefSubclassProc(window, message, wParam, lParam);
}

std::wstring Indicator(int id)
{
    return Widen(ResourceString(id));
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
    const std::wstring cancelText = Widen(message::kCancelButton);
    cancel = CreateWindowExW(0, L"BUTTON", cancelText.c_str(), WS_CHILD | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(cancelCommand)), instance, nullptr);
    if (progress == nullptr || cancel == nullptr)
        return false;
    SetWindowSubclass(hwnd, ForwardCommands, 1, 0);
    // Measure needs both windows for their font, and SetParts needs the widths it leaves.
    Measure();
    SetParts();
    return true;
}

void StatusBar::SetPane(Pane pane, std::wstring shown)
{
    if (texts[pane] == shown)
        return;
    texts[pane] = std::move(shown);
    SendMessageW(hwnd, SB_SETTEXTW, pane, reinterpret_cast<LPARAM>(texts[pane].c_str()));
}

void StatusBar::SetText(const std::string& shown)
{
    message = shown;
    SetPane(kMessage, Widen(message));
}

void StatusBar::SetPort(const std::string& device)
{
    SetPane(kPort, Widen(device));
    // Follows the text just stored by SetPane, and falls to 0 without a port, so that the pane
    // takes no room.
    widths[kPort] = texts[kPort].empty() ? 0 : TextWidth(texts[kPort]);
    SetParts();
}

void StatusBar::SetPointer(const std::string& shown)
{
    SetPane(kPointer, Widen(shown));
}

void StatusBar::SetPointCount(const std::string& shown)
{
    SetPane(kPointCount, Widen(shown));
}

void StatusBar::ShowLockState(const LockState& state)
{
    SetPane(kCaps, state.caps ? Indicator(text::kIndicatorCaps) : std::wstring());
    SetPane(kNum, state.num ? Indicator(text::kIndicatorNum) : std::wstring());
    SetPane(kScroll, state.scroll ? Indicator(text::kIndicatorScroll) : std::wstring());
}

void StatusBar::ShowTransfer(bool running)
{
    if (running == transferShown)
        return;
    transferShown = running;
    // Cleared before SetParts, which shows or hides the progress control by this flag.
    progressShown = false;
    // Both panes come and go in one change of the layout.
    SetParts();
}

void StatusBar::ShowProgress(std::size_t sent, std::size_t total)
{
    if (total != progressTotal) {
        progressTotal = total;
        SendMessageW(progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
    }
    SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(sent), 0);
    // A report that comes after ShowTransfer(false) moves the position but leaves the control
    // hidden.
    if (!progressShown && transferShown) {
        progressShown = true;
        ShowWindow(progress, SW_SHOWNA);
    }
}

void StatusBar::EndProgress()
{
    if (!progressShown)
        return;
    progressShown = false;
    ShowWindow(progress, SW_HIDE);
}

int StatusBar::Layout()
{
    // On WM_SIZE a status bar fits itself to its parent, whatever size is passed; SetParts then
    // reads the new client width.
    SendMessageW(hwnd, WM_SIZE, 0, 0);
    SetParts();
    if (!IsWindowVisible(hwnd))
        return 0;
    RECT bar{};
    GetWindowRect(hwnd, &bar);
    return bar.bottom - bar.top;
}

void StatusBar::OnDpiChanged()
{
    Measure();
    if (!texts[kPort].empty())
        widths[kPort] = TextWidth(texts[kPort]);
    // Gets SetParts past its comparison, so that parts and controls are placed again even where
    // the edges come out the same.
    edges = {};
    Layout();
}

int StatusBar::TextWidth(const std::wstring& sample) const
{
    const HDC dc = GetDC(hwnd);
    // A fresh DC holds the system font, so the bar's own has to be selected for the extent to
    // match what is drawn.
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

void StatusBar::Measure()
{
    SendMessageW(cancel, WM_SETFONT, SendMessageW(hwnd, WM_GETFONT, 0, 0), FALSE);
    // Each indicator as wide as its text, whether it shows it or not; the others as wide as their longest texts,
    // so that the panes beside them stay put.
    widths[kCaps] = TextWidth(Indicator(text::kIndicatorCaps));
    widths[kNum] = TextWidth(Indicator(text::kIndicatorNum));
    widths[kScroll] = TextWidth(Indicator(text::kIndicatorScroll));
    widths[kPointer] = TextWidth(Widen(FormatText(ResourceString(text::kPointerAt), {-88888, -88888})));
    widths[kPointCount]
        = TextWidth(Widen(FormatText(ResourceString(text::kPointCount), {Points::kCapacity, Points::kCapacity})));
    widths[kCancel] = TextWidth(Widen(message::kCancelButton)) + TextWidth(L"  ");
    widths[kProgress] = TextWidth(L"Sending 00000000 of 00000000 bytes");
}

void StatusBar::SetParts()
{
    RECT client{};
    GetClientRect(hwnd, &client);
    std::array<int, kPanes> placed{};
    int right = client.right - GetSystemMetrics(SM_CXVSCROLL);
    // Goes from right to left, as each entry is a pane's right edge and the message pane gets what
    // is left. If kPointer starts at 400, Cancel is 60 wide and progress 200, a transfer gives
    // kCancel 400, kProgress 340 and kMessage 140; without one all three are 400, so the two panes
    // have no width.
    for (int pane = kPanes - 1; pane > kMessage; --pane) {
        placed[pane] = right;
        const bool shows = (pane != kProgress && pane != kCancel) || transferShown;
        right -= shows ? widths[pane] : 0;
    }
    placed[kMessage] = right;
    // Controls are placed only when an edge moves, so ShowProgress and EndProgress call ShowWindow
    // themselves.
    if (placed == edges)
        return;
    edges = placed;
    SendMessageW(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));

    const auto place = [this](HWND control, int pane, bool shown) {
        RECT part{};
        // Asked after SB_SETPARTS, so that it answers for the new edges. A rectangle from 340 to
        // 400 puts the control at 341, 58 wide.
        SendMessageW(hwnd, SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&part));
        SetWindowPos(control, nullptr, part.left + 1, part.top + 1, part.right - part.left - 2,
            part.bottom - part.top - 2, SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    };
    place(progress, kProgress, progressShown);
    place(cancel, kCancel, transferShown);
}
