/*
 * Runs the main window: its menu, view and status bar, and the course of a device transfer.
 * Messages enter through Handle; a command goes first to the installed handler and reaches the
 * switch in OnCommand only when that declines it. OnProgramAtmel starts a transfer, whose reports
 * come back as posted calls and so run on the window's thread. Until OnTransferFinished, clicks,
 * Undo and Redo are held off. Create must have succeeded before anything that touches the window
 * or its menu is called.
 */
#include "MainFrm.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <vector>

#include "Commands.h"
#include "FormatText.h"
#include "MenuTable.h"
#include "OrvindelDoc.h"
#include "PortDialog.h"
#include "PortChoice.h"
#include "PostedCall.h"
#include "StringTable.h"
#include "Utf.h"
#include "WindowsLockKeys.h"

namespace {

constexpr wchar_t kFrameClass[] = L"OrvindelFrame";
constexpr int kResourceId = 128;
constexpr int kViewId = 59648;  // the framework's first pane
// The status bar's Cancel button; no menu item carries it.
constexpr int kCancelTransfer = 32790;
// A call posted by the transfer's thread, in lParam.
constexpr UINT kTransferCall = WM_APP + 1;
constexpr UINT_PTR kLockTimer = 1;
constexpr UINT kLockPollMs = 250;
// The strings of the system menu's commands follow one another as the commands do.
constexpr UINT kFirstSystemCommand = SC_SIZE;
constexpr int kFirstSystemPrompt = 61184;
constexpr int kFirstRecentFile = command::kRecentFileFirst;
// Inclusive, so the range spans sixteen ids.
constexpr int kLastRecentFile = command::kRecentFileFirst + 15;

// Takes a length meant for 96 dpi to the screen's own: at 144 dpi, 800 becomes 1200.
int ScaledToScreen(int pixels)
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return MulDiv(pixels, dpi, 96);
}

// The File menu and the place of its recent-file entries.
HMENU RecentFileMenu(HMENU bar, int& position)
{
    for (int popup = 0; popup < GetMenuItemCount(bar); ++popup) {
        const HMENU items = GetSubMenu(bar, popup);
        for (int i = 0; items != nullptr && i < GetMenuItemCount(items); ++i) {
            const auto id = static_cast<int>(GetMenuItemID(items, i));
            // The first id within the range marks the place, whether it belongs to a file or to
            // the greyed placeholder, which carries the first id.
            if (id >= kFirstRecentFile && id <= kLastRecentFile) {
                position = i;
                return items;
            }
        }
    }
    return nullptr;
}

// The text for an empty recent-file place, read from the menu table; empty when the table has no
// such item.
std::string RecentPlaceholder()
{
    for (const MenuPopup& popup : MainMenu()) {
        for (const MenuItem& item : popup.items) {
            if (item.kind == MenuItem::Kind::RecentFiles)
                return std::string(item.text);
        }
    }
    return {};
}

}  // namespace

// The posting lambda reads hwnd when it is called, not here, where no window exists yet.
CMainFrame::CMainFrame(COrvindelDoc& doc)
    : document(doc),
      view(doc),
      transfer([this](std::function<void()> call) { PostCall(hwnd, kTransferCall, std::move(call)); }, TransferEvents())
{
}

TransferController::Events CMainFrame::TransferEvents()
{
    TransferController::Events events;
    events.status = [this](const std::string& text) { OnTransferStatus(text); };
    events.progress = [this](std::size_t sent, std::size_t total) { OnTransferProgress(sent, total); };
    // The pane alone shows what is waiting, so it counts the bytes.
    events.waiting = [this](std::size_t sent, std::size_t total) {
        OnTransferStatus(DeviceTransfer::WaitingText(sent, total));
    };
    events.progressEnded = [this] { statusBar.EndProgress(); };
    events.error = [this](const std::string& message, const std::string& detail) {
        prompts.ShowNotice(message, detail);
    };
    events.finished = [this](DeviceTransfer::Outcome outcome) { OnTransferFinished(outcome); };
    return events;
}

// The window must go here and not in the base class's destructor: by then this class's Handle is
// no longer reached, and WM_DESTROY would not stop the timer and the transfer.
CMainFrame::~CMainFrame()
{
    if (hwnd != nullptr)
        DestroyWindow(hwnd);
}

