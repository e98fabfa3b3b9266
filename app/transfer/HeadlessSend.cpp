#include "HeadlessSend.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "DeviceTransfer.h"
#include "DrawingClock.h"
#include "OrvindelDoc.h"
#include "FileName.h"
#include "Messages.h"
#include "PictureLoader.h"
#include "StopSignals.h"
#include "TransferReport.h"

namespace {

class StreamReport : public TransferReport {
public:
    StreamReport(std::ostream& output, std::ostream& errors, DrawingClock& drawing)
        : out(output), err(errors), clock(drawing)
    {
    }

    void ShowStatus(const std::string& text) override
    {
        // Not a status of the device: the user's own stop.
        if (text == DeviceTransfer::kCancelledText) {
            err << text << std::endl;
            return;
        }
        errno = 0;
        out << text << std::endl;
        if (text == DeviceTransfer::kSentText) {
            const auto now = DrawingClock::Clock::now();
            clock.Sent(now);
            out << message::Fill(message::kFinishIn, AboutText(clock.Left(now))) << std::endl;
        }
        // A reader that went away, or a full disk, is no reason to stop the
        // transfer; the exit status still tells how it went.
        if (!out && !outputLost) {
            outputLost = true;
            const int error = errno;
            err << "orvindel: " << message::kOutputLost
                << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << std::endl;
        }
    }
    void ShowProgress(std::size_t sentBytes, std::size_t) override
    {
        clock.Progress(sentBytes, DrawingClock::Clock::now());
    }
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
    DrawingClock& clock;
    bool outputLost = false;
};

}  // namespace

int RunHeadlessSend(const std::string& file, const std::string& device, std::ostream& out, std::ostream& err,
                    std::optional<std::chrono::milliseconds> timeout, const std::string& missingAdvice,
                    const DeviceMotion& motion, const std::string& portRefusal)
{
    StopSignals stop;
    COrvindelDoc doc;
    doc.OnNewDocument();
    // Before the port is opened: a bad file never costs the device a handshake.
    if (const PictureLoad load = LoadPictureFile(doc, PathFromBytes(file)); !load.Ok()) {
        err << "orvindel: " << message::Fill(message::kCannotOpenNamed, file, load.reason) << std::endl;
        return 1;
    }
    if (doc.DroppedOnLoad() > 0) {
        const std::string capacity = std::to_string(doc.points->Capacity());
        err << "orvindel: "
            << message::Fill(message::kPointsLeftOut, {file, capacity, std::to_string(doc.DroppedOnLoad())})
            << std::endl;
    }

    // Nor does a picture without a step: the device has nothing to draw. The
    // drawing time is worked out here too; the stream is read again once the
    // device answers.
    std::optional<DrawingClock> clock;
    try {
        const DeviceStream stream = doc.EncodeForDevice();
        if (stream.steps == 0) {
            out << DeviceTransfer::kEmptyText << std::endl;
            return 1;
        }
        clock.emplace(DrawingEstimate(stream, motion));
    } catch (const std::length_error&) {
        // The transfer says it, as it does in the window.
        clock.emplace(DrawingEstimate(DeviceStream{}, motion));
    }

    if (!portRefusal.empty()) {
        err << "orvindel: " << portRefusal << std::endl;
        return 1;
    }

    StreamReport report(out, err, *clock);
    DeviceTransfer::Limits limits;
    limits.giveUp = timeout;
    DeviceTransfer transfer(device, report, limits);
    transfer.SetReader(DeviceTransfer::Reader::CommandLine);
    transfer.SetMissingAdvice(missingAdvice);
    // Ends before the transfer does: no stop reaches a transfer that has gone.
    const StopSignals::Watch watch = stop.Cancels(transfer);
    const auto outcome = transfer.Run([&doc] { return doc.EncodeForDevice(); });
    if (outcome == DeviceTransfer::Outcome::Sent)
        return 0;
    return outcome == DeviceTransfer::Outcome::Cancelled && stop.Caught() != 0 ? stop.ExitStatus() : 1;
}
