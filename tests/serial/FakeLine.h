#pragma once

#include <atomic>
#include <memory>

#include "SerialLine.h"

// A line that answers as its script says, for the failures a real device
// cannot be made to show. What the port did with it stays readable after the
// port, and the line with it, are gone.
class FakeLine : public SerialLine {
public:
    struct Script {
        SystemError open;
        SystemError timeouts;
        SystemError configure;
        SystemError prepareWrites;
        SystemError prepareReads;
        LineResult write;  // Done means: takes every byte
        LineResult read;   // Done means: brings nothing, after a millisecond
    };
    struct Record {
        std::atomic<bool> closed{false};
        std::atomic<int> writes{0};
        std::atomic<int> reads{0};
    };

    FakeLine(Script answers, std::shared_ptr<Record> seen) : script(answers), record(std::move(seen)) {}

    SystemError Open(const std::string&) override { return script.open; }
    SystemError SetTimeouts(const ReadTimeouts&) override { return script.timeouts; }
    SystemError Configure(const LineSettings&) override { return script.configure; }
    SystemError PrepareWrites() override { return script.prepareWrites; }
    SystemError PrepareReads() override { return script.prepareReads; }
    LineResult Write(const std::uint8_t* data, std::size_t length) override;
    LineResult Read(std::uint8_t* data, std::size_t length) override;
    LineResult WaitForInput() override { return {}; }
    void CancelWrite() override {}
    void CancelRead() override {}
    std::size_t OutputQueued() const override { return 0; }
    bool Drain(std::chrono::milliseconds) override { return true; }
    void DiscardOutput() override {}
    void Close() override { record->closed = true; }

private:
    Script script;
    std::shared_ptr<Record> record;
};