bool CMainFrame::Create()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    icon = LoadIconW(instance, MAKEINTRESOURCEW(kResourceId));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &CMainFrame::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFrameClass;
    // Registering a name twice fails, so a class that an earlier frame registered is used as it
    // is.
    if (!GetClassInfoExW(instance, kFrameClass, &windowClass) && RegisterClassExW(&windowClass) == 0)
        return false;
    // Loaded before the window is made, because OnCreate runs during CreateOwned and already
    // checks and greys items of this menu.
    menu = LoadMenuW(instance, MAKEINTRESOURCEW(kResourceId));
    accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kResourceId));
    return CreateOwned(WS_EX_ACCEPTFILES, kFrameClass, Widen(DocumentTemplateField(0)).c_str(),
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, ScaledToScreen(800), ScaledToScreen(600),
        nullptr, menu);
}

// Builds what the frame contains while its own creation is still under way. Returning -1 makes
// that creation fail, and Create with it.
int CMainFrame::OnCreate()
{
    if (!view.Create(hwnd, kViewId))
        return -1;
    if (!statusBar.Create(hwnd, command::kViewStatusBar, kCancelTransfer)) {
        OutputDebugStringA("Failed to create status bar\n");
        return -1;
    }
    prompts.SetOwner(hwnd);
    view.SetListener({
        [this] { OnPictureChanged(); },
        [this] { SetStatusText(PictureFullText()); },
        [this](Point at) { statusBar.SetPointer(FormatText(ResourceString(text::kPointerAt), {at.x, at.y})); },
        [this] { statusBar.SetPointer({}); },
    });
    // The listener hears only of later changes, so the count and the edit commands are set once by
    // hand.
    OnPictureChanged();
    CheckMenuItem(menu, command::kViewStatusBar, MF_BYCOMMAND | MF_CHECKED);
    // This window has no import, export or zoom yet: those items are greyed, and the one scale it shows is checked.
    for (const int missing : {command::kFileImport, command::kFileExport, command::kViewZoomFit})
        EnableMenuItem(menu, static_cast<UINT>(missing), MF_BYCOMMAND | MF_GRAYED);
    CheckMenuItem(menu, command::kViewActualSize, MF_BYCOMMAND | MF_CHECKED);
    // Read once now, since the timer's first tick comes only after its interval.
    PollLockKeys();
    SetTimer(hwnd, kLockTimer, kLockPollMs, nullptr);
    ShowIdleMessage();
    return 0;
}

void CMainFrame::OnPictureChanged()
{
    UpdateEditCommands();
    // Without a list the pane counts 0 points.
    const Points* points = document.points.get();
    statusBar.SetPointCount(
        FormatText(ResourceString(text::kPointCount), {points != nullptr ? points->Count() : 0, Points::kCapacity}));
}

