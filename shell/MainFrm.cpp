#include "MainFrm.h"

#include <algorithm>
#include <chrono>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include "Commands.h"
#include "DeviceTransfer.h"
#include "Icons.h"
#include "MenuTable.h"
#include "MessageText.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "StringTable.h"

namespace {

QString Prompt(int command)
{
    return QString::fromUtf8(CommandPrompt(command));
}

QString Text(int id)
{
    return QString::fromUtf8(ResourceString(id));
}

constexpr std::array kIndicatorTexts{text::kIndicatorCaps, text::kIndicatorNum, text::kIndicatorScroll};
constexpr std::chrono::milliseconds kLockPollInterval{250};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowIcon(ProgramIcon());
    CreateMenus();
    CreateAccelerators();
    CreateStatusBar();
    CreateTransferControls();
    menuBar()->installEventFilter(this);
    KeepStatusInView();
    // On a small or scaled screen the status bar must still be in view, below
    // a title bar and within borders that the window manager adds later.
    const QSize room = screen()->availableSize() * 9 / 10;
    resize(std::min(800, room.width()), std::min(600, room.height()));
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::SetView(COrvindelView* newView)
{
    view = newView;
    setCentralWidget(view);
    connect(view, &COrvindelView::pictureChanged, this, &CMainFrame::OnPictureChanged);
    connect(view, &COrvindelView::pictureFull, this, &CMainFrame::OnPictureFull);
    connect(view, &COrvindelView::pointerMoved, this, [this](Point at) {
        pointerPane->setText(Text(text::kPointerAt).arg(at.x).arg(at.y));
        ShowPicturePanes();
    });
    connect(view, &COrvindelView::pointerLeft, this, [this] {
        pointerPane->clear();
        ShowPicturePanes();
    });
    OnPictureChanged();
}

void CMainFrame::ShowPicturePanes()
{
    // A transfer's progress and its status need the room, and the picture cannot change meanwhile.
    const bool idle = !transfer.Running();
    pointCountPane->setVisible(idle);
    pointerPane->setVisible(idle && !pointerPane->text().isEmpty());
}

void CMainFrame::OnPictureChanged()
{
    // The device goes on drawing the picture it was sent, which the view no longer shows.
    if (drawingShown && !transfer.Running()) {
        drawingShown = false;
        view->SetPenTrack({});
    }
    UpdateEditCommands();
    // The view may come before the document's first picture.
    const Points* points = view->GetDocument().points.get();
    pointCountPane->setText(Text(text::kPointCount).arg(points != nullptr ? points->Count() : 0).arg(Points::kCapacity));
}

void CMainFrame::OnPictureFull()
{
    SetStatusText(Text(text::kPictureFull).arg(Points::kCapacity));
}

COrvindelDoc* CMainFrame::GetActiveDocument() const
{
    return view != nullptr ? &view->GetDocument() : nullptr;
}

QAction* CMainFrame::Action(int command) const
{
    const auto found = actions.find(command);
    return found != actions.end() ? found->second : nullptr;
}

void CMainFrame::SetStatusText(const QString& text)
{
    statusBar()->showMessage(text);
}

QString CMainFrame::StatusText() const
{
    return statusBar()->currentMessage();
}

void CMainFrame::UpdateWindow()
{
    repaint();
}

void CMainFrame::SetPortDevice(std::string device, PortChoice::Source source)
{
    portDevice = std::move(device);
    portSource = source;
    portPane->setText(QString::fromStdString(portDevice));
    KeepStatusInView();
}

QLabel* CMainFrame::IndicatorPane(int pane) const
{
    return pane >= 1 && pane <= static_cast<int>(indicators.size()) ? indicators[pane - 1] : nullptr;
}

void CMainFrame::ShowLockState(const LockState& state)
{
    const std::array on{state.caps, state.num, state.scroll};
    for (std::size_t i = 0; i < indicators.size(); ++i)
        indicators[i]->setText(on[i] ? QString::fromUtf8(ResourceString(kIndicatorTexts[i])) : QString());
}

void CMainFrame::SetDocumentTitle(const QString& title)
{
    setWindowTitle(title + QStringLiteral(" - ") + QString::fromUtf8(DocumentTemplateField(0)));
}

void CMainFrame::SetRecentFiles(const QStringList& menuTexts)
{
    for (QAction* old : recentActions) {
        actions.erase(old->data().toInt());
        // The entry may be the one whose command is running now.
        recentMenu->removeAction(old);
        old->deleteLater();
    }
    recentActions.clear();

    if (menuTexts.isEmpty()) {
        auto* placeholder = new QAction(recentPlaceholder, this);
        placeholder->setEnabled(false);
        recentActions.append(placeholder);
    }
    for (int i = 0; i < menuTexts.size(); ++i) {
        auto* entry = new QAction(menuTexts[i], this);
        connect(entry, &QAction::triggered, this, [this, i] { emit recentFileChosen(i); });
        recentActions.append(entry);
    }
    for (int i = 0; i < recentActions.size(); ++i) {
        QAction* entry = recentActions[i];
        const int command = command::kRecentFileFirst + i;
        entry->setData(command);
        entry->setStatusTip(Prompt(command));
        actions[command] = entry;
        recentMenu->insertAction(recentEnd, entry);
    }
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // Outside an open menu an empty tip only takes a prompt away, which the
        // closing menu has already replaced; a command's text must stay.
        if (!tip.isEmpty() || QApplication::activePopupWidget() != nullptr)
            SetStatusText(tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!EndTransfer() || (closeQuery && !closeQuery())) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QAction* CMainFrame::AddCommand(int command, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(command);
    action->setStatusTip(Prompt(command));
    // A full picture's notice lasts until the next command.
    connect(action, &QAction::triggered, this, [this] {
        if (StatusText() == Text(text::kPictureFull).arg(Points::kCapacity))
            ShowIdleMessage();
    });
    actions[command] = action;
    return action;
}

void CMainFrame::CreateMenus()
{
    for (const MenuPopup& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        // An open menu shows nothing until an item is highlighted, and "Ready"
        // once it closes, before the command of a chosen item runs.
        connect(menu, &QMenu::aboutToShow, this, [this] { SetStatusText(QString()); });
        connect(menu, &QMenu::aboutToHide, this, &CMainFrame::ShowIdleMessage);
        for (const MenuItem& item : popup.items) {
            switch (item.kind) {
            case MenuItem::Kind::Separator:
                menu->addSeparator();
                break;
            case MenuItem::Kind::RecentFiles:
                // An invisible anchor: the entries go before it, whatever follows.
                recentMenu = menu;
                recentEnd = menu->addSeparator();
                recentEnd->setVisible(false);
                recentPlaceholder = QString::fromUtf8(item.text);
                break;
            case MenuItem::Kind::Command:
                menu->addAction(AddCommand(item.command, QString::fromUtf8(item.text)));
                if (item.command == command::kProgramAtmel) {
                    menu->setToolTipsVisible(true);
                    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateProgramHint);
                }
                break;
            }
        }
    }
    SetRecentFiles({});

    QAction* statusBarCommand = Action(command::kViewStatusBar);
    statusBarCommand->setCheckable(true);
    statusBarCommand->setChecked(true);
    connect(statusBarCommand, &QAction::toggled, this, [this](bool shown) { statusBar()->setVisible(shown); });
    connect(Action(command::kProgramAtmel), &QAction::triggered, this, &CMainFrame::OnProgramAtmel);
    auto* zoom = new QActionGroup(this);
    for (const int command : {command::kViewZoomFit, command::kViewActualSize}) {
        Action(command)->setCheckable(true);
        zoom->addAction(Action(command));
    }
    Action(command::kViewActualSize)->setChecked(true);
    connect(Action(command::kViewZoomFit), &QAction::triggered, this, [this] {
        if (view != nullptr)
            view->SetZoom(COrvindelView::Zoom::Fit);
    });
    connect(Action(command::kViewActualSize), &QAction::triggered, this, [this] {
        if (view != nullptr)
            view->SetZoom(COrvindelView::Zoom::ActualSize);
    });
    connect(Action(command::kEditUndo), &QAction::triggered, this, &CMainFrame::OnEditUndo);
    connect(Action(command::kEditRedo), &QAction::triggered, this, &CMainFrame::OnEditRedo);
}

void CMainFrame::OnEditUndo()
{
    if (COrvindelDoc* doc = GetActiveDocument(); doc != nullptr && !transfer.Running())
        doc->Undo();
}

void CMainFrame::OnEditRedo()
{
    if (COrvindelDoc* doc = GetActiveDocument(); doc != nullptr && !transfer.Running())
        doc->Redo();
}

void CMainFrame::UpdateEditCommands()
{
    ShowPicturePanes();
    const COrvindelDoc* doc = GetActiveDocument();
    const bool idle = doc != nullptr && !transfer.Running();
    Action(command::kEditUndo)->setEnabled(idle && doc->CanUndo());
    Action(command::kEditRedo)->setEnabled(idle && doc->CanRedo());
}

void CMainFrame::CreateAccelerators()
{
    for (const Accelerator& accelerator : MainAccelerators()) {
        QAction* action = Action(accelerator.command);
        if (action == nullptr) {
            // Commands that only a key reaches; nothing of the program carries them out.
            const QString name = QString::fromUtf8(ResourceString(accelerator.command));
            action = AddCommand(accelerator.command, name.mid(name.indexOf('\n') + 1));
            addAction(action);
        }
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence::fromString(QString::fromUtf8(accelerator.keys), QKeySequence::PortableText));
        action->setShortcuts(keys);
    }
    // They move between the panes of a split window, which this one never has.
    Action(command::kNextPane)->setEnabled(false);
    Action(command::kPreviousPane)->setEnabled(false);
}

