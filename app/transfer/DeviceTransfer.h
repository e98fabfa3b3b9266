#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "DeviceStream.h"
#include "Messages.h"
#include "Wakeup.h"

class PortException;
class SerialPort;
class TransferReport;

// One run of "Program ATMEL": open the port, handshake, send the picture,
// close the port, telling the user each step.
class DeviceTransfer {
public:
    enum class Outcome { PortError, TimedOut, Empty, Refused, Sent, Failed, Cancelled };

    struct Limits {
        // The device must answer within more than this.
        std::chrono::milliseconds handshake{5000};
        // One handshake byte per interval: the device answers the first it
        // sees, so sending faster would only keep a core busy. Each byte costs
        // a wake-up and a write; at 20 ms a silent 5 s handshake takes well
        // under a hundredth of a core, and the answer comes as soon.
        std::chrono::milliseconds handshakeInterval{20};
        // A stream that the device has taken nothing of for this long shows
        // that it waits for the device; a device may pace the line for as long
        // as it likes.
        std::chrono::milliseconds stall{3000};
        // Nothing taken for this long ends the transfer, kStalledText; without
        // it only Cancel does.
        std::optional<std::chrono::milliseconds> giveUp;
        std::chrono::milliseconds progressInterval{50};
    };

    static constexpr const char* kTimeoutText = message::kExportTimeout;
    static constexpr const char* kEmptyText = message::kFileEmpty;
    static constexpr const char* kRefusedText = message::kHandshakeFailed;
    static constexpr const char* kSentText = message::kSent;
    static constexpr const char* kAttemptText = message::kAttempt;
    static constexpr const char* kStalledText = message::kStalled;
    static constexpr const char* kCancelledText = message::kCancelled;
    static constexpr const char* kLostText = message::kLost;
    // Shown when the device takes data again after WaitingText.
    static constexpr const char* kSendingText = message::kSending;

    static constexpr const char* kWaitingText = message::kWaiting;
    // kWaitingText with the count: "... (1200 of 16000 bytes sent)".
    static std::string WaitingText(std::size_t sentBytes, std::size_t totalBytes);

    DeviceTransfer(std::string portDevice, TransferReport& sink, Limits bounds);
    DeviceTransfer(std::string portDevice, TransferReport& sink) : DeviceTransfer(std::move(portDevice), sink, Limits{}) {}

    // `encode` is asked for the stream once the device has answered.
    Outcome Run(const std::function<DeviceStream()>& encode);
    // The handshake alone, as Run has it, and the port closed again: Sent
    // when the device answered with the handshake value, Refused for another.
    Outcome Test();

    // Safe from any thread and from a signal handler: a Run under way ends as soon as it sees this, its
    // output discarded and the port closed as on any teardown, with the status
    // kCancelledText and Outcome::Cancelled; a Run not yet begun opens nothing.
    void Cancel();
    bool CancelRequested() const { return cancelled; }

    // Who reads the error boxes, for advice that they can follow.
    enum class Reader { Window, CommandLine };

    // The detail line of a port error box: the device, and the system's reason
    // behind `error` with a hint where `reader` can do something about it,
    // naming the program that holds the device where `error` knows it;
    // `missingAdvice`, what to change when the device is not there (empty: a
    // hint for `reader`).
    static std::string Detail(const std::string& device, const PortException& error, Reader reader,
                              const std::string& missingAdvice = {});
    void SetReader(Reader who) { reader = who; }
    // For a device that is not there: what to change where it was named.
    void SetMissingAdvice(std::string advice) { missingAdvice = std::move(advice); }

private:
    using Reply = std::array<std::atomic<std::uint8_t>, 2>;
    // When the device answered, and how many bytes had gone by then.
    struct Answer {
        std::chrono::steady_clock::time_point at;
        std::uint64_t sentBefore = 0;
    };
    enum class StreamEnd { Sent, GaveUp, Cancelled };

    // Opens the device's line into `port`; false, with the error shown, when it cannot.
    bool Open(std::optional<SerialPort>& port);
    // Until the device answers into `reply`: nothing then, else how it ended.
    std::optional<Outcome> Handshake(SerialPort& port, Reply& reply);
    // Hands the stream over and follows it until the line should have carried it.
    StreamEnd Stream(SerialPort& port, const DeviceStream& stream, const Answer& answer);
    // Closes the port and says how the stream went.
    Outcome Finish(SerialPort& port, bool gaveUp);
    Outcome Cancelled(SerialPort& port);
    Outcome Lost(const PortException& error);

    std::string device;
    TransferReport& report;
    Limits limits;
    Reader reader = Reader::Window;
    std::string missingAdvice;
    std::atomic<bool> cancelled{false};
    // Given by a cancel and by the port's workers, for the handshake's wait.
    Wakeup news;
};
