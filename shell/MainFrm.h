#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QMainWindow>
#include <QTimer>

#include "DrawingClock.h"
#include "LockKeys.h"
#include "PortChoice.h"
#include "SystemConsole.h"
#include "TransferRunner.h"

class COrvindelDoc;
class COrvindelView;
class Prompts;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

// The main window: menus and keys, the drawing view, and the status bar with
// its message pane and the CAP, NUM and SCRL panes.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Puts the view into the client area; the frame owns it from then on.
    void SetView(COrvindelView* view);
    COrvindelView* GetActiveView() const { return view; }
    COrvindelDoc* GetActiveDocument() const;

    // The message boxes and questions that belong to this window.
    void SetPrompts(Prompts* prompts) { windowPrompts = prompts; }
    Prompts& GetPrompts() const { return *windowPrompts; }

    // The action that carries out a command, by its number; null for none.
    QAction* Action(int command) const;

    // Shows `text` in the message pane until a menu is next used, also while
    // the status bar is hidden.
    void SetStatusText(const QString& text);
    QString StatusText() const;
    // Carries out at once any repaint that is due, for a command that holds the thread.
    void UpdateWindow();

    // Pane 1 (CAP), 2 (NUM) or 3 (SCRL).
    QLabel* IndicatorPane(int pane) const;
    void ShowLockState(const LockState& state);

    // The caption for the picture called `title`.
    void SetDocumentTitle(const QString& title);
    // The entries of the File menu's recent-file place, as they are shown.
    void SetRecentFiles(const QStringList& menuTexts);
    // Asked before the window closes; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { closeQuery = std::move(query); }

    // Undo and Redo of the picture's edits, refused while a transfer runs.
    void OnEditUndo();
    void OnEditRedo();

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
    // Time limits for the transfers that start from now on.
    void SetTransferLimits(const DeviceTransfer::Limits& limits) { transfer.SetLimits(limits); }
    // The serial device that "Program ATMEL" opens, and who named it.
    void SetPortDevice(std::string device, PortChoice::Source source = PortChoice::Source::Settings);
    const std::string& PortDevice() const { return portDevice; }
    // The status bar's pane that names it, left of CAP.
    QLabel* PortPane() const { return portPane; }
    // The device's pace, for the drawing time of the pictures sent from now on.
    void SetDeviceMotion(const DeviceMotion& pace) { motion = pace; }
    const DeviceMotion& GetDeviceMotion() const { return motion; }
    // Where the kernel's consoles are found, which "Program ATMEL" asks before opening.
    void SetConsoleList(std::function<std::vector<std::string>()> list) { consoleList = std::move(list); }
    // Once a picture has been sent: how long the device is thought to draw.
    QLabel* DrawingPane() const { return drawingPane; }
    // "N of 1000 points", and the pointer's picture coordinates while it is over the view.
    QLabel* PointCountPane() const { return pointCountPane; }
    QLabel* PointerPane() const { return pointerPane; }

signals:
    void recentFileChosen(int index);
    void transferFinished(DeviceTransfer::Outcome outcome);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateAccelerators();
    void CreateStatusBar();
    QAction* AddCommand(int command, const QString& text);
    // "Ready", or while a transfer runs its latest status, which a menu's
    // prompts only cover for a while.
    void ShowIdleMessage();
    void ShowTransferStatus(const QString& text);
    // Program ATMEL's tip: what it will do with the picture shown.
    void UpdateProgramHint();
    // Enabled only when there is something to undo or redo.
    void UpdateEditCommands();
    void OnPictureChanged();
    void OnPictureFull();
    void ShowPicturePanes();
    void KeepStatusInView();
    void CreateTransferControls();
    void ShowTransferProgress(qint64 sentBytes, qint64 totalBytes);
    void EndTransferProgress();
    void OnTransferFinished(DeviceTransfer::Outcome outcome);
    void CreateDrawingPane();
    // The drawing pane's countdown and the pen's place in the view.
    void UpdateDrawing();
    void EndDrawing();

    COrvindelView* view = nullptr;
    Prompts* windowPrompts = nullptr;
    std::map<int, QAction*> actions;
    QMenu* recentMenu = nullptr;
    // Marks the end of the recent-file place.
    QAction* recentEnd = nullptr;
    // The greyed item that holds the place while the list is empty.
    QString recentPlaceholder;
    QList<QAction*> recentActions;
    QLabel* portPane = nullptr;
    QLabel* pointCountPane = nullptr;
    QLabel* pointerPane = nullptr;
    std::array<QLabel*, 3> indicators{};
    LockKeys lockKeys;
    QTimer lockPoll;
    std::function<bool()> closeQuery;
    std::string portDevice;
    PortChoice::Source portSource = PortChoice::Source::Settings;
    TransferRunner transfer;
    QProgressBar* progress = nullptr;
    QToolButton* cancelButton = nullptr;
    QAction* cancelKey = nullptr;
    QString transferStatus;
    DeviceMotion motion;
    // The picture last handed to a transfer, on the transfer's clock.
    std::optional<DrawingClock> drawing;
    Point drawingStart;
    bool drawingSent = false;
    // The picture changed since: the view's picture is no longer the one drawn.
    bool drawingShown = false;
    QLabel* drawingPane = nullptr;
    QTimer drawingTick;
    std::function<std::vector<std::string>()> consoleList = [] { return SystemConsoles(); };
};