void CMainFrame::CreateStatusBar()
{
    pointerPane = new QLabel(this);
    pointerPane->setObjectName(QStringLiteral("pointer"));
    pointerPane->hide();
    statusBar()->addPermanentWidget(pointerPane);
    pointCountPane = new QLabel(this);
    pointCountPane->setObjectName(QStringLiteral("pointCount"));
    // As wide as its longest text, so that the panes beside it stay put.
    pointCountPane->setMinimumWidth(pointCountPane->fontMetrics().horizontalAdvance(
        Text(text::kPointCount).arg(Points::kCapacity).arg(Points::kCapacity)));
    statusBar()->addPermanentWidget(pointCountPane);
    portPane = new QLabel(this);
    portPane->setObjectName(QStringLiteral("port"));
    portPane->setToolTip(MessageText(message::kPortPaneTip));
    statusBar()->addPermanentWidget(portPane);
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        const QString text = QString::fromUtf8(ResourceString(kIndicatorTexts[i]));
        auto* pane = new QLabel(this);
        pane->setObjectName(text);
        pane->setAlignment(Qt::AlignCenter);
        // As wide as its text, whether it shows it or not.
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text) + 2 * pane->fontMetrics().averageCharWidth());
        indicators[i] = pane;
        statusBar()->addPermanentWidget(pane);
    }
    ShowLockState(lockKeys.Read().value_or(LockState{}));
    connect(&lockPoll, &QTimer::timeout, this, [this] { ShowLockState(lockKeys.Read().value_or(LockState{})); });
    if (lockKeys.Read())
        lockPoll.start(kLockPollInterval);
    ShowIdleMessage();
}

