#include "HeadlessSend.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "DeviceTransfer.h"
#include "OrvindelDoc.h"
#include "FileName.h"
#include "PictureLoader.h"
#include "StopSignals.h"
#include "TransferReport.h"

namespace {

class StreamReport : public TransferReport {
public:
    StreamReport(std::ostream& output, std::ostream& errors) : out(output), err(errors) {}

    void ShowStatus(const std::string& text) override
    {
        // Not a status of the device: the user's own stop.
        if (text == DeviceTransfer::kCancelledText) {
            err << text << std::endl;
            return;
        }
        errno = 0;
        out << text << std::endl;
        // A reader that went away, or a full disk, is no reason to stop the
        // transfer; the exit status still tells how it went.
        if (!out && !outputLost) {
            outputLost = true;
            const int error = errno;
            err << "orvindel: cannot write the status to standard output"
                << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << std::endl;
        }
    }
    void ShowProgress(std::size_t, std::size_t) override {}
    void EndProgress() override {}
    void ShowError(const std::string& message, const std::string& detail) override
    {
        err << message << '\n';
        if (!detail.empty())
            err << detail << '\n';
        err.flush();
    }
    // Said once, with its detail, where errors go.
    void ShowFailure(const std::string& message, const std::string& detail) override { ShowError(message, detail); }

private:
    std::ostream& out;
    std::ostream& err;
    bool outputLost = false;
};

}  // namespace

int RunHeadlessSend(const std::string& file, const std::string& device, std::ostream& out, std::ostream& err,
                    std::optional<std::chrono::milliseconds> timeout, const std::string& missingAdvice)
{
    StopSignals stop;
    COrvindelDoc doc;
    doc.OnNewDocument();
    // Before the port is opened: a bad file never costs the device a handshake.
    if (const PictureLoad load = LoadPictureFile(doc, PathFromBytes(file)); !load.Ok()) {
        err << "orvindel: cannot open " << file << ": " << load.reason << std::endl;
        return 1;
    }
    if (doc.DroppedOnLoad() > 0) {
        err << "orvindel: " << file << " holds more than " << doc.points->Capacity() << " points; the last "
            << doc.DroppedOnLoad() << " are left out." << std::endl;
    }

    // Nor does a picture without a step: the device has nothing to draw.
    bool empty = false;
    try {
        empty = doc.EncodeForDevice().steps == 0;
    } catch (const std::length_error&) {
        // The transfer says it, as it does in the window.
    }
    if (empty) {
        out << DeviceTransfer::kEmptyText << std::endl;
        return 1;
    }

    StreamReport report(out, err);
    DeviceTransfer::Limits limits;
    limits.giveUp = timeout;
    DeviceTransfer transfer(device, report, limits);
    transfer.SetReader(DeviceTransfer::Reader::CommandLine);
    transfer.SetMissingAdvice(missingAdvice);
    stop.Cancels(transfer);
    const auto outcome = transfer.Run([&doc] { return doc.EncodeForDevice(); });
    if (outcome == DeviceTransfer::Outcome::Sent)
        return 0;
    return outcome == DeviceTransfer::Outcome::Cancelled && stop.Caught() != 0 ? stop.ExitStatus() : 1;
}
