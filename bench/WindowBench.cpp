// The window during a transfer, measured from inside: how long its event loop
// went without turning, what share of a core it used, and how soon a click on
// Cancel freed the port.
//
//   window_bench stall PORT [FILE]   longest gap of a 1 ms timer during the transfer; with
//                                    WINDOW_BENCH_CANCEL_AFTER_MS, Cancel is clicked that late
//   window_bench cpu PORT [FILE]     CPU time over wall time during the transfer
//   window_bench cancel PORT [FILE]  Cancel clicked once the transfer is under way
//
// Prints one JSON object. The device on PORT is another process.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "CommandLine.h"
#include "Commands.h"
#include "MainFrm.h"
#include "Orvindel.h"
#include "Prompts.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Another open can take the device once the program's descriptor, which holds its lock, is closed.
bool PortFree(const std::string& device)
{
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

const char* OutcomeName(DeviceTransfer::Outcome outcome)
{
    switch (outcome) {
    case DeviceTransfer::Outcome::PortError: return "port error";
    case DeviceTransfer::Outcome::TimedOut: return "timed out";
    case DeviceTransfer::Outcome::Empty: return "empty";
    case DeviceTransfer::Outcome::Refused: return "refused";
    case DeviceTransfer::Outcome::Sent: return "sent";
    case DeviceTransfer::Outcome::Failed: return "failed";
    case DeviceTransfer::Outcome::Cancelled: return "cancelled";
    }
    return "?";
}

// Nothing to ask in a benchmark: every question gets the answer that goes on.
class QuietPrompts : public Prompts {
public:
    SaveChoice AskToSave(const std::string&) override { return SaveChoice::Discard; }
    std::optional<std::filesystem::path> AskOpenPath() override { return std::nullopt; }
    std::optional<std::filesystem::path> AskSavePath(const std::filesystem::path&) override { return std::nullopt; }
    void ShowError(const std::string& text, const std::string&) override { Note(text); }
    void ShowWarning(const std::string& text, const std::string&) override { Note(text); }
    void ShowNotice(const std::string& text, const std::string&) override { Note(text); }
    bool AskToCancelTransfer() override { return true; }
    bool AskToOpenConsole(const std::string&) override { return false; }
    std::string AskPort(const std::vector<PortInfo>&, const std::string&, const std::string&, DeviceMotion&) override
    {
        return {};
    }

private:
    static void Note(const std::string& text) { std::cerr << "window_bench: " << text << '\n'; }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: window_bench stall|cpu|cancel PORT [FILE]\n";
        return 2;
    }
    const std::string mode = argv[1];
    CommandLine line;
    line.port = argv[2];
    if (argc > 3)
        line.file = argv[3];

    QuietPrompts prompts;
    COrvindelApp app(&prompts);
    if (!app.InitInstance(line)) {
        std::cerr << "window_bench: " << app.StartupError().toStdString() << '\n';
        return 1;
    }
    CMainFrame& frame = *app.MainFrame();

    // The probe: a timer that should fire every millisecond.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    Clock::time_point lastTick;
    Clock::duration longest{};
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });

    Clock::time_point started;
    double cpuAtStart = 0;
    Clock::time_point cancelled;
    double portFreeMs = -1;
    QObject::connect(&frame, &CMainFrame::transferFinished, [&](DeviceTransfer::Outcome outcome) {
        const Clock::time_point ended = Clock::now();
        const double wall = std::chrono::duration<double>(ended - started).count();
        std::printf("{\"mode\": \"%s\", \"outcome\": \"%s\", \"seconds\": %.3f", mode.c_str(), OutcomeName(outcome), wall);
        if (mode == "stall")
            std::printf(", \"longest_stall_ms\": %.2f", Milliseconds(longest) - 1.0);
        if (mode == "cpu")
            std::printf(", \"cpu_share\": %.4f", (CpuSeconds() - cpuAtStart) / wall);
        if (mode == "cancel")
            std::printf(", \"port_free_ms\": %.2f, \"cancelled_shown_ms\": %.2f", portFreeMs,
                Milliseconds(ended - cancelled));
        std::printf("}\n");
        std::fflush(stdout);
        QApplication::quit();
    });

    // Cancels once the handshake has gone on for a while, or the stream has begun.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool streaming = frame.statusBar()->findChild<QProgressBar*>() != nullptr;
        if (!streaming && Clock::now() - started < std::chrono::milliseconds(1000))
            return;
        watch.stop();
        auto* button = frame.statusBar()->findChild<QToolButton*>(QStringLiteral("transferCancel"));
        cancelled = Clock::now();
        button->click();
        while (!PortFree(line.port) && Clock::now() - cancelled < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        portFreeMs = Milliseconds(Clock::now() - cancelled);
    });

    // Starts once the window is up and idle.
    QTimer::singleShot(300, [&] {
        started = Clock::now();
        cpuAtStart = CpuSeconds();
        if (mode == "stall") {
            lastTick = started;
            probe.start(1);
            bool given = false;
            const int after = qEnvironmentVariableIntValue("WINDOW_BENCH_CANCEL_AFTER_MS", &given);
            if (given)
                QTimer::singleShot(after, &frame, &CMainFrame::CancelTransfer);
        } else if (mode == "cancel") {
            watch.start(5);
        }
        frame.Action(command::kProgramAtmel)->trigger();
    });
    return application.exec();
}
