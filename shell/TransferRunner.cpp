/*
 * Turns the transfer controller's plain C++ callbacks into Qt signals. The controller is built
 * with two things: a function that queues a call on the runner's own thread, and the set of
 * callbacks that emit. Text is converted from UTF-8 to QString on the way.
 */
#include "TransferRunner.h"

#include <QMetaObject>

namespace {

TransferController::Events SignalsOf(TransferRunner& runner)
{
    TransferController::Events events;
    events.status = [&runner](const std::string& text) { emit runner.statusShown(QString::fromStdString(text)); };
    events.progress = [&runner](std::size_t sent, std::size_t total) {
        emit runner.progressShown(static_cast<qint64>(sent), static_cast<qint64>(total));
    };
    // The progress bar beside the text shows the count.
    events.waiting = [&runner](std::size_t, std::size_t) {
        emit runner.statusShown(QString::fromUtf8(DeviceTransfer::kWaitingText));
    };
    events.progressEnded = [&runner] { emit runner.progressEnded(); };
    events.error = [&runner](const std::string& message, const std::string& detail) {
        emit runner.errorShown(QString::fromStdString(message), QString::fromStdString(detail));
    };
    events.finished = [&runner](DeviceTransfer::Outcome outcome) { emit runner.finished(outcome); };
    return events;
}

}  // namespace

// The QObject base is built before the controller, so `this` can already be the target of a queued
// call. Qt drops calls still queued when the runner is destroyed.
TransferRunner::TransferRunner(QObject* parent)
    : QObject(parent),
      controller(
          [this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); },
          SignalsOf(*this))
{
}
