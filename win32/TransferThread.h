#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "DeviceTransfer.h"

// What the window shows of a transfer; called on the window's thread only.
class TransferView {
public:
    virtual ~TransferView() = default;
    virtual void OnTransferStatus(const std::string& text) = 0;
    virtual void OnTransferProgress(std::size_t sentBytes, std::size_t totalBytes) = 0;
    virtual void OnTransferProgressEnd() = 0;
    virtual void OnTransferError(const std::string& message, const std::string& detail) = 0;
    virtual void OnTransferFinished(DeviceTransfer::Outcome outcome) = 0;
};

// Runs one DeviceTransfer at a time on a thread of its own and hands what it
// reports to the window's thread, in the order reported: the transfer's
// thread queues each report and calls `wake` (which posts the window a
// message); the window's thread then calls Deliver.
class TransferThread {
public:
    TransferThread(TransferView& view, std::function<void()> wake);
    // Cancels a transfer under way and waits for its thread; what it still reported is dropped.
    ~TransferThread();
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    void SetLimits(const DeviceTransfer::Limits& bounds) { limits = bounds; }
    // Sends to `device` what `encode` returns; false when a transfer runs already.
    bool Start(const std::string& device, std::function<DeviceStream()> encode);
    // From Start until OnTransferFinished has been called.
    bool Running() const { return running; }
    // Has the transfer under way end soon, with "Transfer cancelled".
    void Cancel();
    // Cancels, waits for the transfer's thread, and delivers what it still reported.
    void Stop();
    // Passes the queued reports to the view; on the window's thread.
    void Deliver();

private:
    class QueuedReport;

    void Queue(std::function<void()> call);
    void Join();

    TransferView& view;
    std::function<void()> wake;
    DeviceTransfer::Limits limits;
    std::unique_ptr<QueuedReport> report;
    std::unique_ptr<DeviceTransfer> transfer;
    std::thread worker;
    std::mutex queueLock;
    std::deque<std::function<void()>> queued;
    bool running = false;
};
