#include "TransferRunner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "PortAdvice.h"
#include "TransferReport.h"

// Called on the transfer's thread: each call becomes an event for the
// runner's thread, and no widget is touched here.
class TransferRunner::QueuedReport : public TransferReport {
public:
    explicit QueuedReport(TransferRunner& owner) : runner(owner) {}

    void ShowStatus(const std::string& text) override
    {
        Post([this, shown = QString::fromStdString(text)] { emit runner.statusShown(shown); });
    }

    void ShowProgress(std::size_t sentBytes, std::size_t totalBytes) override
    {
        const auto sent = static_cast<qint64>(sentBytes);
        const auto total = static_cast<qint64>(totalBytes);
        Post([this, sent, total] { emit runner.progressShown(sent, total); });
    }

    // The progress bar beside the text shows the count.
    void ShowWaiting(std::size_t, std::size_t) override { ShowStatus(DeviceTransfer::kWaitingText); }

    void EndProgress() override
    {
        Post([this] { emit runner.progressEnded(); });
    }

    void ShowError(const std::string& message, const std::string& detail) override
    {
        Post([this, text = QString::fromStdString(message), more = QString::fromStdString(detail)] {
            emit runner.errorShown(text, more);
        });
    }

    // The window's own event loop keeps it painted.
    void Pump() override {}

    template <typename Call>
    void Post(Call call)
    {
        QMetaObject::invokeMethod(&runner, std::move(call), Qt::QueuedConnection);
    }

private:
    TransferRunner& runner;
};

TransferRunner::TransferRunner(QObject* parent) : QObject(parent), report(std::make_unique<QueuedReport>(*this)) {}

TransferRunner::~TransferRunner()
{
    Cancel();
    Join();
}

bool TransferRunner::Start(const std::string& device, PortChoice::Source source, std::function<DeviceStream()> encode)
{
    if (running)
        return false;
    Join();
    transfer = std::make_unique<DeviceTransfer>(device, *report, limits);
    transfer->SetReader(DeviceTransfer::Reader::Window);
    transfer->SetMissingAdvice(MissingPortAdvice(DeviceTransfer::Reader::Window, source));
    running = true;
    worker = std::thread([this, encode = std::move(encode)] {
        const DeviceTransfer::Outcome outcome = transfer->Run(encode);
        report->Post([this, outcome] { Finish(outcome); });
    });
    return true;
}

void TransferRunner::Cancel()
{
    if (transfer)
        transfer->Cancel();
}

void TransferRunner::Stop()
{
    if (!running)
        return;
    Cancel();
    Join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TransferRunner::Finish(DeviceTransfer::Outcome outcome)
{
    Join();
    running = false;
    emit finished(outcome);
}

void TransferRunner::Join()
{
    if (worker.joinable())
        worker.join();
}
