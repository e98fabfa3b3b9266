#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "SerialLine.h"

// The serial line on a Win32 communications device: the device opened for
// overlapped transfers, each direction with its own completion event and a
// cancel event that ends its wait, so that a write held up by flow control
// can be cancelled. The time-outs of a read are the driver's (COMMTIMEOUTS).
class Win32SerialLine final : public SerialLine {
public:
    Win32SerialLine() = default;
    ~Win32SerialLine() override;
    Win32SerialLine(const Win32SerialLine&) = delete;
    Win32SerialLine& operator=(const Win32SerialLine&) = delete;

    SystemError Open(const std::string& device) override;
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
    bool Drain(std::chrono::milliseconds limit) override;
    void DiscardOutput() override;
    void Close() override;

private:
    // A HANDLE, kept as void* so that this header needs no <windows.h>.
    using Handle = void*;

    // The completion event of one direction's transfers and the event that
    // ends its wait.
    struct Direction {
        Handle done = nullptr;
        Handle cancel = nullptr;
    };

    // What one overlapped transfer came to.
    struct Transfer {
        bool ok = false;
        bool atOnce = false;     // completed without pending
        bool cancelled = false;  // ended by the cancel event
        unsigned long bytes = 0;
        SystemError error;       // when not ok
        bool waitFailed = false;     // the error came from the wait, not the start
    };

    // Starts a ReadFile or WriteFile and waits for it, or for the cancel event.
    Transfer Run(bool write, void* data, std::size_t length, const Direction& direction) const;
    SystemError ApplyTimeouts(const ReadTimeouts& timeouts) const;
    static SystemError MakeDirection(Direction& direction);
    static void CloseDirection(Direction& direction);
    unsigned long InputQueued() const;

    Handle device = nullptr;
    // The bytes of the write under way, which the driver's queue counts too.
    std::atomic<std::size_t> inFlight{0};
    ReadTimeouts timeouts;
    LineSettings line;
    Direction writes;
    Direction reads;
    // The byte that WaitForInput took from the line, for the next Read.
    std::optional<std::uint8_t> held;
};
