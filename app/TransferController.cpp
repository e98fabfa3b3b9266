/*
 * Carries a transfer's reports from its worker thread to the window's thread through a locked
 * queue. Start launches the worker, QueuedReport turns each report into a queued call, and Enqueue
 * asks the window to run Deliver, which drains the queue. The worker's last queued call is Finish,
 * which joins the thread and ends the running state. The mutex guards the queue alone; the running
 * flag is written by Start and Finish, not by the worker.
 */
#include "TransferController.h"

#include "PortAdvice.h"
#include "TransferReport.h"

// Called on the transfer's thread: each call is queued for the window's.
class TransferController::QueuedReport : public TransferReport {
public:
    explicit QueuedReport(TransferController& owner) : controller(owner) {}

    void ShowStatus(const std::string& text) override
    {
        controller.Enqueue([this, text] { Call(controller.events.status, text); });
    }
    void ShowProgress(std::size_t sentBytes, std::size_t totalBytes) override
    {
        controller.Enqueue([this, sentBytes, totalBytes] { Call(controller.events.progress, sentBytes, totalBytes); });
    }
    void ShowWaiting(std::size_t sentBytes, std::size_t totalBytes) override
    {
        controller.Enqueue([this, sentBytes, totalBytes] { Call(controller.events.waiting, sentBytes, totalBytes); });
    }
    void EndProgress() override
    {
        controller.Enqueue([this] { Call(controller.events.progressEnded); });
    }
    void ShowError(const std::string& message, const std::string& detail) override
    {
        controller.Enqueue([this, message, detail] { Call(controller.events.error, message, detail); });
    }

private:
    template <typename Event, typename... Arguments>
    static void Call(const Event& event, const Arguments&... arguments)
    {
        if (event)
            event(arguments...);
    }

    TransferController& controller;
};

TransferController::TransferController(Post poster, Events handlers)
    : post(std::move(poster)), events(std::move(handlers)), report(std::make_unique<QueuedReport>(*this))
{
}

TransferController::~TransferController()
{
    // The worker uses this object through its report and Enqueue, so it must have ended before the
    // members go.
    Cancel();
    Join();
}

bool TransferController::Start(
    const std::string& device, PortChoice::Source source, std::function<DeviceStream()> encode)
{
    if (running)
        return false;
    // Assigning to a std::thread that is still joinable ends the program, and the old transfer
    // must not be replaced while a worker uses it.
    Join();
    transfer = std::make_unique<DeviceTransfer>(device, *report, limits);
    transfer->SetReader(DeviceTransfer::Reader::Window);
    transfer->SetMissingAdvice(MissingPortAdvice(DeviceTransfer::Reader::Window, source));
    running = true;
    worker = std::thread([this, encode = std::move(encode)] {
        const DeviceTransfer::Outcome outcome = transfer->Run(encode);
        // Finish is queued, not called here: it joins this thread, which cannot join itself.
        Enqueue([this, outcome] { Finish(outcome); });
    });
    return true;
}

void TransferController::Cancel()
{
    if (transfer)
        transfer->Cancel();
}

void TransferController::Stop()
{
    if (!running)
        return;
    Cancel();
    Join();
    // Calls already posted may still be waiting, so the queue is emptied here; they find it empty
    // when they run later.
    Deliver();
}

bool TransferController::End(const std::function<bool()>& mayCancel)
{
    if (!running)
        return true;
    if (!mayCancel())
        return false;
    // If the transfer finished while mayCancel was asking, Stop finds nothing running and returns.
    Stop();
    return true;
}

void TransferController::Enqueue(std::function<void()> call)
{
    {
        const std::lock_guard lock(queue->mutex);
        queue->calls.push_back(std::move(call));
    }
    // The queue lives as long as this controller: a call posted after it is gone finds none.
    post([this, alive = std::weak_ptr<Queue>(queue)] {
        if (alive.lock())
            Deliver();
    });
}

void TransferController::Deliver()
{
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard lock(queue->mutex);
            if (queue->calls.empty())
                return;
            call = std::move(queue->calls.front());
            queue->calls.pop_front();
        }
        // Called without the lock, so that the worker can go on queuing and the call itself may
        // lead back into Deliver through Stop.
        call();
    }
}

void TransferController::Finish(DeviceTransfer::Outcome outcome)
{
    Join();
    // Cleared before the event, so that its handler can call Start again.
    running = false;
    if (events.finished)
        events.finished(outcome);
}

void TransferController::Join()
{
    if (worker.joinable())
        worker.join();
}
