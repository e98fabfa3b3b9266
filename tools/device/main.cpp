/*
 * Runs the simulated device as a command-line tool. Serve prints the device's path, starts it,
 * then alternates between polling for an ending signal and waiting briefly for transfers, printing
 * one summary for each. The loop ends on a signal or, after the first report, when the options, an
 * unplug or the program's departure allow it; a last pass after Stop picks up what finished
 * meanwhile.
 */
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <time.h>

#include "DeviceOptions.h"
#include "DeviceSimulator.h"
#include "RunTool.h"
#include "SlaveLink.h"
#include "SvgPicture.h"
#include "TransferSummary.h"

namespace {

constexpr const char* kName = "orvindel-device";

void WritePicture(const std::string& file, const std::vector<Point>& points)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << SvgPicture(points);
    // Closing flushes the buffer, so a write that fails this late still shows in the check below.
    out.close();
    if (!out)
        std::cerr << kName << ": cannot write " << file << ": " << std::strerror(errno) << std::endl;
}

void Report(const DeviceSimulator::Transfer& transfer, const DeviceCommand& command)
{
    std::cout << TransferSummary(transfer) << std::endl;
    if (!command.out.empty())
        WritePicture(command.out, transfer.points);
}

int Serve(const DeviceCommand& command, const sigset_t& endings)
{
    DeviceSimulator device(command.device);
    std::optional<SlaveLink> link;
    if (!command.link.empty())
        link.emplace(command.link, device.SlavePath());
    std::cout << kName << ": listening on " << device.SlavePath() << std::endl;
    device.Start();

    std::size_t reported = 0;
    const auto reportNew = [&] {
        // Comparing the count first avoids copying every finished transfer on each turn of the
        // loop.
        if (device.TransfersFinished() == reported)
            return;
        const std::vector<DeviceSimulator::Transfer> finished = device.Finished();
        for (; reported < finished.size(); ++reported)
            Report(finished[reported], command);
    };
    for (;;) {
        const timespec pending{0, 0};
        // The zero timeout makes this a poll; the wait below then bounds how long a signal goes
        // unnoticed to about 50 ms.
        if (sigtimedwait(&endings, nullptr, &pending) > 0)
            break;
        // A summary goes out as the transfer ends: scripts time the device by it.
        device.WaitForTransfers(reported + 1, std::chrono::milliseconds(50));
        reportNew();
        // Before the first report only a signal ends the loop, even if the line has already
        // closed.
        if (reported == 0)
            continue;
        const bool programGone = device.LineClosed() && !device.TransferInProgress();
        if (command.once || device.Unplugged() || (programGone && !command.stay))
            break;
    }
    // Stop finishes a transfer in progress, so the reporting after it must come second.
    device.Stop();
    reportNew();
    if (reported == 0)
        std::cout << TransferSummary(device.Latest()) << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedDeviceCommand parsed = ParseDeviceOptions(std::vector<std::string>(argv + 1, argv + argc));
    return RunTool(kName, parsed.error, parsed.command.help, DeviceUsage,
                   [&](const sigset_t& endings) { return Serve(parsed.command, endings); });
}