void CMainFrame::KeepStatusInView()
{
    // Narrower than this, the handshake's status text and its Cancel button would be cut off.
    const QFontMetrics metrics = statusBar()->fontMetrics();
    int width = metrics.horizontalAdvance(QString::fromUtf8(DeviceTransfer::kAttemptText))
        + cancelButton->sizeHint().width() + portPane->sizeHint().width() + 12 * metrics.averageCharWidth();
    for (const QLabel* pane : indicators)
        width += pane->width();
    const int height = menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 6 * metrics.height();
    setMinimumSize(width, height);
}

void CMainFrame::ShowIdleMessage()
{
    SetStatusText(transfer.Running() ? transferStatus : QString::fromUtf8(ResourceString(text::kIdleMessage)));
}

void CMainFrame::ShowTransferStatus(const QString& text)
{
    transferStatus = text;
    // An open menu's prompt stays; the status returns when the menu closes.
    if (QApplication::activePopupWidget() == nullptr)
        SetStatusText(text);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A menu closed with Esc leaves the menu bar holding the keys, so that the
    // next Esc would only leave it: that one cancels the transfer too.
    if (watched == menuBar() && event->type() == QEvent::KeyPress && transfer.Running()
        && QApplication::activePopupWidget() == nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            CancelTransfer();
    }
    return QMainWindow::eventFilter(watched, event);
}
