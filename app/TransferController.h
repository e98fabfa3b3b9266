#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DeviceTransfer.h"
#include "PortChoice.h"

// Runs one DeviceTransfer at a time on a thread of its own, beside a window,
// and hands what it reports to the window's thread, in the order in which it
// reported it. `post` is the window's way to run a call on its own thread
// later (a queued call in Qt, PostMessage on Windows); the events are called
// only there.
class TransferController {
public:
    using Post = std::function<void(std::function<void()>)>;

    struct Events {
        std::function<void(const std::string& text)> status;
        std::function<void(std::size_t sentBytes, std::size_t totalBytes)> progress;
        // The device has taken nothing for a while.
        std::function<void(std::size_t sentBytes, std::size_t totalBytes)> waiting;
        std::function<void()> progressEnded;
        std::function<void(const std::string& message, const std::string& detail)> error;
        // Last of all.
        std::function<void(DeviceTransfer::Outcome outcome)> finished;
    };

    TransferController(Post post, Events events);
    // Cancels a transfer under way and waits for its thread; what it still
    // reported is dropped, and a posted call that comes later does nothing.
    ~TransferController();
    TransferController(const TransferController&) = delete;
    TransferController& operator=(const TransferController&) = delete;

    void SetLimits(const DeviceTransfer::Limits& bounds) { limits = bounds; }

    // Sends to `device`, named by `source`, what `encode` returns, asked on
    // the transfer's thread once the device has answered; false when a
    // transfer runs already.
    bool Start(const std::string& device, PortChoice::Source source, std::function<DeviceStream()> encode);
    // From Start until `finished` has been called.
    bool Running() const { return running; }
    // Has the transfer under way end soon, with "Transfer cancelled".
    void Cancel();
    // Cancels and waits for the transfer's thread, then calls what it still
    // reported, `finished` last.
    void Stop();
    // Before what would leave a transfer behind (New, Open, closing): once
    // `mayCancel` allows it, Stop. True when no transfer runs any more.
    bool End(const std::function<bool()>& mayCancel);

private:
    class QueuedReport;
    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void()>> calls;
    };

    // On the transfer's thread.
    void Enqueue(std::function<void()> call);
    // On the window's thread: every call reported so far, in order.
    void Deliver();
    void Finish(DeviceTransfer::Outcome outcome);
    void Join();

    Post post;
    Events events;
    DeviceTransfer::Limits limits;
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    std::unique_ptr<QueuedReport> report;
    std::unique_ptr<DeviceTransfer> transfer;
    std::thread worker;
    bool running = false;
};
