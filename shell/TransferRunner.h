/*
 * Wraps one TransferController in a QObject, so that window code can steer a transfer through
 * methods and follow it through signals. The control methods forward straight to the controller
 * and add no state or locking of their own.
 */
#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "DeviceTransfer.h"
#include "PortChoice.h"
#include "TransferController.h"

// The application's TransferController for the Qt window: its reports come
// to the window's thread through queued calls, as signals.
class TransferRunner : public QObject {
    Q_OBJECT

public:
    explicit TransferRunner(QObject* parent = nullptr);

    void SetLimits(const DeviceTransfer::Limits& bounds) { controller.SetLimits(bounds); }

    // As TransferController::Start.
    bool Start(const std::string& device, PortChoice::Source source, std::function<DeviceStream()> encode)
    {
        return controller.Start(device, source, std::move(encode));
    }
    bool Running() const { return controller.Running(); }
    void Cancel() { controller.Cancel(); }
    void Stop() { controller.Stop(); }
    bool End(const std::function<bool()>& mayCancel) { return controller.End(mayCancel); }

signals:
    void statusShown(const QString& text);
    void progressShown(qint64 sentBytes, qint64 totalBytes);
    void progressEnded();
    void errorShown(const QString& message, const QString& detail);
    void finished(DeviceTransfer::Outcome outcome);

private:
    // Its callbacks refer to this object. As a member it is destroyed before the QObject base
    // through which they emit.
    TransferController controller;
};
