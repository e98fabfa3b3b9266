/*
 * Runs the whole application against a simulated serial device and checks what the window does
 * while a transfer is under way. Start brings up the device, then the application on the device's
 * port, then long time limits. ProgramUntil triggers the send command and pumps events until a
 * chosen moment is reached. The test then clicks, presses keys, opens a menu or closes the window,
 * and mostly ends the transfer by a cancel. WaitForEnd and ExpectIdle check that it is over and
 * the window back to normal. The device reads on its own thread, so its records are polled or read
 * after Stop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "CommandLine.h"
#include "Commands.h"
#include "DeviceLine.h"
#include "DeviceProtocol.h"
#include "DeviceSimulator.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PictureHelpers.h"
#include "ScriptedPrompts.h"
#include "SerialPort.h"

namespace {

using namespace std::chrono_literals;
using Mode = DeviceSimulator::Mode;

// Threads of this process, the test's own included.
std::size_t ThreadCount()
{
    const std::filesystem::path tasks("/proc/self/task");
    // Linux keeps one directory entry here per thread, so the distance to the default-constructed
    // end iterator is the thread count.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(tasks), {}));
}

// The bytes after the last handshake byte that followed the answer.
std::vector<std::uint8_t> StepBytesOf(const DeviceSimulator& device)
{
    std::vector<std::uint8_t> after = device.AfterAnswer();
    const auto first = std::find_if(after.begin(), after.end(), [](std::uint8_t b) { return b != kHandshakeValue; });
    // If nothing but handshake bytes followed the answer, `first` is the end and the result is
    // empty.
    return {first, after.end()};
}

// A window sending to a device that keeps it busy: a silent one holds it in
// the handshake, a paced one in a stream of some seconds. Its limits are long,
// so that only a cancel ends the transfer within the test.
class LiveTransfer : public testing::Test {
protected:
    // Settings saved by an earlier test would otherwise carry over into this one's application.
    void SetUp() override { QSettings(QStringLiteral("Orvindel"), QStringLiteral("Orvindel")).clear(); }

    // Must run before the other helpers, which use the device, application, frame and view set
    // here. An ASSERT that fails in here leaves this function alone, not the test that called it.
    void Start(Mode mode, std::chrono::milliseconds hold = 0ms)
    {
        DeviceSimulator::Options options;
        options.mode = mode;
        options.holdAfterAnswer = hold;
        options.idle = 200ms;
        device = std::make_unique<DeviceSimulator>(options);
        // The device has to be up before the application is given its path as the port.
        device->Start();
        CommandLine line;
        line.port = device->SlavePath();
        app = std::make_unique<COrvindelApp>(&prompts);
        ASSERT_TRUE(app->InitInstance(line));
        frame = app->MainFrame();
        view = frame->GetActiveView();
        DeviceTransfer::Limits limits;
        // Far above the 10 s and 5 s that the tests wait, so running out of time cannot pass for a
        // cancel.
        limits.handshake = 60s;
        // Read from the member at this moment: a test that wants another stall limit has to set it
        // before Start.
        limits.stall = stall;
        frame->SetTransferLimits(limits);
        frame->activateWindow();
        // Key presses and shortcuts need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    // Far points, split into more step bytes than the line takes in a few seconds.
    void DrawLongPicture()
    {
        COrvindelDoc& doc = *app->Document();
        for (int i = 0; i < 40; ++i)
            doc.points->Push({(i % 2) * 30000, 0});
        // The picture counts as saved, so that New in a later step meets no unsaved changes.
        doc.SetModifiedFlag(false);
    }

    // Starts "Program ATMEL" and waits until the transfer is where `due` says.
    void ProgramUntil(const std::function<bool()>& due)
    {
        // Both spies are made before the trigger, as a signal sent during the trigger itself would
        // be missed. They are new on each call, so their counts start at 0.
        shown = std::make_unique<QSignalSpy>(frame->statusBar(), &QStatusBar::messageChanged);
        finished = std::make_unique<QSignalSpy>(frame, &CMainFrame::transferFinished);
        frame->Action(command::kProgramAtmel)->trigger();
        ASSERT_TRUE(QTest::qWaitFor(due, 10000)) << "the transfer never got there";
        // Rules out that `due` came true for a transfer that had already ended.
        ASSERT_TRUE(frame->TransferRunning());
    }

    bool InHandshake() const { return frame->StatusText() == "Attempting Handshake"; }

    QProgressBar* Progress() const { return frame->statusBar()->findChild<QProgressBar*>(); }

    // The bar does not exist at all times, hence the null check. A value of 0 means that the bar
    // is shown but no byte is counted yet, so it does not pass as streaming.
    bool Streaming() const { return Progress() != nullptr && Progress()->value() > 0; }

    QToolButton* CancelButton() const
    {
        // Found by object name. The button stays in the status bar while idle and is just hidden,
        // which is why ExpectIdle can ask for its visibility without a null check.
        return frame->statusBar()->findChild<QToolButton*>(QStringLiteral("transferCancel"));
    }

    // Waits, well within the transfer's own limits, for its end.
    bool WaitForEnd() const { return finished->count() > 0 || finished->wait(5000); }

    // Gives the status texts since ProgramUntil in the order shown, taking the one argument of
    // messageChanged from each recorded signal. Needs ProgramUntil to have run, as `shown` is null
    // before that.
    QStringList Texts() const
    {
        QStringList texts;
        for (const QList<QVariant>& signal : *shown)
            texts.append(signal.at(0).toString());
        return texts;
    }

    // What the window must be like again once a transfer is over.
    void ExpectIdle() const
    {
        EXPECT_FALSE(frame->TransferRunning());
        EXPECT_TRUE(frame->Action(command::kProgramAtmel)->isEnabled());
        EXPECT_EQ(Progress(), nullptr) << "progress left on show";
        EXPECT_FALSE(CancelButton()->isVisible());
        // Qt sets this attribute in setCursor and clears it in unsetCursor, so it reveals a
        // leftover cursor of whatever shape.
        EXPECT_FALSE(view->testAttribute(Qt::WA_SetCursor)) << "busy cursor left on";
    }

    std::chrono::milliseconds stall = 60s;
    // The application is given a pointer to this, so it is declared first. Members go in reverse
    // order: the spies, then the application, then the device and last the prompts.
    ScriptedPrompts prompts;
    std::unique_ptr<DeviceSimulator> device;
    std::unique_ptr<COrvindelApp> app;
    // Borrowed from the application in Start and null until then; the test must not delete them.
    CMainFrame* frame = nullptr;
    COrvindelView* view = nullptr;
    std::unique_ptr<QSignalSpy> shown;
    std::unique_ptr<QSignalSpy> finished;
};

// The silent device holds the transfer in the handshake, which leaves time to check that the event
// loop still runs and that a second trigger has no effect.
TEST_F(LiveTransfer, WindowAnswersDuringTheHandshakeWithABusyCursorAndNoSecondStart)
{
    Start(Mode::Silent);
    ProgramUntil([this] { return InHandshake(); });
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(frame->Action(command::kProgramAtmel)->isEnabled());
    EXPECT_TRUE(CancelButton()->isVisible());

    bool timerRan = false;
    QTimer::singleShot(0, frame, [&timerRan] { timerRan = true; });
    const QSize before = view->size();
    frame->resize(frame->size() + QSize(120, 80));
    // Needs both the zero timer and the full 120 by 80 growth of the view, so that timers as well
    // as resize and layout are seen to work during the transfer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan && view->size() == before + QSize(120, 80); }, 5000))
        << "the window's events wait for the transfer";
    // The window reacted while the handshake was still going on, not after it had ended.
    EXPECT_TRUE(InHandshake());
    EXPECT_TRUE(frame->TransferRunning());
    // The device reads on a thread of its own: the first byte may still be on its way.
    EXPECT_TRUE(QTest::qWaitFor([this] { return device->HandshakeBytes() > 0; }, 3000))
        << "no handshake byte reached the device";

    // The action is disabled by now, so this trigger must do nothing. The count of 1 below
    // confirms it.
    frame->Action(command::kProgramAtmel)->trigger();
    CancelButton()->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(finished->count(), 1) << "a second transfer was started";
    ExpectIdle();
}

TEST_F(LiveTransfer, ClicksDuringATransferAddNothingAndNoneIsKeptForLater)
{
    Start(Mode::Silent);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 40));
    // Clears the mark left by the two clicks, so that IsModified further down tells about the
    // clicks made during the transfer.
    app->Document()->SetModifiedFlag(false);
    const std::vector<Point> picture = PointsOf(*app->Document());

    ProgramUntil([this] { return InHandshake(); });
    EXPECT_FALSE(frame->PointCountPane()->isVisible()) << "the transfer's status takes the room";
    for (const QPoint at : {QPoint(100, 100), QPoint(200, 50), QPoint(30, 220)})
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // Nor does Undo take one back while the picture is being sent.
    EXPECT_FALSE(frame->Action(command::kEditUndo)->isEnabled());
    QTest::keySequence(frame, QKeySequence(QStringLiteral("Ctrl+Z")));
    // Calling the handler directly goes past the disabled action, so the handler itself has to
    // refuse while a transfer runs.
    frame->OnEditUndo();
    QCoreApplication::processEvents();
    EXPECT_EQ(PointsOf(*app->Document()), picture);
    frame->CancelTransfer();
    ASSERT_TRUE(WaitForEnd());
    // Clicks that had been queued instead of dropped would be delivered here and change the
    // picture.
    QCoreApplication::processEvents();
    EXPECT_EQ(PointsOf(*app->Document()), picture);
    EXPECT_FALSE(app->Document()->IsModified());
    EXPECT_TRUE(frame->Action(command::kEditUndo)->isEnabled()) << "Undo is offered again";
    EXPECT_TRUE(frame->PointCountPane()->isVisible()) << "the count is back beside the port";

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 60));
    // The click lies close to the last point at (50, 40), so it adds one point and is not split.
    EXPECT_EQ(PointsOf(*app->Document()).size(), picture.size() + 1) << "clicks are taken again";
}

// One moment and one way to cancel. `inStream` has to fit `mode`: a silent device never gets as
// far as the stream, so those cases use Normal.
struct CancelCase {
    const char* name;
    Mode mode;
    bool inStream;
    bool byKey;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class CancelFromTheWindow : public LiveTransfer, public testing::WithParamInterface<CancelCase> {};

// Cancels in the handshake or in the stream, then checks the window, the port and the bytes that
// the device received.
TEST_P(CancelFromTheWindow, EndsSoonWithItsTextThePortFreeAndOnlyAPrefixSent)
{
    const CancelCase& c = GetParam();
    Start(c.mode);
    DrawLongPicture();
    // Encoded before the start, as the reference that the received bytes are compared with.
    const DeviceStream stream = app->Document()->EncodeForDevice();
    if (c.inStream) {
        ProgramUntil([this] { return Streaming(); });
        // The message pane keeps most of the bar while the progress shows.
        EXPECT_LE(Progress()->width(), frame->statusBar()->width() / 2);
        EXPECT_TRUE(CancelButton()->isVisible());
    } else {
        ProgramUntil([this] { return InHandshake(); });
    }

    if (c.byKey)
        QTest::keyClick(frame, Qt::Key_Escape);
    else
        QTest::mouseClick(CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd()) << "the transfer went on after the cancel";

    EXPECT_EQ(frame->StatusText(), "Transfer cancelled");
    // Looks through all texts shown since the start, so a completion message that was soon
    // replaced is caught too.
    EXPECT_FALSE(Texts().contains(QStringLiteral("Sending Completed")));
    EXPECT_TRUE(prompts.notices.empty());
    ExpectIdle();
    // Opens the port once more from the test, which shows that the transfer has let go of it. The
    // extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_NO_THROW((SerialPort{device->SlavePath(), kDeviceLine, kDeviceReadTimeouts})) << "port left open";
    // Ends the device's reading before its record is taken, so that the bytes no longer change.
    device->Stop();
    const std::vector<std::uint8_t> got = StepBytesOf(*device);
    // Fewer bytes than the whole picture shows that the cancel cut the stream short. An empty
    // record passes this and the prefix check, as when the cancel comes before any step byte.
    EXPECT_LT(got.size(), stream.StepBytes());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), stream.bytes.begin())) << "not a prefix of the stream";
}

// The lambda turns the case names into test name suffixes, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Moments, CancelFromTheWindow,
    testing::Values(CancelCase{"HandshakeByButton", Mode::Silent, false, false},
        CancelCase{"HandshakeByEsc", Mode::Silent, false, true},
        CancelCase{"StreamByButton", Mode::Normal, true, false},
        CancelCase{"StreamByEsc", Mode::Normal, true, true}),
    [](const testing::TestParamInfo<CancelCase>& c) { return std::string(c.param.name); });

TEST_F(LiveTransfer, WaitingTextFitsBesideTheBarThatAloneCountsTheBytes)
{
    // Set before Start, which copies it into the limits. The device then takes no data for 30 s
    // after its answer, so the 300 ms run out and the waiting text appears well within the 10 s of
    // ProgramUntil.
    stall = 300ms;
    Start(Mode::Normal, 30s);
    frame->resize(640, 480);
    DrawLongPicture();
    const std::size_t total = app->Document()->EncodeForDevice().StepBytes();
    ProgramUntil([this] { return frame->StatusText() == "Waiting for the device to take data"; });
    QCoreApplication::processEvents();

    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->text(), QStringLiteral("0 of %1 bytes").arg(total));
    // The message has the room from the left edge to the first visible pane. The loop looks for
    // the smallest x above 0 and falls back on the full width of the bar if there is no such pane.
    int paneEnd = frame->statusBar()->width();
    for (const QWidget* pane : frame->statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pane->isVisible() && pane->x() > 0)
            paneEnd = std::min(paneEnd, pane->x());
    const int needed = frame->statusBar()->fontMetrics().horizontalAdvance(frame->StatusText());
    // Asks for 8 pixels more than the bare width of the text.
    EXPECT_GE(paneEnd, needed + 8) << "the message pane cuts its text off at " << paneEnd << " of " << needed << " px";
    EXPECT_TRUE(Progress()->toolTip().contains(QString::fromStdString(device->SlavePath())));

    CancelButton()->click();
    ASSERT_TRUE(WaitForEnd());
    // The port's pane must be on show again after the cancel.
    EXPECT_TRUE(frame->PortPane()->isVisible()) << "the port's pane stays away";
}

TEST_F(LiveTransfer, DrawingPaneCountsDownWhileTheViewFollowsThePen)
{
    Start(Mode::Normal);
    // Two steps of 125 units at 100 pulses a second: 2.6 s of drawing.
    frame->SetDeviceMotion({100, false});
    COrvindelDoc& doc = *app->Document();
    // Three points make the two steps: 125 units to the right, then 125 along the other axis.
    for (const Point p : {Point{20, 30}, Point{145, 30}, Point{145, 155}})
        doc.points->Push(p);
    // Made here because this test does without ProgramUntil; `shown` therefore stays null and
    // Texts must not be called.
    finished = std::make_unique<QSignalSpy>(frame, &CMainFrame::transferFinished);
    frame->Action(command::kProgramAtmel)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->DrawingPane()->isVisible(); }, 10000)) << "no drawing time";
    EXPECT_TRUE(frame->DrawingPane()->text().startsWith("Drawing: about ")) << frame->DrawingPane()->text().toStdString();
    EXPECT_TRUE(frame->DrawingPane()->text().endsWith(" left"));
    // Two points in the track mean that the pen has moved on from its start.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->PenTrack().size() >= 2; }, 3000)) << "no pen in the view";
    EXPECT_EQ(view->PenTrack().front(), (Point{20, 30})) << "the pen starts at the picture's first point";
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(frame->StatusText(), "Sending Completed") << "the status texts stay as they were";

    // The estimate of the drawing runs on after the transfer has ended, so this text is waited for
    // separately.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame->DrawingPane()->text() == "Drawing done (estimated)"; }, 5000))
        << frame->DrawingPane()->text().toStdString();
    EXPECT_TRUE(view->PenTrack().empty());
    frame->Action(command::kProgramAtmel)->trigger();
    EXPECT_FALSE(frame->DrawingPane()->isVisible()) << "the next transfer starts afresh";
    // WaitForEnd would return at once, as `finished` already holds the first transfer's signal.
    // Waiting on TransferRunning makes sure that the second one is over before teardown.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->TransferRunning(); }, 10000));
}

struct MenuCase {
    const char* name;
    // Opened with Alt+F and closed with Esc, or opened and closed by clicks on its title.
    bool byKeys;
};

void PrintTo(const MenuCase& c, std::ostream* out)
{
    *out << c.name;
}

class MenuDuringATransfer : public LiveTransfer, public testing::WithParamInterface<MenuCase> {};

// Closing a menu sets the text to Ready in an idle window. During a transfer the handshake text
// must survive it, and Esc must go to the menu first and to the transfer after that.
TEST_P(MenuDuringATransfer, LeavesTheTransfersStatusAndEscCancelsAtTheFirstPress)
{
    Start(Mode::Silent);
    ProgramUntil([this] { return InHandshake(); });
    QMenuBar* bar = frame->menuBar();
    QAction* title = bar->actions().value(0);
    if (GetParam().byKeys)
        QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
    else
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
    // The menu itself takes this Esc, so it closes the menu and must not cancel the transfer.
    if (GetParam().byKeys)
        QTest::keyClick(menu, Qt::Key_Escape);
    else
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
    // Lets anything that the closing menu has posted arrive before the text is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->StatusText(), "Attempting Handshake") << "the pane says the window is idle";

    // Offscreen, a closed popup leaves no window active, as no desktop would.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame; }, 5000));
    // Sends the key where a real one would go, to the widget with the focus, or to the frame if
    // none has it.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : frame, Qt::Key_Escape);
    ASSERT_TRUE(WaitForEnd()) << "the first Esc after the menu did not cancel";
    EXPECT_EQ(frame->StatusText(), "Transfer cancelled");
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuDuringATransfer,
    testing::Values(MenuCase{"Keys", true}, MenuCase{"Clicks", false}),
    [](const testing::TestParamInfo<MenuCase>& c) { return std::string(c.param.name); });

TEST_F(LiveTransfer, ClosingAsksFirstAndCancellingClosesWithNoThreadLeft)
{
    Start(Mode::Silent);
    // Counted after Start, so the threads of the device and the application are included and just
    // those of the transfer come on top.
    const std::size_t threads = ThreadCount();
    ProgramUntil([this] { return InHandshake(); });

    // The scripted answer to the question whether to cancel: false keeps the transfer going, which
    // also has to keep the window open.
    prompts.cancelAnswers = {false};
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(prompts.askedToCancel, 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->TransferRunning()) << "kept sending as asked";

    prompts.cancelAnswers = {true};
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(prompts.askedToCancel, 2);
    EXPECT_FALSE(frame->isVisible());
    // Checked right after close returns, with no wait in between: closing has to see the transfer
    // through to its end first.
    EXPECT_FALSE(frame->TransferRunning());
    EXPECT_EQ(frame->StatusText(), "Transfer cancelled");
    EXPECT_EQ(ThreadCount(), threads) << "the transfer's threads outlived the window";
    EXPECT_NO_THROW((SerialPort{device->SlavePath(), kDeviceLine, kDeviceReadTimeouts})) << "port left open";
}

TEST_F(LiveTransfer, NewAndOpenAskFirstAndGoOnOnlyOnceCancelled)
{
    Start(Mode::Silent);
    DrawLongPicture();
    const std::vector<Point> picture = PointsOf(*app->Document());
    ProgramUntil([this] { return InHandshake(); });

    // One refusal for New and one for Open; both must leave the picture and the transfer alone.
    prompts.cancelAnswers = {false, false};
    frame->Action(command::kFileNew)->trigger();
    frame->Action(command::kFileOpen)->trigger();
    EXPECT_EQ(prompts.askedToCancel, 2);
    EXPECT_EQ(PointsOf(*app->Document()), picture);
    EXPECT_TRUE(frame->TransferRunning());

    prompts.cancelAnswers = {true};
    frame->Action(command::kFileNew)->trigger();
    // As with closing, New returns after the transfer has ended, and the emptied picture shows
    // that it then went on.
    EXPECT_FALSE(frame->TransferRunning());
    EXPECT_EQ(frame->StatusText(), "Transfer cancelled");
    EXPECT_TRUE(PointsOf(*app->Document()).empty());
    ExpectIdle();
}

}  // namespace
