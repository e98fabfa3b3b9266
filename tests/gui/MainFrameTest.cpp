/*
 * Checks the main window on its own, without the application object: menus, shortcuts, status bar
 * panes, hints, size and closing. The fixture joins a document, a view and a frame and shows the
 * window. Tests then drive it with simulated mouse and key input, or by triggering actions and
 * calling handlers directly, and read the result from menus, labels and the status text. Much of
 * it concerns that one status text, which prompts, commands, notices and menus all write to, so
 * the order of events decides what is left in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "Commands.h"
#include "LockKeys.h"
#include "MainFrm.h"
#include "MenuTable.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "QtPrinters.h"

namespace {

// A menu as the user sees it: item texts, "-" for a separator, a trailing
// " (greyed)" for a disabled item.
QStringList Shown(const QMenu* menu)
{
    QStringList items;
    // Hidden actions are skipped, while the texts keep their ampersands and the tab before the
    // shortcut, so a comparison covers those as well.
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            items << QStringLiteral("-");
        else
            items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
    }
    return items;
}

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The document is set up before the view is made on it and before the window is shown.
        ASSERT_TRUE(document.OnNewDocument());
        // The frame makes the view its central widget. QMainWindow owns that widget, so the test
        // does not delete it.
        frame.SetView(new COrvindelView(document));
        frame.show();
        frame.activateWindow();
        // Without an active window the shortcuts sent by the tests would not reach their actions.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // Counts from 0 in the order File, Edit, View, Help. The index must name an existing title, as
    // the result of value() is used without a null check.
    QMenu* Menu(int index) const { return frame.menuBar()->actions().value(index)->menu(); }

    // Opens menu `index` from the menu bar, as a click on its title does.
    QMenu* OpenMenu(int index)
    {
        QMenuBar* bar = frame.menuBar();
        QAction* title = bar->actions().value(index);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        QMenu* menu = title->menu();
        // EXPECT rather than ASSERT, as GoogleTest's ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        return menu;
    }

    // A menu takes a pointer that rests where it opened for no choice, so move a little first.
    static void Hover(QMenu* menu, QAction* item)
    {
        const QPoint at = menu->actionGeometry(item).center();
        // Shifts the pointer by one pixel to and fro, so that each of the eight events is a move
        // to a different place.
        for (int i = 0; i < 8; ++i)
            QTest::mouseMove(menu, at + QPoint(i % 2, 0));
    }

    void CloseMenu(QMenu* menu)
    {
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
        // Lets what the closing menu has posted arrive, so that a caller can check the status text
        // at once.
        QCoreApplication::processEvents();
    }

    // Declared before the frame and so destroyed after it: the view inside the frame was given
    // this document by reference.
    COrvindelDoc document;
    CMainFrame frame;
};

TEST_F(MainFrameTest, MenusHaveTheirExactTexts)
{
    QStringList titles;
    for (const QAction* title : frame.menuBar()->actions())
        titles << title->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Help"}));
    EXPECT_EQ(Shown(Menu(0)),
        (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "Program ATMEL", "Se&rial Port...", "&Import...", "&Export...", "-",
            "Recent File (greyed)", "-", "E&xit"}));
    EXPECT_EQ(Shown(Menu(1)), (QStringList{"&Undo\tCtrl+Z (greyed)", "&Redo\tCtrl+Y (greyed)"}));
    EXPECT_EQ(Shown(Menu(2)), (QStringList{"&Status Bar", "-", "Zoom to &Fit", "&Actual Size"}));
    EXPECT_EQ(Shown(Menu(3)), QStringList{"&About Orvindel..."});
    // The menu text shows no shortcut for this command, and the action must not have a hidden one
    // either.
    EXPECT_TRUE(frame.Action(command::kProgramAtmel)->shortcuts().isEmpty());
}

TEST_F(MainFrameTest, RecentFilesTakeThePlaceOfTheGreyedItem)
{
    frame.SetRecentFiles({"&1 b.orv", "&2 a.orv"});
    EXPECT_EQ(Shown(Menu(0)),
        (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "Program ATMEL", "Se&rial Port...", "&Import...", "&Export...", "-",
            "&1 b.orv", "&2 a.orv", "-", "E&xit"}));
    QSignalSpy chosen(&frame, &CMainFrame::recentFileChosen);
    // The second entry. The signal carries its index counted from 0, hence the 1 below.
    frame.Action(command::kRecentFileFirst + 1)->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);

    frame.SetRecentFiles({});
    // Position 9 follows the eight commands and the separator, so the greyed item is back in its
    // old place.
    EXPECT_EQ(Shown(Menu(0))[9], "Recent File (greyed)");
    // The action of an entry that has gone must not be found any more.
    EXPECT_EQ(frame.Action(command::kRecentFileFirst + 1), nullptr);
}

TEST_F(MainFrameTest, EveryAcceleratorIsBoundToItsCommand)
{
    // Takes the table of accelerators as the reference, so an entry added there is checked here
    // without a change to the test.
    for (const Accelerator& accelerator : MainAccelerators()) {
        // The length is passed along, so the text does not have to end in a null character.
        const QKeySequence keys = QKeySequence::fromString(QString::fromUtf8(accelerator.keys.data(),
            static_cast<qsizetype>(accelerator.keys.size())), QKeySequence::PortableText);
        // Exactly one key combination. An empty text would give 0, and a list of several chords
        // more than 1.
        ASSERT_EQ(keys.count(), 1) << accelerator.keys;
        QAction* action = frame.Action(accelerator.command);
        ASSERT_NE(action, nullptr) << accelerator.command;
        // Asks for membership, not equality, since a command can have more than one shortcut: Undo
        // answers to Ctrl+Z and to Alt+Backspace.
        EXPECT_TRUE(action->shortcuts().contains(keys)) << accelerator.keys;
    }
    EXPECT_FALSE(frame.Action(command::kNextPane)->isEnabled());
    EXPECT_FALSE(frame.Action(command::kPreviousPane)->isEnabled());
}

TEST_F(MainFrameTest, KeysReachTheirActions)
{
    // Two clicks, so that both keys have something to undo.
    frame.GetActiveView()->OnLButtonUp(0, {10, 10});
    frame.GetActiveView()->OnLButtonUp(0, {20, 10});
    // The spies watch the actions themselves, so the test does not depend on what a command goes
    // on to do.
    QSignalSpy open(frame.Action(command::kFileOpen), &QAction::triggered);
    QSignalSpy undo(frame.Action(command::kEditUndo), &QAction::triggered);
    QSignalSpy nextPane(frame.Action(command::kNextPane), &QAction::triggered);
    QTest::keySequence(&frame, QKeySequence(QStringLiteral("Ctrl+O")));
    QTest::keySequence(&frame, QKeySequence(QStringLiteral("Ctrl+Z")));
    QTest::keySequence(&frame, QKeySequence(QStringLiteral("Alt+Backspace")));
    QTest::keySequence(&frame, QKeySequence(QStringLiteral("F6")));
    EXPECT_EQ(open.size(), 1);
    EXPECT_EQ(undo.size(), 2);
    // A disabled action is not triggered by its shortcut, so F6 leaves no trace.
    EXPECT_EQ(nextPane.size(), 0);
}

TEST_F(MainFrameTest, StatusBarHasTheMessagePaneAndThreeIndicators)
{
    EXPECT_EQ(frame.StatusText(), "Ready");
    const QStringList names{"CAP", "NUM", "SCRL"};
    // Below any valid position, so that the first label passes even at x = 0.
    int left = -1;
    for (int pane = 1; pane <= 3; ++pane) {
        QLabel* label = frame.IndicatorPane(pane);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->objectName(), names[pane - 1]);
        EXPECT_TRUE(label->isVisible()) << "shown beside the message";
        EXPECT_GT(label->x(), left) << "in order from the left";
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(names[pane - 1]));
        left = label->x();
    }
    // The indicators are numbered from 1 to 3; numbers outside that range give null.
    EXPECT_EQ(frame.IndicatorPane(0), nullptr);
    EXPECT_EQ(frame.IndicatorPane(4), nullptr);
}

TEST_F(MainFrameTest, PortInUseShowsLeftOfTheIndicators)
{
    frame.SetPortDevice("/dev/ttyUSB0");
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.PortPane()->text(), "/dev/ttyUSB0");
    EXPECT_TRUE(frame.PortPane()->isVisible());
    // The port's pane comes before the first indicator, which the test above finds to be the
    // leftmost of the three.
    EXPECT_LT(frame.PortPane()->x(), frame.IndicatorPane(1)->x());
    frame.SetStatusText(QStringLiteral("Attempting Handshake"));
    EXPECT_TRUE(frame.PortPane()->isVisible()) << "a status text hides it";
}

TEST_F(MainFrameTest, PointCountFollowsClicksUndoAndNew)
{
    COrvindelView* view = frame.GetActiveView();
    EXPECT_EQ(frame.PointCountPane()->text(), "0 of 1000 points");
    EXPECT_TRUE(frame.PointCountPane()->isVisible());
    EXPECT_LT(frame.PointCountPane()->x(), frame.PortPane()->x());
    view->OnLButtonUp(0, {10, 10});
    // The click is 290 units away from the last point and is split into three, which makes 1 + 3 =
    // 4 points.
    view->OnLButtonUp(0, {300, 10});
    EXPECT_EQ(frame.PointCountPane()->text(), "4 of 1000 points") << "split points count";
    // One Undo takes back the whole click with its three points, not just the last piece.
    frame.OnEditUndo();
    EXPECT_EQ(frame.PointCountPane()->text(), "1 of 1000 points");
    ASSERT_TRUE(document.OnNewDocument());
    // Tells the views that the document has changed, so that the count is taken afresh.
    document.UpdateAllViews();
    EXPECT_EQ(frame.PointCountPane()->text(), "0 of 1000 points");
}

TEST_F(MainFrameTest, PointerPaneShowsThePictureCoordinatesOnlyOverTheView)
{
    COrvindelView* view = frame.GetActiveView();
    QTest::mouseMove(view, QPoint(120, 45));
    // Waits, as the move reaches the view through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame.PointerPane()->text() == "120, 45"; }, 2000))
        << frame.PointerPane()->text().toStdString();
    // Sent by hand in place of a pointer that leaves the view. sendEvent returns after delivery,
    // so the text can be checked at once.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(frame.PointerPane()->text(), "");
}

// `held` is the number of points before the click, `dx` the distance of the click from the last
// point, and `notice` whether the text about the full picture must appear.
struct FullCase {
    const char* name;
    int held;
    int dx;
    bool notice;
};

void PrintTo(const FullCase& c, std::ostream* out)
{
    *out << c.name;
}

class FullPicture : public MainFrameTest, public testing::WithParamInterface<FullCase> {};

// Fills the picture to a given count, clicks once and checks whether the notice appears, then how
// long it stays.
TEST_P(FullPicture, SaysSoUntilTheNextCommand)
{
    const FullCase& c = GetParam();
    // Goes straight to the point list instead of clicking, as clicks on one spot would not add up.
    // The last point is at (300, 300), from where `dx` is measured.
    while (document.points->Count() < c.held)
        document.points->Push({300, 300});
    document.UpdateAllViews();
    frame.SetStatusText(QStringLiteral("Ready"));
    frame.GetActiveView()->OnLButtonUp(0, {300 + c.dx, 300});
    const QString full = QStringLiteral("The picture is full: 1000 points");
    // Compares two truth values, so that a notice that is missing and one that should not be there
    // both fail.
    EXPECT_EQ(frame.StatusText() == full, c.notice) << frame.StatusText().toStdString();
    // What follows is about how long the notice stays, so cases without one end here.
    if (!c.notice)
        return;
    frame.GetActiveView()->OnLButtonUp(0, {310, 300});
    EXPECT_EQ(frame.StatusText(), full) << "a click is no command";
    // Any menu command would do for this step; this one needs no dialog. It hides the bar, yet the
    // text can still be read.
    frame.Action(command::kViewStatusBar)->trigger();
    EXPECT_EQ(frame.StatusText(), "Ready");
}

// A click 300 units away needs three points. With 999 held one fits and the rest are cut off, with
// 997 all three fit and make 1000. A click on the last point itself adds nothing, so even a full
// picture gives no notice.
INSTANTIATE_TEST_SUITE_P(Cases, FullPicture,
    testing::Values(FullCase{"RefusedClick", 1000, 10, true}, FullCase{"ClickCutShort", 999, 300, true},
        FullCase{"LastPointFits", 999, 10, false}, FullCase{"SplitFitsExactly", 997, 300, false},
        FullCase{"ClickOnTheEndOfAFullPicture", 1000, 0, false}, FullCase{"RoomLeft", 10, 300, false}),
    [](const testing::TestParamInfo<FullCase>& c) { return std::string(c.param.name); });

// With QT_SCALE_FACTOR=2 on a 1280x900 screen the first window hid its status bar below the screen's edge.
TEST(MainFrameSize, FirstSizeLeavesRoomForTheWindowFrame)
{
    CMainFrame frame;
    const QSize room = frame.screen()->availableSize();
    // A tenth of the screen is left for the window's title and borders. A screen of 640 by 450
    // units, for example, allows at most 576 by 405.
    EXPECT_LE(frame.width(), room.width() * 9 / 10);
    EXPECT_LE(frame.height(), room.height() * 9 / 10);
    // The limit from the screen must not push the window below its own minimum size.
    EXPECT_GE(frame.width(), frame.minimumWidth());
    EXPECT_GE(frame.height(), frame.minimumHeight());
}

TEST_F(MainFrameTest, SmallestWindowStillShowsTheStatusAndCancel)
{
    auto* cancel = frame.statusBar()->findChild<QToolButton*>(QStringLiteral("transferCancel"));
    ASSERT_NE(cancel, nullptr);
    // As during the handshake of a transfer to a device with a long name.
    cancel->show();
    frame.PointCountPane()->hide();
    frame.SetPortDevice("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    frame.SetStatusText(QStringLiteral("Attempting Handshake"));
    // Smaller than the window allows, so it ends up at its minimum size, which is the case to be
    // checked.
    frame.resize(120, 80);
    QCoreApplication::processEvents();

    // In the frame's coordinates, so its lower edge can be compared with that of the frame.
    const QRect bar = frame.statusBar()->geometry();
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_LE(bar.bottom(), frame.rect().bottom());
    EXPECT_GT(frame.GetActiveView()->height(), 0);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(frame.statusBar()->rect().contains(cancel->geometry())) << "Cancel lies within the bar";
    // Finds the leftmost visible pane to the right of x = 0. The message has the room up to there,
    // or the whole bar if there is no such pane.
    int paneStart = frame.statusBar()->width();
    for (const QWidget* pane : frame.statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pane->isVisible() && pane->x() > 0)
            paneStart = std::min(paneStart, pane->x());
    EXPECT_GE(paneStart, frame.statusBar()->fontMetrics().horizontalAdvance(frame.StatusText()))
        << "the message pane cuts its text off";
    cancel->hide();
}

TEST_F(MainFrameTest, IndicatorsAreBlankWhereThePlatformCannotTell)
{
    // The expectations below hold for this platform plugin, so the test stops on another one.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    // No value means that the state is unknown, which is not the same as all locks being off,
    // though both show blank panes.
    EXPECT_FALSE(LockKeys().Read().has_value());
    for (int pane = 1; pane <= 3; ++pane)
        EXPECT_EQ(frame.IndicatorPane(pane)->text(), "") << pane;
}

// The three flags of `state` stand for Caps Lock, Num Lock and Scroll Lock, in the order of the
// panes.
struct LockCase {
    LockState state;
    QStringList shown;
};

TEST_F(MainFrameTest, IndicatorShowsItsTextWhileItsLockIsOn)
{
    const std::vector<LockCase> cases{
        {{true, false, false}, {"CAP", "", ""}},
        {{false, true, false}, {"", "NUM", ""}},
        {{false, false, true}, {"", "", "SCRL"}},
        {{true, true, true}, {"CAP", "NUM", "SCRL"}},
        {{false, false, false}, {"", "", ""}},
    };
    for (const LockCase& c : cases) {
        // Hands a made-up state to the frame, as the offscreen platform reports none. The cases
        // run in one window, so each also checks that texts of the case before are cleared.
        frame.ShowLockState(c.state);
        QStringList shown;
        for (int pane = 1; pane <= 3; ++pane)
            shown << frame.IndicatorPane(pane)->text();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MainFrameTest, StatusBarCommandHidesAndShowsTheBarWithACheck)
{
    QAction* toggle = frame.Action(command::kViewStatusBar);
    ASSERT_TRUE(toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    // Kept for two checks: the view must grow once the bar has gone and have exactly this height
    // again when it is back.
    const int viewHeight = frame.GetActiveView()->height();

    toggle->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_GT(frame.GetActiveView()->height(), viewHeight) << "the view takes the bar's place";

    // The bar is hidden now. The text must be stored all the same and still be there when the bar
    // returns.
    frame.SetStatusText(QStringLiteral("Sending Completed"));
    toggle->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(frame.StatusText(), "Sending Completed") << "set while hidden, kept";
    EXPECT_EQ(frame.GetActiveView()->height(), viewHeight);
}

// `menu` is the index of the title in the menu bar and must be the menu that holds `command`, as
// the test opens the one and hovers over the other.
struct HoverCase {
    const char* name;
    int menu;
    int command;
    const char* prompt;
};

void PrintTo(const HoverCase& c, std::ostream* out)
{
    *out << c.name;
}

class MenuPrompt : public MainFrameTest, public testing::WithParamInterface<HoverCase> {};

// Follows the status text from an old message through an empty one and the prompt to Ready.
TEST_P(MenuPrompt, ShowsWhileHighlightedAndReadyOnceTheMenuCloses)
{
    // Something to undo and to redo, so that the Edit menu's items are enabled.
    frame.GetActiveView()->OnLButtonUp(0, {10, 10});
    frame.GetActiveView()->OnLButtonUp(0, {20, 10});
    frame.OnEditUndo();
    // A text other than Ready, so that both the clearing when the menu opens and the Ready at the
    // end are real changes.
    frame.SetStatusText(QStringLiteral("Handshake failed!"));
    QMenu* menu = OpenMenu(GetParam().menu);
    EXPECT_EQ(frame.StatusText(), "") << "nothing is highlighted yet";
    // Looked up by command number, so the test does not depend on the item's place in the menu.
    QAction* item = frame.Action(GetParam().command);
    Hover(menu, item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.StatusText() == GetParam().prompt; }, 5000))
        << frame.StatusText().toStdString();
    CloseMenu(menu);
    EXPECT_EQ(frame.StatusText(), "Ready");
}

INSTANTIATE_TEST_SUITE_P(Items, MenuPrompt,
    testing::Values(HoverCase{"ProgramAtmel", 0, command::kProgramAtmel, "Program the Microcontroller with this picture."},
        HoverCase{"SerialPort", 0, command::kSerialPort, "Choose the serial port that the Microcontroller is connected to"},
        HoverCase{"New", 0, command::kFileNew, "Create a new document"},
        HoverCase{"Exit", 0, command::kAppExit, "Quit the application; prompts to save documents"},
        HoverCase{"Undo", 1, command::kEditUndo, "Undo the last action"},
        HoverCase{"Redo", 1, command::kEditRedo, "Redo the previously undone action"},
        HoverCase{"StatusBar", 2, command::kViewStatusBar, "Show or hide the status bar"},
        HoverCase{"About", 3, command::kAppAbout, "Display program information, version number and copyright"}),
    [](const testing::TestParamInfo<HoverCase>& c) { return std::string(c.param.name); });

TEST_F(MainFrameTest, TextSetByACommandStaysUntilAMenuIsNextUsed)
{
    // Stands in for the transfer, which has its own tests.
    QObject::disconnect(frame.Action(command::kProgramAtmel), nullptr, &frame, nullptr);
    // Sets the text from within the trigger, as a real command does. Closing the menu would set
    // Ready, so this shows whether a command's own text wins over that.
    QObject::connect(frame.Action(command::kProgramAtmel), &QAction::triggered, &frame,
        [this] { frame.SetStatusText(QStringLiteral("Export timeout: cannot find device!")); });
    QMenu* menu = OpenMenu(0);
    Hover(menu, frame.Action(command::kProgramAtmel));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(frame.Action(command::kProgramAtmel)).center());
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.StatusText(), "Export timeout: cannot find device!");

    // Opens and closes the Edit menu without choosing anything, which is enough to replace the
    // command's text.
    CloseMenu(OpenMenu(1));
    EXPECT_EQ(frame.StatusText(), "Ready");
}

TEST_F(MainFrameTest, HoveringTheMenuBarKeepsTheText)
{
    frame.SetStatusText(QStringLiteral("Sending Completed"));
    QMenuBar* bar = frame.menuBar();
    // Passes over a title without opening its menu. Highlighting alone must neither clear the text
    // nor set it to Ready.
    QTest::mouseMove(bar, bar->actionGeometry(bar->actions().value(1)).center());
    QTest::mouseMove(frame.GetActiveView(), QPoint(100, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.StatusText(), "Sending Completed");
}

TEST_F(MainFrameTest, ProgramAtmelHintsToClickPointsFirstOrSaysHowLongTheDrawingTakes)
{
    QAction* program = frame.Action(command::kProgramAtmel);
    // Reads the hint while the menu is open, when the user would see it, and closes the menu so
    // that the next call opens it again on the changed picture.
    const auto hintWithMenuOpen = [&] {
        QMenu* menu = OpenMenu(0);
        EXPECT_TRUE(menu->toolTipsVisible());
        const QString hint = program->toolTip();
        CloseMenu(menu);
        return hint;
    };
    EXPECT_EQ(hintWithMenuOpen(), "Click points first") << "an empty picture";
    document.points->Push({10, 10});
    EXPECT_EQ(hintWithMenuOpen(), "Click points first") << "one point is no step";
    EXPECT_TRUE(program->isEnabled()) << "an empty picture still gets its answer";
    // 125 units and back at 400 pulses a second; at 40 a second, 125 units alone.
    document.points->Push({135, 10});
    // 250 units at 400 a second take 0.625 s, shown as 1.
    EXPECT_EQ(hintWithMenuOpen(), "about 1 s to draw");
    frame.SetDeviceMotion({40, false});
    // The same picture at the lower speed: 125 units at 40 a second take 3.125 s, shown as 3. The
    // return to the start is not counted here.
    EXPECT_EQ(hintWithMenuOpen(), "about 3 s to draw");
}

TEST_F(MainFrameTest, GivesTheActiveDocumentAndView)
{
    ASSERT_NE(frame.GetActiveView(), nullptr);
    // The active view has to be the very widget that fills the window, not a second one.
    EXPECT_EQ(frame.centralWidget(), frame.GetActiveView());
    EXPECT_EQ(frame.GetActiveDocument(), &document);
}

TEST_F(MainFrameTest, CaptionNamesThePicture)
{
    frame.SetDocumentTitle(QStringLiteral("Untitled"));
    EXPECT_EQ(frame.windowTitle(), "Untitled - Orvindel Control Program");
}

TEST_F(MainFrameTest, CloseQueryCanKeepTheWindowOpen)
{
    bool allow = false;
    // Captures `allow` by reference, so changing the variable below changes the answer without
    // setting a new query.
    frame.SetCloseQuery([&allow] { return allow; });
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    allow = true;
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
}

}  // namespace
