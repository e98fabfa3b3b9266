/*
 * Formats a picture's figures as single lines of text without a line end, which the caller adds.
 */
#include "PictureReport.h"

#include <cmath>
#include <cstdio>

std::string ReportLine(const std::string& what, const PictureReport& report)
{
    // Only 1 takes the singular, so none lost reads "0 steps lost".
    const auto count = [](std::uint64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return "orvindel-avr: " + what + ": " + count(report.handshakeBytes, "handshake byte", "handshake bytes") + ", "
        + std::to_string(report.stepPairs) + " step pairs, " + std::to_string(report.xPulses) + " x pulses, "
        + std::to_string(report.yPulses) + " y pulses, pen at " + std::to_string(report.x) + ","
        + std::to_string(report.y) + ", " + std::to_string(report.holds) + " CTS holds, longest "
        + std::to_string(static_cast<long long>(std::lround(report.longestHoldMs))) + " ms, "
        + std::to_string(report.overruns) + " overruns, " + count(report.lost, "step lost", "steps lost");
}

std::string TimingLine(const std::string& what, const PictureTiming& timing)
{
    char figures[200];
    // The labels take 63 characters, which leaves about 27 for each figure; anything longer is cut
    // off at the buffer's end. A time never set prints as 0.000000.
    std::snprintf(figures, sizeof figures,
                  "first byte %.6f, last byte %.6f, first step %.6f, first pulse %.6f, last pulse %.6f",
                  timing.firstByte, timing.lastByte, timing.firstStep, timing.firstPulse, timing.lastPulse);
    return "orvindel-avr: " + what + " timing: " + figures;
}
