#include "DeviceTransfer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#endif

#include "DeviceLine.h"
#include "DeviceProtocol.h"
#include "PortException.h"
#include "SerialPort.h"
#include "StreamProgress.h"
#include "TransferReport.h"

namespace {

using Clock = std::chrono::steady_clock;

#ifndef _WIN32
std::string NameOfUser(uid_t id)
{
    const passwd* user = getpwuid(id);
    return user != nullptr ? user->pw_name : std::to_string(id);
}

std::string NameOfGroup(gid_t id)
{
    const group* found = getgrgid(id);
    return found != nullptr ? found->gr_name : std::to_string(id);
}

// Who may open the device: a group to join only where that group may read
// and write it, and never root's; otherwise what its permissions say.
std::string PermissionAdvice(const std::string& device)
{
    struct stat info {};
    if (stat(device.c_str(), &info) != 0)
        return {};
    const std::string owner = NameOfUser(info.st_uid);
    const std::string group = NameOfGroup(info.st_gid);
    const bool groupMay = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (groupMay && info.st_gid != 0)
        return "\n" + message::Fill(message::kJoinGroup, group);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    const bool ownerMay = (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
    return "\n" + message::Fill(ownerMay ? message::kOwnerOnly : message::kRootOnly, {owner, group, mode});
}
#else
std::string PermissionAdvice(const std::string&)
{
    return {};
}
#endif

}  // namespace

DeviceTransfer::DeviceTransfer(std::string name, TransferReport& sink, Limits bounds)
    : device(std::move(name)), report(sink), limits(bounds)
{
}

std::string DeviceTransfer::Detail(const std::string& path, const PortException& error, Reader reader,
                                   const std::string& missingAdvice)
{
    const SystemError& systemError = error.systemError;
    std::string detail = message::Fill(message::kDeviceDetail, path);
    if (!systemError)
        return detail;
    detail += "\n" + systemError.Text() + ".";
    switch (systemError.Classify()) {
    case SystemError::Kind::NoPermission:
        detail += PermissionAdvice(path);
        break;
    case SystemError::Kind::NoDevice:
        if (!missingAdvice.empty())
            detail += "\n" + missingAdvice;
        else
            detail += reader == Reader::Window
                ? "\n" + std::string(message::kChoosePort)
                : "\n" + std::string(message::kNameAnotherPort) + message::kListPortsHint;
        break;
    case SystemError::Kind::InUse:
        detail += "\n"
            + (error.holder.empty() ? std::string(message::kInUse) : message::Fill(message::kInUseBy, error.holder));
        break;
    case SystemError::Kind::Other:
        break;
    }
    return detail;
}

std::string DeviceTransfer::WaitingText(std::size_t sentBytes, std::size_t totalBytes)
{
    return message::Fill(message::kWaitingCount, {kWaitingText, std::to_string(sentBytes), std::to_string(totalBytes)});
}

void DeviceTransfer::Cancel()
{
    cancelled = true;
    news.Give();
}

bool DeviceTransfer::Open(std::optional<SerialPort>& port)
{
    try {
        port.emplace(device, kDeviceLine, kDeviceReadTimeouts);
        return true;
    } catch (const PortException& e) {
        report.ShowError(e.message, Detail(device, e, reader, missingAdvice));
        return false;
    }
}

DeviceTransfer::Outcome DeviceTransfer::Run(const std::function<DeviceStream()>& encode)
{
    if (cancelled) {
        report.ShowStatus(kCancelledText);
        return Outcome::Cancelled;
    }
    std::optional<SerialPort> port;
    if (!Open(port))
        return Outcome::PortError;

    // The reader stores into the first byte while this thread polls it.
    Reply reply{};
    if (const std::optional<Outcome> ended = Handshake(*port, reply))
        return *ended;
    // A device cannot have more of the line than its time since the answer carries.
    const Answer answer{Clock::now(), port->BytesSent()};

    DeviceStream stream;
    try {
        stream = encode();
    } catch (const std::length_error& e) {
        port->Close();
        report.ShowFailure(e.what(), "");
        return Outcome::Failed;
    }
    if (stream.steps == 0) {
        report.ShowStatus(kEmptyText);
        return Outcome::Empty;
    }
    if (reply[0].load() != kHandshakeValue) {
        report.ShowStatus(kRefusedText);
        return Outcome::Refused;
    }
    const StreamEnd end = Stream(*port, stream, answer);
    if (end == StreamEnd::Cancelled)
        return Cancelled(*port);
    return Finish(*port, end == StreamEnd::GaveUp);
}

DeviceTransfer::Outcome DeviceTransfer::Test()
{
    std::optional<SerialPort> port;
    if (!Open(port))
        return Outcome::PortError;
    Reply reply{};
    if (const std::optional<Outcome> ended = Handshake(*port, reply))
        return *ended;
    port->Discard();
    port->Close();
    if (reply[0].load() == kHandshakeValue)
        return Outcome::Sent;
    report.ShowStatus(kRefusedText);
    return Outcome::Refused;
}

std::optional<DeviceTransfer::Outcome> DeviceTransfer::Handshake(SerialPort& port, Reply& reply)
{
    report.ShowStatus(kAttemptText);
    // The writer sends the handshake value again and again by itself, so that
    // only the answer, a worker's failure, a cancel or the limit wakes this
    // thread. A writer held up by flow control sends the next one only once
    // the device took this one.
    port.Repeat(&kHandshakeValue, 1, limits.handshakeInterval);
    port.WakeOnNews(news);
    port.Read(reply.data(), 1);
    const Clock::time_point limit = Clock::now() + limits.handshake;
    while (reply[0].load() == 0) {
        if (cancelled)
            return Cancelled(port);
        if (const PortException error = port.WorkerError()) {
            port.Close();
            return Lost(error);
        }
        const Clock::time_point now = Clock::now();
        if (now > limit) {
            port.Close();
            // A line lost just now is the cause, not a device that never answered.
            if (const PortException error = port.WorkerError())
                return Lost(error);
            report.ShowStatus(kTimeoutText);
            return Outcome::TimedOut;
        }
        news.WaitUntil(limit);
    }
    return std::nullopt;
}

DeviceTransfer::StreamEnd DeviceTransfer::Stream(SerialPort& port, const DeviceStream& stream, const Answer& answer)
{
    // The step bytes are counted, never found by a zero byte: a part of -125 is 0.
    const std::size_t total = stream.StepBytes();
    report.ShowProgress(0, total);
    // The writer may still be held up with a handshake byte: the hand-off
    // waits for it as long as the device keeps the line.
    bool handedOver = false;
    bool waiting = false;
    StreamProgress progress(Clock::now(), port.UnseenOutput());
    for (;;) {
        if (cancelled)
            return StreamEnd::Cancelled;
        if (!handedOver) {
            handedOver = port.Write(stream.bytes.data(), static_cast<std::uint32_t>(total), limits.progressInterval);
        } else if (port.WaitSent(limits.progressInterval)) {
            // A pseudo-terminal, or a driver that holds more than it says,
            // takes the stream long before the device can have it; the line
            // stays ours until then, so that no next open resets the board.
            const std::uint64_t sentSince = std::max(port.BytesSent(), answer.sentBefore) - answer.sentBefore;
            const Clock::time_point due = answer.at + StreamProgress::LineTime(sentSince);
            const Clock::time_point now = Clock::now();
            if (now >= due)
                return StreamEnd::Sent;
            std::this_thread::sleep_for(std::min<Clock::duration>(due - now, limits.progressInterval));
        }
        if (cancelled)
            return StreamEnd::Cancelled;
        if (port.WorkerError())
            return StreamEnd::Sent;
        // A handshake byte that goes while the hand-off waits for it is none of the stream's.
        const std::uint64_t left = handedOver ? port.BytesSentOfLastWrite() : 0;
        const std::size_t taken = std::min<std::uint64_t>(progress.Update(left, Clock::now()), total);
        report.ShowProgress(taken, total);
        if ((progress.Quiet() >= limits.stall) != waiting) {
            waiting = !waiting;
            if (waiting)
                report.ShowWaiting(taken, total);
            else
                report.ShowStatus(kSendingText);
        }
        if (limits.giveUp && progress.Quiet() >= *limits.giveUp)
            return StreamEnd::GaveUp;
    }
}

DeviceTransfer::Outcome DeviceTransfer::Finish(SerialPort& port, bool gaveUp)
{
    if (gaveUp)
        port.Discard();
    port.Close();
    report.EndProgress();

    if (const PortException error = port.WorkerError())
        return Lost(error);
    if (gaveUp || port.OutputDiscarded()) {
        report.ShowFailure(kStalledText, Detail(device, {}, reader));
        return Outcome::Failed;
    }
    report.ShowStatus(kSentText);
    return Outcome::Sent;
}

DeviceTransfer::Outcome DeviceTransfer::Cancelled(SerialPort& port)
{
    // Nothing still to go may reach the device after a cancel.
    port.Discard();
    port.Close();
    report.EndProgress();
    report.ShowStatus(kCancelledText);
    return Outcome::Cancelled;
}

DeviceTransfer::Outcome DeviceTransfer::Lost(const PortException& error)
{
    // A worker's failure is the line gone: its own text and the system's
    // reason are the detail.
    std::string detail = Detail(device, {}, reader) + "\n" + error.message;
    if (error.systemError)
        detail += ": " + error.systemError.Text() + ".";
    report.ShowFailure(kLostText, detail);
    return Outcome::Failed;
}
