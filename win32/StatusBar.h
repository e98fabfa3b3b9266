#pragma once

#include <array>
#include <cstddef>
#include <string>

#include <windows.h>

#include "LockState.h"

// The frame's status bar: the message pane, the progress of a transfer with
// its Cancel button, the port pane and the CAP, NUM and SCRL panes.
class StatusBar {
public:
    // Makes the bar as a child of `frame` with the window number `id`; its
    // Cancel button sends the frame `cancelCommand`. False when that fails.
    bool Create(HWND frame, int id, int cancelCommand);
    HWND Window() const { return hwnd; }

    // Shows `text` in the message pane, also while the bar is hidden.
    void SetText(const std::string& text);
    const std::string& Text() const { return message; }
    void SetPort(const std::string& device);
    // The pointer's place over the view, empty while it is elsewhere, and the picture's point count.
    void SetPointer(const std::string& text);
    void SetPointCount(const std::string& text);
    void ShowLockState(const LockState& state);

    // While a transfer runs the bar keeps room for its progress and shows the
    // Cancel button; the progress shows once the stream goes, until it ends.
    void ShowTransfer(bool running);
    void ShowProgress(std::size_t sent, std::size_t total);
    void EndProgress();

    // Sizes the bar to the frame's bottom edge; its height.
    int Layout();
    // Measures the panes' texts again, in the font of a new DPI.
    void OnDpiChanged();

private:
    enum Pane { kMessage, kProgress, kCancel, kPointer, kPointCount, kPort, kCaps, kNum, kScroll, kPanes };

    // Shows `shown` in `pane`, touching the bar only when that changes what it shows.
    void SetPane(Pane pane, std::wstring shown);
    void SetParts();
    void Measure();
    int TextWidth(const std::wstring& sample) const;

    HWND hwnd = nullptr;
    HWND progress = nullptr;
    HWND cancel = nullptr;
    std::string message;
    std::array<std::wstring, kPanes> texts;
    // The panes' widths in pixels while they show, measured once for their longest texts.
    std::array<int, kPanes> widths{};
    std::array<int, kPanes> edges{};
    bool progressShown = false;
    bool transferShown = false;
    std::size_t progressTotal = 0;
};
