/*
 * Clicks a picture into the real window with synthetic mouse events, triggers its send command and
 * checks what the firmware made of it in the simulator. The harness runs as a child process, and
 * the port path it prints reaches the application through CommandLine. The outcome is then read
 * from three sides: the window's status texts and prompts, the harness's summary line, and the
 * trace file, which is opened after the child has exited.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "ChildProcess.h"
#include "CommandLine.h"
#include "Commands.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "OrvindelView.h"
#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"

// The window's File > Program ATMEL, against the device's firmware in simavr.
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(WindowAgainstTheFirmware, ProgramAtmelDrawsTheClickedPicture)
{
    // Five points make four moves, hence the "4 step pairs" expected below; the last point repeats
    // the first, so the figure closes.
    const std::vector<Point> clicks{{60, 80}, {150, 90}, {120, 200}, {40, 160}, {60, 80}};
    const TemporaryFolder temporary("orvindel-avr-window");
    ASSERT_FALSE(temporary.Path().empty());
    const fs::path dir = temporary.Path();
    const fs::path trace = dir / "trace";

    // The simulated pen starts on the first click, 60,80, and the harness ends by itself after one
    // picture, so no signal is needed.
    ChildProcess harness({ORVINDEL_AVR_PROGRAM, "--mcu", "atmega328p", "--trace", trace.string(), "--start",
                          std::to_string(clicks[0].x) + "," + std::to_string(clicks[0].y), "--pictures", "1"});
    const auto port = harness.LineStarting("orvindel-avr: listening on ", 5000ms);
    ASSERT_TRUE(port);

    ScriptedPrompts prompts;
    CommandLine line;
    line.port = *port;
    COrvindelApp app(&prompts);
    ASSERT_TRUE(app.InitInstance(line));
    QCoreApplication::processEvents();
    for (const Point p : clicks)
        QTest::mouseClick(app.MainFrame()->GetActiveView(), Qt::LeftButton, {}, QPoint(p.x, p.y));

    // The spy has to be in place before the trigger: later messages replace "Attempting
    // Handshake", so the final status text could not show it.
    QSignalSpy shown(app.MainFrame()->statusBar(), &QStatusBar::messageChanged);
    app.MainFrame()->Action(command::kProgramAtmel)->trigger();
    // The transfer may run on a thread of its own: wait for its outcome.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainFrame()->StatusText() == "Sending Completed"; }, 30000))
        << app.MainFrame()->StatusText().toStdString();
    QStringList texts;
    for (const QList<QVariant>& signal : shown)
        texts.append(signal.at(0).toString());
    EXPECT_TRUE(texts.contains(QStringLiteral("Attempting Handshake"))) << texts.join(", ").toStdString();
    EXPECT_TRUE(prompts.notices.empty());
    EXPECT_TRUE(prompts.errors.empty());

    const auto summary = harness.LineStarting("orvindel-avr: picture 1: ", 30000ms);
    ASSERT_TRUE(summary);
    EXPECT_NE(summary->find("4 step pairs"), std::string::npos) << *summary;
    EXPECT_NE(summary->find(" 0 overruns"), std::string::npos) << *summary;
    EXPECT_EQ(harness.Exit(5000ms), 0);

    std::vector<Point> drawn;
    std::ifstream in(trace);
    Point p;
    int pen = 0;
    while (in >> p.x >> p.y >> pen) {
        EXPECT_EQ(pen, 1);
        drawn.push_back(p);
    }
    // The first click is where the pen already stood, so the trace holds the four points after it.
    EXPECT_EQ(drawn, std::vector<Point>(clicks.begin() + 1, clicks.end()));
    fs::remove_all(dir);
}

}  // namespace
