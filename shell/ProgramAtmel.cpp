#include "MainFrm.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include "Commands.h"
#include "DeviceTransfer.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PortChoice.h"
#include "Prompts.h"

namespace {

// The progress bar's text, the one place that counts the bytes; %v and %m
// are the bytes sent and the bytes in all.
const QString kProgressFormat = QStringLiteral("%v of %m bytes");

}  // namespace

void CMainFrame::OnProgramAtmel()
{
    COrvindelDoc* doc = GetActiveDocument();
    if (doc == nullptr || transfer.Running())
        return;
    // The picture is read here, on the window's thread, which alone touches
    // the document; a failure reaches the transfer when it asks for the stream.
    DeviceStream stream;
    std::exception_ptr failure;
    try {
        stream = doc->EncodeForDevice();
    } catch (...) {
        failure = std::current_exception();
    }
    auto encode = [stream = std::move(stream), failure]() {
        if (failure)
            std::rethrow_exception(failure);
        return stream;
    };

    Action(command::kProgramAtmel)->setEnabled(false);
    view->SetAcceptsClicks(false);
    view->setCursor(Qt::BusyCursor);
    cancelButton->show();
    cancelKey->setEnabled(true);
    transfer.Start(portDevice.empty() ? ChoosePort({}, nullptr).device : portDevice, portSource, std::move(encode));
    UpdateEditCommands();
}

void CMainFrame::UpdateProgramHint()
{
    COrvindelDoc* doc = GetActiveDocument();
    if (doc == nullptr)
        return;
    QString hint;
    try {
        // The command itself still answers an empty picture with "File is Empty!".
        if (doc->EncodeForDevice().steps == 0)
            hint = QStringLiteral("Click points first");
    } catch (const std::length_error&) {
        // Too long to send: the command says so when it is chosen.
    }
    Action(command::kProgramAtmel)->setToolTip(hint);
}

void CMainFrame::CancelTransfer()
{
    transfer.Cancel();
}

bool CMainFrame::EndTransfer()
{
    if (!transfer.Running())
        return true;
    if (!GetPrompts().AskToCancelTransfer())
        return false;
    transfer.Stop();
    return true;
}

void CMainFrame::CreateTransferControls()
{
    cancelButton = new QToolButton(this);
    cancelButton->setObjectName(QStringLiteral("transferCancel"));
    cancelButton->setText(QStringLiteral("Cancel"));
    cancelButton->setToolTip(QStringLiteral("Stop sending the picture (Esc)"));
    cancelButton->hide();
    statusBar()->insertPermanentWidget(0, cancelButton);
    connect(cancelButton, &QToolButton::clicked, this, &CMainFrame::CancelTransfer);

    cancelKey = new QAction(this);
    cancelKey->setShortcut(Qt::Key_Escape);
    cancelKey->setEnabled(false);
    addAction(cancelKey);
    connect(cancelKey, &QAction::triggered, this, &CMainFrame::CancelTransfer);

    connect(&transfer, &TransferRunner::statusShown, this, &CMainFrame::ShowTransferStatus);
    connect(&transfer, &TransferRunner::progressShown, this, &CMainFrame::ShowTransferProgress);
    connect(&transfer, &TransferRunner::progressEnded, this, &CMainFrame::EndTransferProgress);
    connect(&transfer, &TransferRunner::errorShown, this,
        [this](const QString& message, const QString& detail) {
            GetPrompts().ShowNotice(message.toStdString(), detail.toStdString());
        });
    connect(&transfer, &TransferRunner::finished, this, &CMainFrame::OnTransferFinished);
}

void CMainFrame::ShowTransferProgress(qint64 sentBytes, qint64 totalBytes)
{
    // The handshake is over once the stream goes.
    view->unsetCursor();
    if (progress == nullptr) {
        // The message pane stays in view beside the bar: it must not go on
        // saying that the handshake is under way.
        ShowTransferStatus(QString::fromUtf8(DeviceTransfer::kSendingText));
        progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("transferProgress"));
        progress->setFormat(kProgressFormat);
        progress->setToolTip(QStringLiteral("Sending the picture to %1").arg(QString::fromStdString(portDevice)));
        progress->setMaximumHeight(statusBar()->sizeHint().height());
        // As wide as its longest text, so that the message pane keeps the rest.
        const QString longest = QString(kProgressFormat).replace(QStringLiteral("%v"), QString::number(totalBytes))
                                    .replace(QStringLiteral("%m"), QString::number(totalBytes));
        progress->setFixedWidth(progress->fontMetrics().horizontalAdvance(longest)
            + 4 * progress->fontMetrics().averageCharWidth());
        statusBar()->insertPermanentWidget(0, progress);
        // The message pane needs its room for what the device is doing; the
        // bar's tip names the port.
        portPane->hide();
    }
    progress->setRange(0, static_cast<int>(totalBytes));
    progress->setValue(static_cast<int>(sentBytes));
}

void CMainFrame::EndTransferProgress()
{
    delete progress;
    progress = nullptr;
    portPane->show();
}

void CMainFrame::OnTransferFinished(DeviceTransfer::Outcome outcome)
{
    EndTransferProgress();
    cancelKey->setEnabled(false);
    cancelButton->hide();
    view->unsetCursor();
    view->SetAcceptsClicks(true);
    Action(command::kProgramAtmel)->setEnabled(true);
    UpdateEditCommands();
    emit transferFinished(outcome);
}
