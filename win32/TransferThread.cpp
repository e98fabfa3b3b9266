/*
 * Runs a transfer on a worker thread and brings its reports to the window's thread. QueuedReport
 * wraps each report in a closure, Queue stores it under queueLock and calls wake, and Deliver runs
 * the closures in order. The last one, queued by the worker itself, joins the thread and ends the
 * transfer.
 */
#include "TransferThread.h"

#include "TransferReport.h"

// Called on the transfer's thread: each call is queued for the window's thread.
class TransferThread::QueuedReport : public TransferReport {
public:
    explicit QueuedReport(TransferThread& owner) : thread(owner) {}

    void ShowStatus(const std::string& text) override
    {
        // The text is captured by value, as the reference may be gone by the time Deliver runs
        // this.
        thread.Queue([this, text] { thread.view.OnTransferStatus(text); });
    }

    void ShowProgress(std::size_t sentBytes, std::size_t totalBytes) override
    {
        thread.Queue([this, sentBytes, totalBytes] { thread.view.OnTransferProgress(sentBytes, totalBytes); });
    }

    void EndProgress() override
    {
        thread.Queue([this] { thread.view.OnTransferProgressEnd(); });
    }

    void ShowError(const std::string& message, const std::string& detail) override
    {
        thread.Queue([this, message, detail] { thread.view.OnTransferError(message, detail); });
    }


private:
    TransferThread& thread;
};

TransferThread::TransferThread(TransferView& shown, std::function<void()> wakeWindow)
    : view(shown), wake(std::move(wakeWindow)), report(std::make_unique<QueuedReport>(*this))
{
}

TransferThread::~TransferThread()
{
    Cancel();
    Join();
}

bool TransferThread::Start(const std::string& device, std::function<DeviceStream()> encode)
{
    if (running)
        return false;
    // Assigning to a joinable std::thread terminates the program, and the old transfer must not be
    // replaced under its thread.
    Join();
    transfer = std::make_unique<DeviceTransfer>(device, *report, limits);
    transfer->SetReader(DeviceTransfer::Reader::Window);
    running = true;
    worker = std::thread([this, encode = std::move(encode)] {
        const DeviceTransfer::Outcome outcome = transfer->Run(encode);
        Queue([this, outcome] {
            Join();
            // Falls before the view is told, so OnTransferFinished can already Start the next
            // transfer.
            running = false;
            view.OnTransferFinished(outcome);
        });
    });
    return true;
}

void TransferThread::Cancel()
{
    if (transfer)
        transfer->Cancel();
}

void TransferThread::Stop()
{
    if (!running)
        return;
    Cancel();
    Join();
    // After Join the closing call is in the queue, so this also clears running.
    Deliver();
}

void TransferThread::Queue(std::function<void()> call)
{
    {
        const std::lock_guard<std::mutex> hold(queueLock);
        queued.push_back(std::move(call));
    }
    wake();
}

void TransferThread::Deliver()
{
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard<std::mutex> hold(queueLock);
            if (queued.empty())
                return;
            call = std::move(queued.front());
            queued.pop_front();
        }
        // Runs outside the lock, so the worker can go on queueing and the call may itself use the
        // queue.
        call();
    }
}

void TransferThread::Join()
{
    // A thread cannot join itself; std::thread throws on that.
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}
