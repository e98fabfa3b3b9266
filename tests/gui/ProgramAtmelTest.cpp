/*
 * Drives the window's program command from the first click to the end of the transfer. The
 * transfer tests start an application on a chosen port, click a picture into its view and trigger
 * the menu action. The outcome is then read from the device simulator, the status bar's texts and
 * the scripted prompts, which keep the questions and notices. The prompts belong to the fixture,
 * so they outlive the application that is given their address.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QAction>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "CommandLine.h"
#include "Commands.h"
#include "DeviceSimulator.h"
#include "FastDevice.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "QtPrinters.h"
#include "ScriptedPrompts.h"

namespace {

using namespace std::chrono_literals;

class ProgramAtmel : public testing::Test {
protected:
    void SetUp() override
    {
        // Stored settings outlast a test, so they are emptied before each one; a value left behind
        // could otherwise change how the next application starts.
        QSettings(QStringLiteral("Orvindel"), QStringLiteral("Orvindel")).clear();
    }

    std::unique_ptr<COrvindelApp> Start(const std::string& port)
    {
        CommandLine line;
        line.port = port;
        auto app = std::make_unique<COrvindelApp>(&prompts);
        EXPECT_TRUE(app->InitInstance(line));
        // Runs the events posted during the start, so that a test's first click meets a window
        // that has caught up.
        QCoreApplication::processEvents();
        return app;
    }

    static void Click(COrvindelApp& app, Point p)
    {
        QTest::mouseClick(app.MainFrame()->GetActiveView(), Qt::LeftButton, {}, QPoint(p.x, p.y));
    }

    // Runs the command from its menu item until the transfer has ended,
    // keeping every text the message pane showed.
    static QStringList Program(COrvindelApp& app)
    {
        // Both spies are connected before the trigger, because signals sent while trigger() runs
        // would be lost to a later spy.
        QSignalSpy shown(app.MainFrame()->statusBar(), &QStatusBar::messageChanged);
        QSignalSpy finished(app.MainFrame(), &CMainFrame::transferFinished);
        app.MainFrame()->Action(command::kProgramAtmel)->trigger();
        // A transfer that fails at once may already have finished inside trigger(). wait() notices
        // later signals only, so the count is looked at first.
        EXPECT_TRUE(finished.count() > 0 || finished.wait(20000)) << "the transfer never ended";
        QStringList texts;
        for (const QList<QVariant>& signal : shown)
            texts.append(signal.at(0).toString());
        return texts;
    }

    ScriptedPrompts prompts;
};

TEST_F(ProgramAtmel, DrawnPictureComesOutOfTheDeviceAsTheSamePolyline)
{
    // The first two clicks lie 360 apart in x, wider than one step of 125, so the picture gains
    // points between them. That is why the device is compared with the document's points and the
    // clicks are merely looked up among them.
    const std::vector<Point> clicks{{40, 300}, {400, 60}, {30, 30}, {35, 400}};
    DeviceSimulator::Options options = FastDevice();
    options.start = clicks.front();
    DeviceSimulator device(options);
    device.Start();
    const auto app = Start(device.SlavePath());
    for (const Point p : clicks)
        Click(*app, p);

    const QStringList texts = Program(*app);
    EXPECT_EQ(texts, (QStringList{"Attempting Handshake", "Sending the picture", "Sending Completed"}));
    EXPECT_EQ(app->MainFrame()->StatusText(), "Sending Completed");
    EXPECT_TRUE(prompts.notices.empty());
    // findChild also finds hidden children, so the bar has to be gone, not just out of sight.
    EXPECT_EQ(app->MainFrame()->statusBar()->findChild<QProgressBar*>(), nullptr) << "progress left on show";

    // The end seen by the window does not prove that the simulator has recorded the transfer, so
    // Drawn() is read after this wait.
    ASSERT_TRUE(device.WaitForTransfers(1, 5s));
    std::vector<Point> picture;
    Points& points = *app->Document()->points;
    points.Rewind();
    for (int i = 0; i < points.Count(); ++i)
        picture.push_back(points.Next());
    EXPECT_EQ(device.Drawn(), picture);
    for (const Point p : clicks)
        EXPECT_NE(std::find(picture.begin(), picture.end(), p), picture.end());
}

TEST_F(ProgramAtmel, MissingDeviceShowsOnePlainNoticeAndKeepsTheStatus)
{
    QTemporaryDir folder;
    // A name inside a fresh temporary folder cannot belong to an existing device.
    const auto app = Start(folder.filePath(QStringLiteral("no-port")).toStdString());
    Click(*app, {10, 10});
    Click(*app, {20, 20});
    const QString before = app->MainFrame()->StatusText();

    EXPECT_TRUE(Program(*app).isEmpty());
    ASSERT_EQ(prompts.notices.size(), 1u);
    EXPECT_EQ(prompts.notices[0].text, "Could not get Port Handle");
    EXPECT_TRUE(Mentions(prompts.notices[0].detail, QStringLiteral("no-port")));
    EXPECT_TRUE(Mentions(prompts.notices[0].detail, QStringLiteral("named with --port")))
        << "the advice is for the --port that named it";
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(app->MainFrame()->StatusText(), before);
}

// The console stands in by its name: a path that is never there, so that no
// answer can reach the machine's real console.
TEST_F(ProgramAtmel, SystemConsoleIsOpenedOnlyOnceTheUserSaysSo)
{
    const std::string console = "/nonexistent/dev/ttyS0";
    const auto app = Start(console);
    // The list gives the bare name ttyS0 while the port is a full path; the question must still
    // arise, and it must show the full path.
    app->MainFrame()->SetConsoleList([] { return std::vector<std::string>{"ttyS0"}; });
    Click(*app, {10, 10});
    Click(*app, {20, 20});

    prompts.consoleAnswers = {false};
    QSignalSpy finished(app->MainFrame(), &CMainFrame::transferFinished);
    // Triggered directly and not through Program(), so that the state right after a No can be
    // checked without waiting for a transfer to end.
    app->MainFrame()->Action(command::kProgramAtmel)->trigger();
    ASSERT_EQ(prompts.askedToOpenConsole, std::vector<std::string>{console});
    EXPECT_FALSE(app->MainFrame()->TransferRunning()) << "opened after a No";
    EXPECT_TRUE(prompts.notices.empty());

    prompts.consoleAnswers = {true};
    Program(*app);
    // One question from each attempt: the first answer is not remembered for the second.
    EXPECT_EQ(prompts.askedToOpenConsole.size(), 2u);
    ASSERT_EQ(prompts.notices.size(), 1u) << "the port was never tried";
    EXPECT_EQ(prompts.notices[0].text, "Could not get Port Handle");
}

struct PortCase {
    const char* given;
    const char* device;
};

TEST_F(ProgramAtmel, PortOptionNamesTheDevice)
{
    // A device path passes through unchanged. COM names count from 1 and ttyS names from 0, so
    // COM2 becomes /dev/ttyS1.
    for (const PortCase& c : {PortCase{"/dev/pts/9", "/dev/pts/9"}, PortCase{"COM2", "/dev/ttyS1"}}) {
        const auto app = Start(c.given);
        EXPECT_EQ(app->MainFrame()->PortDevice(), c.device) << c.given;
    }
}

}  // namespace
