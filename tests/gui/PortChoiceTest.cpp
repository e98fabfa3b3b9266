/*
 * Covers choosing the serial port, from the dialog alone up to a whole application that sends a
 * picture to a simulated device. The dialog tests pass port lists, notes and motion settings in
 * directly and read the widgets back. The application tests build a small sysfs and /dev tree
 * whose adapter leads to the simulator's pty, then trigger the menu action with scripted answers.
 * Settings stored by one application object are read by the next, which is how a restart is
 * played. The port variable in the environment is controlled in these tests because it overrides
 * the stored choice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "CommandLine.h"
#include "Commands.h"
#include "DeviceLine.h"
#include "DeviceSimulator.h"
#include "FastDevice.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "OrvindelDoc.h"
#include "PortChoice.h"
#include "PortDialog.h"
#include "PortList.h"
#include "ScriptedPrompts.h"
#include "SerialPort.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// One port without a by-id name and one with it, since the dialog shows and returns them
// differently.
const std::vector<PortInfo> kPorts{
    {"/dev/ttyS0", "serial", ""},
    {"/dev/ttyUSB0", "FT232R USB UART (FTDI)", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10-if00-port0"},
};

TEST(PortDialog, ListsEachDeviceWithItsDescriptionAndByIdName)
{
    CPortDialog dialog(kPorts, QStringLiteral("/dev/ttyS0"), QString());
    QListWidget* list = dialog.DeviceList();
    ASSERT_EQ(list->count(), 2);
    // Without a by-id name the entry stays on one line; with it, the name follows on a second
    // line.
    EXPECT_EQ(list->item(0)->text(), "/dev/ttyS0  serial");
    EXPECT_EQ(list->item(1)->text(),
        "/dev/ttyUSB0  FT232R USB UART (FTDI)\n/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10-if00-port0");
    EXPECT_EQ(list->currentRow(), 0) << "the port in use is marked";
    // An empty note creates no label at all.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("note")), nullptr);
}

TEST(PortDialog, PickingAnAdapterKeepsItsByIdNameAndAnyPathCanBeTyped)
{
    CPortDialog dialog(kPorts, QString(), QString());
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
    dialog.DeviceList()->setCurrentRow(1);
    // The by-id name is preferred over /dev/ttyUSB0 because the kernel may number an adapter
    // differently after it is plugged in again. A port without such a name gives its device path.
    EXPECT_EQ(dialog.Choice(), "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10-if00-port0");
    dialog.DeviceList()->setCurrentRow(0);
    EXPECT_EQ(dialog.Choice(), "/dev/ttyS0");
    EXPECT_TRUE(ok->isEnabled());

    dialog.DeviceField()->clear();
    // The typed path replaces the one from the list, and the blanks around it are trimmed.
    QTest::keyClicks(dialog.DeviceField(), QStringLiteral(" /dev/rfcomm0 "));
    EXPECT_EQ(dialog.Choice(), "/dev/rfcomm0");
}

TEST(PortDialog, OpensWithThePathInUseEvenWhenItIsNotListed)
{
    CPortDialog dialog(kPorts, QStringLiteral("/dev/pts/4"), QString());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Checked only once the window is up and its events are handled, since a list view can make
    // its first row current when it gets the focus. That would replace the path in the field with
    // a listed one.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.DeviceField()->text(), "/dev/pts/4");
    EXPECT_EQ(dialog.DeviceList()->currentItem(), nullptr);
}

TEST(PortDialog, SaysWhenNoDeviceIsPresentAndWhyAChoiceWaits)
{
    CPortDialog dialog({}, QStringLiteral("/dev/pts/4"), QStringLiteral("This run uses /dev/pts/4."));
    ASSERT_EQ(dialog.DeviceList()->count(), 1);
    // The message is itself a list item, so the count is 1, not 0. It must not be selectable, or
    // it could be taken as a port.
    EXPECT_EQ(dialog.DeviceList()->item(0)->text(), "No serial devices found.");
    EXPECT_FALSE(dialog.DeviceList()->item(0)->flags() & Qt::ItemIsSelectable);
    QLabel* note = dialog.findChild<QLabel*>(QStringLiteral("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "This run uses /dev/pts/4.");
}

// Sets or takes away an environment variable for one test.
class EnvironmentValue {
public:
    // The old value is saved before the body changes the variable. wasSet is kept apart because
    // qgetenv gives an empty result both for an unset variable and for an empty one. Only the
    // pointer to the name is stored, so the name must outlive this object; the tests pass
    // literals.
    EnvironmentValue(const char* variable, const char* value)
        : name(variable), saved(qgetenv(variable)), wasSet(qEnvironmentVariableIsSet(variable))
    {
        if (value != nullptr)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentValue()
    {
        if (wasSet)
            qputenv(name, saved);
        else
            qunsetenv(name);
    }

private:
    const char* name;
    QByteArray saved;
    bool wasSet;
};

// A USB adapter in a miniature sysfs and /dev, whose device is the simulator's pty.
class ChosenPort : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The stored port and motion would otherwise carry over from an earlier test.
        QSettings(QStringLiteral("Orvindel"), QStringLiteral("Orvindel")).clear();
        device = std::make_unique<DeviceSimulator>(FastDevice());
        device->Start();

        root = folder.path().toStdString();
        // The adapter's directory holds product and manufacturer, two levels above the tty
        // directory that the class entry links to. The listing has to climb from that link to find
        // them, and joins them as "FT232R USB UART (FTDI)" without the line ends.
        const fs::path usb = root / "sys/devices/usb1/1-1";
        fs::create_directories(usb / "1-1:1.0/ttyUSB0");
        std::ofstream(usb / "product") << "FT232R USB UART\n";
        std::ofstream(usb / "manufacturer") << "FTDI\n";
        fs::create_directories(root / "sys/class/tty/ttyUSB0");
        fs::create_directory_symlink(usb / "1-1:1.0/ttyUSB0", root / "sys/class/tty/ttyUSB0/device");
        fs::create_directories(root / "dev/serial/by-id");
        // The links form a chain: the by-id name leads to dev/ttyUSB0, and that to the simulator's
        // pty. Opening either name therefore reaches the simulator.
        fs::create_symlink(device->SlavePath(), root / "dev/ttyUSB0");
        byId = root / "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10-if00-port0";
        fs::create_symlink("../../ttyUSB0", byId);
    }

    // Starts an application that sees only the miniature tree. The listing is set before
    // InitInstance so that the machine's real ports are not used. It captures the fixture, so the
    // application must be gone before the fixture is; the tests hold it in a local variable.
    std::unique_ptr<COrvindelApp> Start(const std::string& port = {})
    {
        CommandLine line;
        line.port = port;
        auto app = std::make_unique<COrvindelApp>(&prompts);
        app->SetPortListing([this] { return ListPorts(root / "sys/class/tty", root / "dev"); });
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(app->InitInstance(line));
        return app;
    }

    QTemporaryDir folder;
    fs::path root;
    fs::path byId;
    std::unique_ptr<DeviceSimulator> device;
    ScriptedPrompts prompts;
};

TEST_F(ChosenPort, ListedAdapterIsUsedByTheNextTransferAndRememberedAcrossARestart)
{
    // Declared ahead of the applications, so the variable stays unset until both are destroyed.
    const EnvironmentValue noPort("ORVINDEL_PORT", nullptr);
    {
        const auto app = Start();
        // The scripted answer is what the dialog would return; an empty string, used further down,
        // means it was cancelled.
        prompts.portAnswers = {byId.string()};
        app->MainFrame()->Action(command::kSerialPort)->trigger();
        ASSERT_EQ(prompts.askedForPort.size(), 1u);
        const auto& asked = prompts.askedForPort[0];
        ASSERT_EQ(asked.ports.size(), 1u);
        EXPECT_EQ(asked.ports[0].device, (root / "dev/ttyUSB0").string());
        EXPECT_EQ(asked.ports[0].description, "FT232R USB UART (FTDI)");
        EXPECT_EQ(asked.ports[0].byId, byId.string());
        EXPECT_TRUE(asked.note.empty());
        EXPECT_EQ(app->MainFrame()->PortDevice(), byId.string());
        EXPECT_EQ(app->MainFrame()->PortPane()->text(), QString::fromStdString(byId.string()));

        app->Document()->points->Push({0, 0});
        app->Document()->points->Push({50, 60});
        // The spy has to be listening before the transfer starts, and its wait runs the event loop
        // for up to 10 seconds while the transfer goes on.
        QSignalSpy finished(app->MainFrame(), &CMainFrame::transferFinished);
        app->MainFrame()->Action(command::kProgramAtmel)->trigger();
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(app->MainFrame()->StatusText(), "Sending Completed");
        // The simulator keeps its own record of the transfer, so the test waits for that too
        // before reading it. Two points make one step.
        ASSERT_TRUE(device->WaitForTransfers(1, 5s));
        EXPECT_EQ(device->Finished()[0].steps.size(), 1u);
    }
    // The first application ended with the block above, so this one can know the port only from
    // the settings. The prompts are shared by both, which is why the second question has index 1.
    const auto again = Start();
    EXPECT_EQ(again->MainFrame()->PortDevice(), byId.string());
    prompts.portAnswers = {std::string()};
    again->MainFrame()->Action(command::kSerialPort)->trigger();
    ASSERT_EQ(prompts.askedForPort.size(), 2u);
    EXPECT_EQ(prompts.askedForPort[1].current, byId.string());
    EXPECT_EQ(again->MainFrame()->PortDevice(), byId.string()) << "a cancelled dialog changes nothing";
}

TEST_F(ChosenPort, DeviceSettingsAreKeptAcrossARestartAndACancelKeepsThem)
{
    const EnvironmentValue noPort("ORVINDEL_PORT", nullptr);
    {
        const auto app = Start();
        EXPECT_EQ(app->MainFrame()->GetDeviceMotion().penSpeed, DeviceMotion::kDefaultPenSpeed);
        prompts.portAnswers = {byId.string()};
        // Both values differ from the defaults, so finding them after the restart shows they were
        // stored and not just filled in again.
        prompts.motionAnswers = {DeviceMotion{1600, false}};
        app->MainFrame()->Action(command::kSerialPort)->trigger();
        ASSERT_EQ(prompts.askedForPort.size(), 1u);
        EXPECT_EQ(prompts.askedForPort[0].motion.penSpeed, DeviceMotion::kDefaultPenSpeed);
        EXPECT_TRUE(prompts.askedForPort[0].motion.returnToStart);
        EXPECT_EQ(app->MainFrame()->GetDeviceMotion().penSpeed, 1600) << "the next estimate uses it";
    }
    const auto again = Start();
    EXPECT_EQ(again->MainFrame()->GetDeviceMotion().penSpeed, 1600);
    EXPECT_FALSE(again->MainFrame()->GetDeviceMotion().returnToStart);
    prompts.portAnswers = {std::string()};
    // The cancelled dialog still hands back a changed motion. The speed must stay at 1600 and not
    // become 50.
    prompts.motionAnswers = {DeviceMotion{50, true}};
    again->MainFrame()->Action(command::kSerialPort)->trigger();
    ASSERT_EQ(prompts.askedForPort.size(), 2u);
    EXPECT_EQ(prompts.askedForPort[1].motion.penSpeed, 1600);
    EXPECT_EQ(again->MainFrame()->GetDeviceMotion().penSpeed, 1600) << "a cancelled dialog changes nothing";
}

TEST(PortDialogRefresh, ListsWhatIsPresentNowAndKeepsThePathTyped)
{
    std::vector<PortInfo> present{{"/dev/ttyS4", "serial"}};
    // The listing captures present by reference, so ports added later turn up at the next refresh.
    CPortDialog dialog({}, QStringLiteral("/dev/pts/4"), QString(), {}, nullptr, [&present] { return present; });
    ASSERT_NE(dialog.RefreshButton(), nullptr);
    EXPECT_EQ(dialog.DeviceList()->count(), 1);
    EXPECT_FALSE(dialog.DeviceList()->item(0)->flags() & Qt::ItemIsSelectable) << "the empty list's note";
    dialog.RefreshButton()->click();
    ASSERT_EQ(dialog.DeviceList()->count(), 1);
    // The count is 1 before and after this refresh, first for the message and then for a real
    // port, so only the text tells them apart.
    EXPECT_TRUE(dialog.DeviceList()->item(0)->text().startsWith("/dev/ttyS4"));
    present.push_back({"/dev/ttyUSB0", "FT232R USB UART", {}, false});
    dialog.RefreshButton()->click();
    EXPECT_EQ(dialog.DeviceList()->count(), 2) << "an adapter plugged in meanwhile";
    // Refreshing twice must not replace a path that is not in the list.
    EXPECT_EQ(dialog.Choice(), "/dev/pts/4");
    EXPECT_EQ(CPortDialog({}, QString(), QString()).RefreshButton(), nullptr) << "nothing to list again with";
}

struct TestCase {
    const char* name;
    std::optional<DeviceSimulator::Mode> device;  // none: a path with nothing there
    // Only the start of the expected message, because the text for a missing port goes on with its
    // path.
    const char* says;
};

void PrintTo(const TestCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortDialogTest : public testing::TestWithParam<TestCase> {};

// The test runs while the event loop goes on: the click returns at once with the button disabled,
// and the button coming back marks the end.
TEST_P(PortDialogTest, RunsTheHandshakeOnceSaysHowItWentAndLeavesThePortFree)
{
    const TestCase& c = GetParam();
    QTemporaryDir folder;
    std::unique_ptr<DeviceSimulator> device;
    // Nothing is created under this name, so it serves the case without a device; otherwise the
    // simulator's pty replaces it.
    std::string path = folder.filePath(QStringLiteral("no-port")).toStdString();
    if (c.device) {
        device = std::make_unique<DeviceSimulator>(FastDevice(*c.device, 1s));
        device->Start();
        path = device->SlavePath();
    }
    CPortDialog dialog({}, QString::fromStdString(path), QString());
    dialog.TestButton()->click();
    EXPECT_FALSE(dialog.TestButton()->isEnabled()) << "a second test while one runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.TestButton()->isEnabled(); }, 10000)) << "the test never ended";
    EXPECT_TRUE(dialog.TestResult()->text().startsWith(QString::fromUtf8(c.says)))
        << dialog.TestResult()->text().toStdString();
    if (device) {
        // Opening the port again shows that the dialog has let go of it. The extra parentheses
        // keep the preprocessor from splitting the braced arguments at their commas.
        EXPECT_NO_THROW((SerialPort{path, kDeviceLine, kDeviceReadTimeouts})) << "port left open";
        EXPECT_TRUE(device->Steps().empty()) << "a test sends no picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PortDialogTest,
    testing::Values(TestCase{"Answering", DeviceSimulator::Mode::Normal, "The device answered."},
        TestCase{"WrongAnswer", DeviceSimulator::Mode::Wrong, "Handshake failed!"},
        TestCase{"Missing", std::nullopt, "Could not get Port Handle\nDevice: "}),
    [](const testing::TestParamInfo<TestCase>& c) { return std::string(c.param.name); });

TEST(PortDialogTestOfTheConsole, WritesNothingThere)
{
    // A name that leads nowhere stands in for the console.
    CPortDialog dialog({}, QStringLiteral("/nonexistent/ttyS0"), QString());
    // The console is listed by its bare name while the dialog holds a full path, so the match
    // depends on the last part of the path.
    dialog.SetConsoleList([] { return std::vector<std::string>{"ttyS0"}; });
    dialog.TestButton()->click();
    // The answer is there right after the click, without waiting, because no handshake was
    // started. An attempt to open this path would have given the port handle message instead.
    EXPECT_TRUE(dialog.TestButton()->isEnabled());
    EXPECT_EQ(dialog.TestResult()->text(), "/nonexistent/ttyS0 is the system console: Test writes nothing there.");
}

TEST(PortDialogDevice, ShowsThePaceGivenAndGivesBackWhatIsSet)
{
    CPortDialog dialog({}, QStringLiteral("/dev/pts/4"), QString(), DeviceMotion{1600, false});
    EXPECT_EQ(dialog.PenSpeedField()->value(), 1600);
    EXPECT_FALSE(dialog.ReturnToStartBox()->isChecked());
    dialog.PenSpeedField()->setValue(100000);
    // 100000 comes back as the highest speed allowed, while 800 below lies within the range and
    // comes back unchanged.
    EXPECT_EQ(dialog.Motion().penSpeed, DeviceMotion::kHighestPenSpeed) << "beyond what the firmware can build";
    dialog.PenSpeedField()->setValue(800);
    dialog.ReturnToStartBox()->setChecked(true);
    EXPECT_EQ(dialog.Motion().penSpeed, 800);
    EXPECT_TRUE(dialog.Motion().returnToStart);
}

// byOption selects the command line, otherwise the environment variable is used; named is the word
// by which the note must identify that source.
struct OverrideCase {
    const char* name;
    bool byOption;
    const char* named;
};

void PrintTo(const OverrideCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortOverride : public ChosenPort, public testing::WithParamInterface<OverrideCase> {};

TEST_P(PortOverride, WinsForThisRunAndTheDialogSaysSo)
{
    const OverrideCase& c = GetParam();
    // Each case sets just one of the two sources, so the note can name only that one. The variable
    // must be in place before the application starts, and the string is needed only while the
    // constructor copies it into the environment.
    const EnvironmentValue environment("ORVINDEL_PORT", c.byOption ? nullptr : device->SlavePath().c_str());
    const auto app = Start(c.byOption ? device->SlavePath() : std::string());
    prompts.portAnswers = {byId.string()};
    app->MainFrame()->Action(command::kSerialPort)->trigger();
    ASSERT_EQ(prompts.askedForPort.size(), 1u);
    const QString note = QString::fromStdString(prompts.askedForPort[0].note);
    EXPECT_TRUE(note.contains(QString::fromStdString(device->SlavePath()))) << note.toStdString();
    EXPECT_TRUE(note.contains(QLatin1String(c.named))) << note.toStdString();
    // Both names lead to the same pty, but the comparison is by text: the override's path must
    // remain, not the by-id name just chosen.
    EXPECT_EQ(app->MainFrame()->PortDevice(), device->SlavePath());
    // Read from the settings themselves, since PortDevice goes on giving the override during this
    // run.
    EXPECT_EQ(QSettings().value(QStringLiteral("SerialPort/Device")).toString(), QString::fromStdString(byId.string()))
        << "the choice is kept for later";
}

INSTANTIATE_TEST_SUITE_P(Ways, PortOverride,
    testing::Values(OverrideCase{"Option", true, "--port"}, OverrideCase{"Environment", false, "ORVINDEL_PORT"}),
    [](const testing::TestParamInfo<OverrideCase>& c) { return std::string(c.param.name); });

}  // namespace
