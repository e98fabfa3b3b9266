#include "PictureReport.h"

#include <cmath>
#include <cstdio>

std::string ReportLine(const std::string& what, const PictureReport& report)
{
    return "orvindel-avr: " + what + ": " + std::to_string(report.handshakeBytes) + " handshake bytes, "
        + std::to_string(report.stepPairs) + " step pairs, " + std::to_string(report.xPulses) + " x pulses, "
        + std::to_string(report.yPulses) + " y pulses, pen at " + std::to_string(report.x) + ","
        + std::to_string(report.y) + ", " + std::to_string(report.holds) + " CTS holds, longest "
        + std::to_string(static_cast<long long>(std::lround(report.longestHoldMs))) + " ms, "
        + std::to_string(report.overruns) + " overruns";
}

std::string TimingLine(const std::string& what, const PictureTiming& timing)
{
    char figures[160];
    std::snprintf(figures, sizeof figures, "first byte %.6f, last byte %.6f, first pulse %.6f, last pulse %.6f",
                  timing.firstByte, timing.lastByte, timing.firstPulse, timing.lastPulse);
    return "orvindel-avr: " + what + " timing: " + figures;
}
