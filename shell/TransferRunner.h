#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QObject>
#include <QString>

#include "DeviceTransfer.h"
#include "PortChoice.h"

// Runs one DeviceTransfer at a time on a thread of its own, beside the window,
// and hands what it reports to the window's thread as signals, in the order
// in which it reported them.
class TransferRunner : public QObject {
    Q_OBJECT

public:
    explicit TransferRunner(QObject* parent = nullptr);
    // Cancels a transfer under way and waits for its thread; what it still
    // reported is dropped.
    ~TransferRunner() override;

    void SetLimits(const DeviceTransfer::Limits& bounds) { limits = bounds; }

    // Sends to `device`, named by `source`, what `encode` returns, asked on
    // the transfer's thread once the device has answered; false when a
    // transfer runs already.
    bool Start(const std::string& device, PortChoice::Source source, std::function<DeviceStream()> encode);
    // From Start until `finished` has been emitted.
    bool Running() const { return running; }
    // Has the transfer under way end soon, with "Transfer cancelled".
    void Cancel();
    // Cancels and waits for the transfer's thread, then emits what it still
    // reported, `finished` last.
    void Stop();

signals:
    void statusShown(const QString& text);
    void progressShown(qint64 sentBytes, qint64 totalBytes);
    void progressEnded();
    void errorShown(const QString& message, const QString& detail);
    void finished(DeviceTransfer::Outcome outcome);

private:
    class QueuedReport;

    void Finish(DeviceTransfer::Outcome outcome);
    void Join();

    DeviceTransfer::Limits limits;
    std::unique_ptr<QueuedReport> report;
    std::unique_ptr<DeviceTransfer> transfer;
    std::thread worker;
    bool running = false;
};
