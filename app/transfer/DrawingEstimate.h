#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "DeviceStream.h"
#include "Point.h"

// What the program knows of the device's pace: the protocol carries nothing
// back, so the drawing time is worked out from the picture.
struct DeviceMotion {
    // STEP pulses a second on the axis that moves farther; the firmware's default.
    static constexpr int kDefaultPenSpeed = 400;
    static constexpr int kLowestPenSpeed = 31;
    static constexpr int kHighestPenSpeed = 20000;

    int penSpeed = kDefaultPenSpeed;
    // After a picture the pen goes up and back to where the picture began.
    bool returnToStart = true;
};

// How long the device takes to draw a stream, by the firmware's rule: each
// step is one straight line of as many pulses as its longer axis moves, at
// the pen speed, taken once its bytes have come at the line's pace; the pen
// settles for a while when it goes down and when it goes up; a picture ends
// once the line has been quiet for a while, and the way back follows. A
// device that holds the line with CTS does so only while it has steps to
// draw, so its holds cost the drawing no time.
class DrawingEstimate {
public:
    // The firmware's fixed times, as its build gives them.
    static constexpr int kPenSettleMs = 100;
    static constexpr int kIdleMs = 500;

    DrawingEstimate(const DeviceStream& stream, const DeviceMotion& motion);

    // Seconds from the moment the first step byte starts on the line to the
    // pen's last pulse, the way back included.
    double Total() const { return total; }
    // When the last step byte has come, on the same clock.
    double LastArrival() const { return lastArrival; }
    // Seconds from the last step byte's arrival to the last pulse.
    double Tail() const { return total - lastArrival; }

    // Where the pen is `elapsed` seconds after the first step byte, on the
    // picture that starts at `start`: the path it has drawn, its current
    // place last. Empty before the first step starts.
    std::vector<Point> DrawnPath(Point start, double elapsed) const;

private:
    struct Step {
        int dx = 0;
        int dy = 0;
        double begins = 0;  // its first pulse
        double ends = 0;    // one pulse time after its last
    };

    std::vector<Step> steps;
    double total = 0;
    double lastArrival = 0;
};

// "about 12 s", "about 4 min 30 s", "about 1 h 5 min": to the second below a
// minute, to ten seconds below an hour, to the minute above.
std::string AboutText(double seconds);
