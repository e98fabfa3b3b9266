#include "DrawingEstimate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "DeviceProtocol.h"
#include "Messages.h"

namespace {

// Ticks of the pulse clock in `ms`, rounded up as the firmware counts them.
double Ticks(int ms, int rate)
{
    return std::ceil(static_cast<double>(ms) * rate / 1000.0);
}

}  // namespace

DrawingEstimate::DrawingEstimate(const DeviceStream& stream, const DeviceMotion& motion)
{
    const int rate = std::clamp(motion.penSpeed, DeviceMotion::kLowestPenSpeed, DeviceMotion::kHighestPenSpeed);
    const double tick = 1.0 / rate;
    const double byte = static_cast<double>(kFrameBits) / kLineRate;
    const double settle = Ticks(kPenSettleMs, rate) * tick;

    steps.reserve(stream.steps);
    double free = 0;  // when the pen can take the next step
    long long awayX = 0;
    long long awayY = 0;
    for (std::size_t i = 0; i < stream.steps; ++i) {
        Step step;
        step.dx = stream.bytes[2 * i] - kStepOffset;
        step.dy = stream.bytes[2 * i + 1] - kStepOffset;
        awayX += step.dx;
        awayY += step.dy;
        const double arrives = static_cast<double>(kStepBytes) * static_cast<double>(i + 1) * byte;
        // The pen goes down at the first step and waits for the paper.
        step.begins = std::max(free, arrives) + (i == 0 ? settle : 0.0);
        // A step that moves nothing still takes its tick.
        step.ends = step.begins + std::max({std::abs(step.dx), std::abs(step.dy), 1}) * tick;
        free = step.ends;
        lastArrival = arrives;
        steps.push_back(step);
    }
    if (steps.empty())
        return;
    // The last pulse comes one tick before its line is over.
    total = steps.back().ends - tick;
    const double back = static_cast<double>(std::max(std::llabs(awayX), std::llabs(awayY)));
    if (motion.returnToStart && back > 0) {
        // The picture ends once the line has been quiet; the pen lifts, settles, and goes back.
        const double ended = std::max(steps.back().ends, lastArrival + Ticks(kIdleMs, rate) * tick);
        total = ended + settle + (back - 1) * tick;
    }
}

std::vector<Point> DrawingEstimate::DrawnPath(Point start, double elapsed) const
{
    std::vector<Point> path;
    if (steps.empty() || elapsed < steps.front().begins)
        return path;
    path.push_back(start);
    Point at = start;
    for (const Step& step : steps) {
        if (elapsed >= step.ends) {
            at = {at.x + step.dx, at.y + step.dy};
            path.push_back(at);
            continue;
        }
        if (elapsed > step.begins) {
            const double part = (elapsed - step.begins) / (step.ends - step.begins);
            path.push_back({at.x + static_cast<int>(std::lround(step.dx * part)),
                            at.y + static_cast<int>(std::lround(step.dy * part))});
        }
        break;
    }
    return path;
}

std::string AboutText(double seconds)
{
    const long long whole = std::max(1LL, std::llround(seconds));
    if (whole < 60)
        return message::Fill(message::kAboutSeconds, std::to_string(whole));
    const long long tens = (whole + 5) / 10 * 10;
    if (tens < 3600) {
        const std::string minutes = std::to_string(tens / 60);
        return tens % 60 == 0 ? message::Fill(message::kAboutMinutes, minutes)
                              : message::Fill(message::kAboutMinutesSeconds, minutes, std::to_string(tens % 60));
    }
    const long long minutes = (whole + 30) / 60;
    const std::string hours = std::to_string(minutes / 60);
    return minutes % 60 == 0 ? message::Fill(message::kAboutHours, hours)
                             : message::Fill(message::kAboutHoursMinutes, hours, std::to_string(minutes % 60));
}
