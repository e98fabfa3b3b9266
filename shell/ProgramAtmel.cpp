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
#include "MessageText.h"
#include "OrvindelDoc.h"
#include "OrvindelView.h"
#include "PortChoice.h"
#include "Prompts.h"
#include "SystemConsole.h"

namespace {

// The progress bar's text, the one place that counts the bytes; %v and %m
// are the bytes sent and the bytes in all.
const QString kProgressFormat = MessageText(message::kProgressBytes);

}  // namespace

void CMainFrame::OnProgramAtmel()
{
    COrvindelDoc* doc = GetActiveDocument();
    if (doc == nullptr || transfer.Running())
        return;
    const std::string device = portDevice.empty() ? ChoosePort({}, nullptr).device : portDevice;
    if (IsConsoleDevice(device, consoleList()) && !GetPrompts().AskToOpenConsole(device))
        return;
    // Where the pen starts in the view; the encoder leaves the list's cursor at its end again.
    doc->points->Rewind();
    drawingStart = doc->points->Count() > 0 ? doc->points->Next() : Point{};
    // The picture is read here, on the window's thread, which alone touches
    // the document; a failure reaches the transfer when it asks for the stream.
    DeviceStream stream;
    std::exception_ptr failure;
    try {
        stream = doc->EncodeForDevice();
    } catch (...) {
        failure = std::current_exception();
    }
    EndDrawing();
    if (!failure) {
        drawing.emplace(DrawingEstimate(stream, motion));
        drawingShown = true;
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
    transfer.Start(device, portSource, std::move(encode));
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
        const DeviceStream stream = doc->EncodeForDevice();
        hint = stream.steps == 0
            ? MessageText(message::kClickPointsFirst)
            : MessageText(message::kTimeToDraw)
                  .arg(QString::fromStdString(AboutText(DrawingEstimate(stream, motion).Total())));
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
    return transfer.End([this] { return GetPrompts().AskToCancelTransfer(); });
}

void CMainFrame::CreateTransferControls()
{
    cancelButton = new QToolButton(this);
    cancelButton->setObjectName(QStringLiteral("transferCancel"));
    cancelButton->setText(MessageText(message::kCancelButton));
    cancelButton->setToolTip(MessageText(message::kCancelTip));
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
    connect(&transfer, &TransferRunner::statusShown, this, [this](const QString& text) {
        if (text != QString::fromUtf8(DeviceTransfer::kSentText) || !drawing)
            return;
        drawing->Sent(DrawingClock::Clock::now());
        drawingSent = true;
        drawingPane->show();
        UpdateDrawing();
        drawingTick.start();
    });
    CreateDrawingPane();
}

void CMainFrame::CreateDrawingPane()
{
    drawingPane = new QLabel(this);
    drawingPane->setObjectName(QStringLiteral("drawing"));
    drawingPane->setToolTip(MessageText(message::kDrawingTip));
    drawingPane->setContentsMargins(0, 0, drawingPane->fontMetrics().averageCharWidth() * 2, 0);
    drawingPane->hide();
    statusBar()->insertPermanentWidget(0, drawingPane);
    // Often enough for the pen's mark to move smoothly.
    drawingTick.setInterval(200);
    connect(&drawingTick, &QTimer::timeout, this, &CMainFrame::UpdateDrawing);
}

void CMainFrame::UpdateDrawing()
{
    if (!drawing) {
        drawingTick.stop();
        return;
    }
    const auto now = DrawingClock::Clock::now();
    const double left = drawing->Left(now);
    const bool done = drawingSent && left <= 0;
    if (drawingShown && !done)
        view->SetPenTrack(drawing->Estimate().DrawnPath(drawingStart, drawing->Elapsed(now)));
    if (!drawingSent)
        return;
    drawingPane->setText(done ? MessageText(message::kDrawingDone)
                              : MessageText(message::kDrawingLeft).arg(QString::fromStdString(AboutText(left))));
    if (done) {
        view->SetPenTrack({});
        drawingTick.stop();
        drawing.reset();
    }
}

void CMainFrame::EndDrawing()
{
    drawingTick.stop();
    drawing.reset();
    drawingSent = false;
    drawingPane->hide();
    view->SetPenTrack({});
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
        progress->setToolTip(MessageText(message::kSendingTo).arg(QString::fromStdString(portDevice)));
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
    if (drawing) {
        drawing->Progress(static_cast<std::size_t>(sentBytes), DrawingClock::Clock::now());
        if (sentBytes > 0 && !drawingTick.isActive())
            drawingTick.start();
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
    // Only a picture sent in full is drawn to its end.
    if (outcome != DeviceTransfer::Outcome::Sent)
        EndDrawing();
    EndTransferProgress();
    cancelKey->setEnabled(false);
    cancelButton->hide();
    view->unsetCursor();
    view->SetAcceptsClicks(true);
    Action(command::kProgramAtmel)->setEnabled(true);
    UpdateEditCommands();
    emit transferFinished(outcome);
}
