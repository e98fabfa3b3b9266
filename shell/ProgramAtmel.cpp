#include "MainFrm.h"

#include <QProgressBar>
#include <QStatusBar>

#include "DeviceTransfer.h"
#include "OrvindelDoc.h"
#include "PortName.h"
#include "Prompts.h"
#include "TransferReport.h"

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Shows the transfer in the frame: texts in the message pane, progress in a
// bar beside it, errors in the frame's own box.
class FrameReport : public TransferReport {
public:
    explicit FrameReport(CMainFrame& owner) : frame(owner) {}

    ~FrameReport() override { delete progress; }

    void ShowStatus(const std::string& text) override
    {
        frame.SetStatusText(Text(text));
        frame.UpdateWindow();
    }

    void ShowProgress(std::size_t sent, std::size_t total) override
    {
        if (progress == nullptr) {
            progress = new QProgressBar;
            progress->setObjectName(QStringLiteral("transferProgress"));
            progress->setFormat(QStringLiteral("Sending %v of %m bytes"));
            progress->setMaximumHeight(frame.statusBar()->sizeHint().height());
            frame.statusBar()->insertPermanentWidget(0, progress, 1);
        }
        // The transfer pumps the window after each call.
        progress->setRange(0, static_cast<int>(total));
        progress->setValue(static_cast<int>(sent));
    }

    void EndProgress() override
    {
        delete progress;
        progress = nullptr;
        frame.UpdateWindow();
    }

    void ShowError(const std::string& message, const std::string& detail) override
    {
        frame.GetPrompts().ShowNotice(Text(message), Text(detail));
    }

    void Pump() override { frame.UpdateWindow(); }

private:
    CMainFrame& frame;
    QProgressBar* progress = nullptr;
};

}  // namespace

void CMainFrame::OnProgramAtmel()
{
    COrvindelDoc* doc = GetActiveDocument();
    if (doc == nullptr)
        return;
    FrameReport report(*this);
    DeviceTransfer transfer(portDevice.empty() ? DefaultPortDevice() : portDevice, report);
    transfer.SetReader(DeviceTransfer::Reader::Window);
    transfer.Run([doc] { return doc->EncodeForDevice(); });
}
