/*
 * Sends a picture's step bytes to the drawing device over a serial port. Run opens the port and
 * repeats the handshake byte until a reply arrives; only then does it encode the picture, check
 * the steps and the reply, and queue the bytes. From there it follows the port's count of sent
 * bytes until all are out, the port's worker fails, nothing moves for too long, or the user
 * cancels. `cancelled` may be set while Run is busy, so it is tested before opening, in both
 * waiting loops and just before the step bytes go.
 */
#include "DeviceTransfer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <grp.h>
#include <sys/stat.h>

#include "DeviceProtocol.h"
#include "PortException.h"
#include "SerialPort.h"
#include "TransferReport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Empty when the device cannot be examined or its group has no name. The name is copied because
// getgrgid returns storage that a later call may reuse.
std::string GroupOf(const std::string& device)
{
    struct stat info {};
    if (stat(device.c_str(), &info) != 0)
        return {};
    const group* owner = getgrgid(info.st_gid);
    return owner != nullptr ? owner->gr_name : std::string();
}

}  // namespace

DeviceTransfer::DeviceTransfer(std::string name, TransferReport& sink, Limits bounds)
    : device(std::move(name)), report(sink), limits(bounds)
{
}

// A system error of 0 gives the device line alone. EACCES on a device of group `uucp` adds `sudo
// adduser $USER uucp`; with no group found, dialout takes its place.
std::string DeviceTransfer::Detail(const std::string& path, int systemError)
{
    std::string detail = "Device: " + path;
    if (systemError == 0)
        return detail;
    detail += "\n";
    detail += std::strerror(systemError);
    detail += ".";
    if (systemError == EACCES || systemError == EPERM) {
        const std::string group = GroupOf(path);
        detail += "\nYour user must be a member of the group that owns the device";
        detail += group.empty() ? std::string(" (dialout on Debian)") : " (" + group + ")";
        detail += ": sudo adduser $USER " + (group.empty() ? std::string("dialout") : group)
            + ", then log in again.";
    } else if (systemError == ENOENT || systemError == ENXIO || systemError == ENODEV) {
        detail += "\nName another device with --port DEVICE or ORVINDEL_PORT; orvindel --list-ports lists them.";
    } else if (systemError == EWOULDBLOCK || systemError == EBUSY) {
        detail += "\nAnother program is using the device.";
    }
    return detail;
}

DeviceTransfer::Outcome DeviceTransfer::Run(const std::function<DeviceStream()>& encode)
{
    // The reader stores into the first byte while this thread polls it.
    std::array<std::atomic<std::uint8_t>, 2> reply{};

    if (cancelled) {
        report.ShowStatus(kCancelledText);
        return Outcome::Cancelled;
    }
    // An optional lets the port be opened inside the try and still live to the end of Run.
    // Declared after `reply`, it is destroyed before the buffer that its reader writes to.
    std::optional<SerialPort> port;
    try {
        port.emplace(device);
    } catch (const PortException& e) {
        report.ShowError(e.message, Detail(device, e.systemError));
        return Outcome::PortError;
    }

    // A transfer that went wrong after the port opened: the box, and the same
    // text in the status bar, so that it does not go on saying what was tried.
    const auto fail = [&](const std::string& message, const std::string& detail) {
        report.ShowStatus(message);
        report.ShowError(message, detail);
    };

    // Nothing still to go may reach the device after a cancel.
    const auto cancel = [&] {
        port->Discard();
        port->Close();
        report.EndProgress();
        report.ShowStatus(kCancelledText);
        return Outcome::Cancelled;
    };

    report.ShowStatus(kAttemptText);
    port->Write(&kHandshakeValue, 1);
    // Asked for once; the loop below only polls the byte, where 0 means no reply yet.
    port->Read(reply.data(), 1);
    const Clock::time_point start = Clock::now();
    while (reply[0].load() == 0) {
        if (cancelled)
            return cancel();
        port->Write(&kHandshakeValue, 1);
        report.Pump();
        if (Clock::now() - start > limits.handshake) {
            report.ShowStatus(kTimeoutText);
            port->Close();
            // A silent device gets the status text alone; the error box appears only if the port's
            // worker failed.
            if (const auto error = port->WorkerError())
                report.ShowError(error->message, Detail(device, error->systemError));
            return Outcome::TimedOut;
        }
        std::this_thread::sleep_for(limits.handshakeInterval);
    }

    DeviceStream stream;
    try {
        // Encoded only once the device has answered, so a silent device costs no encoding.
        stream = encode();
    } catch (const std::length_error& e) {
        port->Close();
        fail(e.what(), "");
        return Outcome::Failed;
    }
    if (stream.steps == 0) {
        report.ShowStatus(kEmptyText);
        return Outcome::Empty;
    }
    // Any byte but 0 ends the wait above, so a device that answered 7 is turned away here, before
    // a step byte is sent.
    if (reply[0].load() != kHandshakeValue) {
        report.ShowStatus(kRefusedText);
        return Outcome::Refused;
    }

    if (cancelled)
        return cancel();

    // The step bytes are counted, never found by a zero byte: a part of -125 is 0.
    const std::size_t total = stream.StepBytes();
    // Handshake bytes are in the port's count too. With 40 sent before, a count of 1040 means 1000
    // step bytes.
    const std::uint64_t before = port->BytesSent();
    bool stalled = !port->Write(stream.bytes.data(), static_cast<std::uint32_t>(total));
    report.ShowProgress(0, total);
    std::uint64_t lastSent = 0;
    Clock::time_point lastMove = Clock::now();
    while (!stalled && !port->WaitSent(limits.progressInterval)) {
        if (cancelled)
            return cancel();
        if (port->WorkerError())
            break;
        // The cap keeps the bar within its total: with 1000 to send, 1041 - 40 = 1001 is shown as
        // 1000.
        const std::uint64_t sent = std::min<std::uint64_t>(port->BytesSent() - before, total);
        report.ShowProgress(sent, total);
        report.Pump();
        // Any movement restarts the stall clock, so a slow transfer may take as long as it needs;
        // only a standstill longer than limits.stall ends it.
        if (sent != lastSent) {
            lastSent = sent;
            lastMove = Clock::now();
        } else if (Clock::now() - lastMove > limits.stall) {
            stalled = true;
        }
    }
    if (stalled)
        port->Discard();
    port->Close();
    report.EndProgress();

    // Asked before the stall, so that a known system error is reported in place of the general
    // stall text.
    if (const auto error = port->WorkerError()) {
        fail(error->message, Detail(device, error->systemError));
        return Outcome::Failed;
    }
    if (stalled || port->OutputDiscarded()) {
        fail(kStalledText, Detail(device, 0));
        return Outcome::Failed;
    }
    report.ShowStatus(kSentText);
    return Outcome::Sent;
}
