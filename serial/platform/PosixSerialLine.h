#pragma once

#include "PortLock.h"
#include "SerialLine.h"

// The serial line on a POSIX terminal device: termios for the settings,
// non-blocking transfers that wait in poll on the device and on a wake-up pipe,
// so that a write held up by flow control can be cancelled. The time-outs of a
// read are applied by Read itself, with poll, not by VMIN and VTIME.
class PosixSerialLine final : public SerialLine {
public:
    PosixSerialLine() = default;
    ~PosixSerialLine() override;
    PosixSerialLine(const PosixSerialLine&) = delete;
    PosixSerialLine& operator=(const PosixSerialLine&) = delete;

    SystemError Open(const std::string& device) override;
    std::string Holder() const override;
    SystemError SetTimeouts(const ReadTimeouts& timeouts) override;
    SystemError Configure(const LineSettings& settings) override;
    SystemError PrepareWrites() override;
    SystemError PrepareReads() override;
    LineResult Write(const std::uint8_t* data, std::size_t length) override;
    LineResult Read(std::uint8_t* data, std::size_t length) override;
    LineResult WaitForInput() override;
    void CancelWrite() override;
    void CancelRead() override;
    std::size_t OutputQueued() const override;
    std::size_t UnseenOutput() const override { return unseenOutput; }
    bool Drain(std::chrono::milliseconds limit) override;
    void DiscardOutput() override;
    void Close() override;

private:
    // A pipe whose read end becomes readable when a wait is to end.
    struct Wake {
        int readEnd = -1;
        int writeEnd = -1;
    };

    // What one wait on the device and a wake-up pipe came to.
    struct Waited {
        enum class Kind { Ready, TimedOut, Woken, Failed };
        Kind kind = Kind::Ready;
        short revents = 0;  // the device's, when Ready
        int error = 0;      // when Failed
    };

    // Waits in poll for `events` on the device, or for `wake`, which it clears.
    Waited WaitOn(short events, const Wake& wake, int timeoutMs) const;
    static int MakeWake(Wake& wake);
    static void Signal(const Wake& wake);
    static void Clear(const Wake& wake);
    static void CloseWake(Wake& wake);

    PortLock lock;
    int fd = -1;
    std::size_t unseenOutput = 0;
    ReadTimeouts timeouts;
    LineSettings line;
    Wake writeWake;
    Wake readWake;
};
