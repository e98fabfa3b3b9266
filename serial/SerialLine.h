#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "LineSettings.h"
#include "SystemError.h"

struct LineResult {
    enum class Status {
        Done,            // `count` bytes moved
        Cancelled,       // woken by CancelWrite or CancelRead
        TransferFailed,  // the write or read itself was refused
        WaitFailed,      // waiting for the device failed
    };
    Status status = Status::Done;
    std::size_t count = 0;
    bool atOnce = false;  // a Read found all its bytes already waiting
    SystemError error;    // of a failure
};

// A transfer that ended with `status` after `count` bytes, `error` behind it.
inline LineResult Failed(LineResult::Status status, SystemError error, std::size_t count = 0)
{
    LineResult result;
    result.status = status;
    result.error = error;
    result.count = count;
    return result;
}

// One open serial device, as the port's setup and its two workers use it. One
// Write and one Read may be under way at once, on two threads; the other verbs
// belong to the owner's thread. Setup verbs return what refused them, if anything.
class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Opens the device for reading and writing, for this opener alone, without
    // making it the controlling terminal.
    virtual SystemError Open(const std::string& device) = 0;
    // Who holds the device, when Open refused because another program does;
    // empty where that cannot be seen.
    virtual std::string Holder() const { return {}; }
    // Sets the time-outs that end each Read.
    virtual SystemError SetTimeouts(const ReadTimeouts& timeouts) = 0;
    // Applies `settings` from scratch, raw (no byte translated or swallowed),
    // receiver on, and checks that the device took them.
    virtual SystemError Configure(const LineSettings& settings) = 0;

    // Makes what Write (on the writer's thread) and Read (on the reader's)
    // need to wait and be cancelled; each before the first use of its verb.
    virtual SystemError PrepareWrites() = 0;
    virtual SystemError PrepareReads() = 0;
    // Writes some of the bytes, waiting as long as the device takes none.
    virtual LineResult Write(const std::uint8_t* data, std::size_t length) = 0;
    // Reads into `data`, ending as the time-outs say, possibly with nothing.
    virtual LineResult Read(std::uint8_t* data, std::size_t length) = 0;
    // Waits, with no time limit, until input is waiting (Done) or CancelRead.
    virtual LineResult WaitForInput() = 0;
    // Ends the Write or Read waiting now, or else the next one, with Cancelled.
    virtual void CancelWrite() = 0;
    virtual void CancelRead() = 0;

    // Bytes written that the driver still holds; 0 where it cannot tell.
    virtual std::size_t OutputQueued() const = 0;
    // The most that the driver may hold unseen by OutputQueued: the buffer of
    // a pseudo-terminal, which reports no queue.
    virtual std::size_t UnseenOutput() const { return 0; }
    // Waits at most `limit` until the driver has sent what it holds; whether it has.
    virtual bool Drain(std::chrono::milliseconds limit) = 0;
    // Drops what the driver holds for sending.
    virtual void DiscardOutput() = 0;
    // Closes the device; nothing may be under way. Idempotent.
    virtual void Close() = 0;
};

// The line of this platform, not yet open; its class is serial/'s own.
std::unique_ptr<SerialLine> MakeSerialLine();
