#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>

#include "OrvindelView.h"
#include "OwnedWindow.h"
#include "PortChoice.h"
#include "StatusBar.h"
#include "TransferController.h"
#include "WindowPrompts.h"

class COrvindelDoc;

// The main window: menu and keys of resource 128, the drawing view, and the
// status bar with its message pane, the transfer's progress and Cancel, the
// port pane and CAP, NUM and SCRL.
class CMainFrame : public OwnedWindow {
public:
    explicit CMainFrame(COrvindelDoc& document);
    ~CMainFrame();

    // Makes the window, hidden; false when it or its status bar cannot be made.
    bool Create();
    HACCEL Accelerators() const { return accelerators; }
    COrvindelView& GetActiveView() { return view; }
    COrvindelDoc& GetActiveDocument() const { return document; }
    WindowPrompts& GetPrompts() { return prompts; }

    // Commands that the frame does not carry out itself go here first; true when taken.
    void SetCommandHandler(std::function<bool(int)> handler) { commands = std::move(handler); }
    // Asked before the window closes; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery = std::move(query); }
    // A file dropped onto the window.
    void SetFileDrop(std::function<void(const std::string&)> open) { fileDropped = std::move(open); }

    // Shows `text` in the message pane until a menu is next used, also while the bar is hidden.
    void SetStatusText(const std::string& text);
    const std::string& StatusText() const { return statusBar.Text(); }
    // The caption for the picture called `title`.
    void SetDocumentTitle(const std::string& title);
    // The entries of the File menu's recent-file place, as they are shown.
    void SetRecentFiles(const std::vector<std::string>& menuTexts);

    // "Program ATMEL": starts sending the picture to the device; the window
    // stays live meanwhile, and its view takes no clicks.
    void OnProgramAtmel();
    bool TransferRunning() const { return transfer.Running(); }
    // The Cancel button and Esc: the transfer ends soon, with "Transfer cancelled".
    void CancelTransfer();
    // Before what would leave a transfer behind (New, Open, closing): asks
    // whether to cancel it, and if so cancels it and waits for its end. True
    // when no transfer runs any more.
    bool EndTransfer();
    void SetTransferLimits(const DeviceTransfer::Limits& limits) { transfer.SetLimits(limits); }
    // Called with each transfer's outcome, once the window has shown it.
    void SetTransferFinished(std::function<void(DeviceTransfer::Outcome)> call) { transferFinished = std::move(call); }
    // The serial device that "Program ATMEL" opens, and who named it, for
    // the advice when it is not there.
    void SetPortDevice(std::string device, PortChoice::Source source = PortChoice::Source::Settings);
    const std::string& PortDevice() const { return portDevice; }

private:
    // What the transfer reports, on the window's thread.
    TransferController::Events TransferEvents();
    void OnTransferStatus(const std::string& text);
    void OnTransferProgress(std::size_t sentBytes, std::size_t totalBytes);
    void OnTransferFinished(DeviceTransfer::Outcome outcome);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate();
    void OnCommand(int command);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnClose();
    void OnDropFiles(HDROP drop);
    void ToggleStatusBar();
    void RecalcLayout();
    void ShowIdleMessage();
    void PollLockKeys();
    void OnPictureChanged();
    void UpdateEditCommands();
    std::string PictureFullText() const;

    COrvindelDoc& document;
    COrvindelView view;
    StatusBar statusBar;
    WindowPrompts prompts;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    HICON icon = nullptr;
    std::function<bool(int)> commands;
    std::function<bool()> closeQuery;
    std::function<void(const std::string&)> fileDropped;
    std::function<void(DeviceTransfer::Outcome)> transferFinished;
    std::string portDevice;
    PortChoice::Source portSource = PortChoice::Source::Settings;
    // What the transfer said last, which a closing menu gives back to the message pane.
    std::string transferStatus;
    bool progressStarted = false;
    // Last, so that its thread, which posts to the window, ends first.
    TransferController transfer;
};