// The menu does not follow the document by itself: this has to run after each change to the undo
// history and whenever a transfer starts or ends.
void CMainFrame::UpdateEditCommands()
{
    const bool idle = !transfer.Running();
    EnableMenuItem(menu, command::kEditUndo, MF_BYCOMMAND | (idle && document.CanUndo() ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, command::kEditRedo, MF_BYCOMMAND | (idle && document.CanRedo() ? MF_ENABLED : MF_GRAYED));
}

std::string CMainFrame::PictureFullText() const
{
    return FormatText(ResourceString(text::kPictureFull), {Points::kCapacity});
}

void CMainFrame::SetStatusText(const std::string& text)
{
    statusBar.SetText(text);
}

void CMainFrame::SetDocumentTitle(const std::string& title)
{
    SetWindowTextW(hwnd, Widen(title + " - " + std::string(DocumentTemplateField(0))).c_str());
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& menuTexts)
{
    int position = 0;
    // The place is known only from the entries standing there, so it is looked up before they are
    // deleted.
    const HMENU items = RecentFileMenu(menu, position);
    if (items == nullptr)
        return;
    for (int id = kFirstRecentFile; id <= kLastRecentFile; ++id)
        DeleteMenu(items, static_cast<UINT>(id), MF_BYCOMMAND);
    // An empty list still leaves one entry, greyed. Without it the next call would find no place
    // to insert at.
    if (menuTexts.empty()) {
        InsertMenuW(items, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_GRAYED, kFirstRecentFile,
            Widen(RecentPlaceholder()).c_str());
    }
    // Text i gets the first id plus i, and the command handler subtracts the first id again to
    // learn which file is meant. There must be no more than sixteen texts, since the loop above
    // removes only that many ids.
    for (std::size_t i = 0; i < menuTexts.size(); ++i) {
        InsertMenuW(items, static_cast<UINT>(position) + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
            kFirstRecentFile + i, Widen(menuTexts[i]).c_str());
    }
    DrawMenuBar(hwnd);
}

void CMainFrame::SetPortDevice(std::string device, PortChoice::Source source)
{
    portDevice = std::move(device);
    portSource = source;
    statusBar.SetPort(PortName(portDevice));
}

void CMainFrame::OnProgramAtmel()
{
    if (transfer.Running())
        return;
    // The picture is read here, on the window's thread, which alone touches
    // the document; a failure reaches the transfer when it asks for the stream.
    DeviceStream stream;
    std::exception_ptr failure;
    try {
        stream = document.EncodeForDevice();
    } catch (...) {
        failure = std::current_exception();
    }
    // The closure owns both the stream and the failure, so it outlives this method. Each call
    // returns a copy of the stream or throws the failure again.
    auto encode = [stream = std::move(stream), failure]() {
        if (failure)
            std::rethrow_exception(failure);
        return stream;
    };
    // What is switched here and in the next three lines is switched back in OnTransferFinished; a
    // setting added to one needs its counterpart in the other.
    EnableMenuItem(menu, command::kProgramAtmel, MF_BYCOMMAND | MF_GRAYED);
    view.SetAcceptsClicks(false);
    view.SetBusy(true);
    statusBar.ShowTransfer(true);
    // Lets the first progress report of this transfer end the busy pointer and change the text.
    progressStarted = false;
    transferStatus.clear();
    // When SetPortDevice has named no device, ChoosePort picks one with neither an option nor
    // settings to go by.
    const PortChoice port = portDevice.empty() ? ChoosePort({}, nullptr) : PortChoice{portDevice, portSource};
    transfer.Start(port.device, port.source, std::move(encode));
    // Has to follow Start, because it goes by transfer.Running().
    UpdateEditCommands();
}

void CMainFrame::CancelTransfer()
{
    transfer.Cancel();
}

bool CMainFrame::EndTransfer()
{
    return transfer.End([this] { return prompts.AskToCancelTransfer(); });
}

void CMainFrame::OnTransferStatus(const std::string& text)
{
    transferStatus = text;
    SetStatusText(text);
}

void CMainFrame::OnTransferProgress(std::size_t sentBytes, std::size_t totalBytes)
{
    if (!progressStarted) {
        // The handshake is over once the stream goes: the pane must not go on saying it is under way.
        progressStarted = true;
        view.SetBusy(false);
        OnTransferStatus(DeviceTransfer::kSendingText);
    }
    statusBar.ShowProgress(sentBytes, totalBytes);
}

void CMainFrame::OnTransferFinished(DeviceTransfer::Outcome outcome)
{
    statusBar.ShowTransfer(false);
    view.SetBusy(false);
    view.SetAcceptsClicks(true);
    EnableMenuItem(menu, command::kProgramAtmel, MF_BYCOMMAND | MF_ENABLED);
    UpdateEditCommands();
    if (transferFinished)
        transferFinished(outcome);
}

void CMainFrame::OnCommand(int command)
{
    // A full picture's notice lasts until the next command.
    if (StatusText() == PictureFullText())
        ShowIdleMessage();
    if (commands && commands(command))
        return;
    switch (command) {
    case command::kEditUndo:
        // Asked again although the item is greyed, since a WM_COMMAND can also be sent without the
        // menu.
        if (!transfer.Running())
            document.Undo();
        break;
    case command::kEditRedo:
        if (!transfer.Running())
            document.Redo();
        break;
    case command::kProgramAtmel:
        OnProgramAtmel();
        break;
    case kCancelTransfer:
        CancelTransfer();
        // A clicked button keeps the focus. The frame takes it back and, on WM_SETFOCUS, hands it
        // to the view.
        SetFocus(hwnd);
        break;
    case command::kViewStatusBar:
        ToggleStatusBar();
        break;
    case command::kAppExit:
        // Takes the same way as the close box, so that OnClose can ask its questions.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    default:
        // Cut, Copy, Paste and the pane keys: the program has none of them.
        break;
    }
}

void CMainFrame::OnMenuSelect(UINT item, UINT flags, HMENU menuHandle)
{
    // These two values together are how Windows reports that the menu has closed.
    if (flags == 0xFFFF && menuHandle == nullptr) {
        // During a transfer the pane goes back to what the transfer said.
        if (transfer.Running() && !transferStatus.empty())
            SetStatusText(transferStatus);
        else
            ShowIdleMessage();
        return;
    }
    std::string prompt;
    // Neither a popup nor a separator is a command, so the pane goes blank.
    if ((flags & MF_POPUP) != 0 || (flags & MF_SEPARATOR) != 0) {
        prompt.clear();
    } else if ((flags & MF_SYSMENU) != 0) {
        // System commands lie 16 apart and their strings 1 apart: SC_MOVE is 0xF010, and (0xF010 -
        // 0xF000) >> 4 = 1 leads to string 61185. A lower id leaves the prompt empty.
        if (item >= kFirstSystemCommand)
            prompt = ResourceString(kFirstSystemPrompt + static_cast<int>((item - kFirstSystemCommand) >> 4));
    } else {
        prompt = CommandPrompt(static_cast<int>(item));
    }
    SetStatusText(prompt);
}

void CMainFrame::ToggleStatusBar()
{
    const bool shown = !IsWindowVisible(statusBar.Window());
    ShowWindow(statusBar.Window(), shown ? SW_SHOW : SW_HIDE);
    CheckMenuItem(menu, command::kViewStatusBar, MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
    RecalcLayout();
}

void CMainFrame::RecalcLayout()
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // The bar is laid out first because the view gets the height it leaves. In a window lower than
    // the bar the view's height is 0, not negative.
    const int barHeight = statusBar.Layout();
    MoveWindow(view.Window(), 0, 0, client.right, std::max(0L, client.bottom - barHeight), TRUE);
}

void CMainFrame::ShowIdleMessage()
{
    SetStatusText(std::string(ResourceString(text::kIdleMessage)));
}

void CMainFrame::PollLockKeys()
{
    statusBar.ShowLockState(ReadWindowsLockKeys());
}

void CMainFrame::OnClose()
{
    // The transfer comes first: if it is to go on, the window stays open and the second question
    // is not asked. Without a close query the window closes once no transfer runs.
    if (!EndTransfer() || (closeQuery && !closeQuery()))
        return;
    DestroyWindow(hwnd);
}

void CMainFrame::OnDropFiles(HDROP drop)
{
    std::string path;
    // The index 0xFFFFFFFF asks for the number of files. Of several dropped together, only the
    // first is opened.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        // The length leaves out the closing null, hence one element more: 10 characters need 11.
        std::vector<wchar_t> name(length + 1, L'\0');
        DragQueryFileW(drop, 0, name.data(), length + 1);
        path = Narrow(name.data());
    }
    // Frees the drop's memory, so the name has to be copied out by now. It runs for an empty drop
    // as well.
    DragFinish(drop);
    SetForegroundWindow(hwnd);
    if (!path.empty() && fileDropped)
        fileDropped(path);
}

LRESULT CMainFrame::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_SIZE:
        RecalcLayout();
        return 0;
    case WM_SETFOCUS:
        SetFocus(view.Window());
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kLockTimer)
            PollLockKeys();
        return 0;
    case kTransferCall:
        RunPostedCall(lParam);
        return 0;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Windows suggests a rectangle that suits the new DPI. The bar adapts next, and the layout
        // comes last because it uses the bar's new height.
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
            suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        statusBar.OnDpiChanged();
        RecalcLayout();
        return 0;
    }
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, kLockTimer);
        // The transfer stops before the waiting calls are run: a call posted after them would find
        // no window left to run it.
        transfer.Stop();
        RunWaitingCalls(hwnd, kTransferCall);
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
