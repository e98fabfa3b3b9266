#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// Tells when the firmware has made each step it was sent: step k is made once
// each axis has had the pulses of steps 0 to k. Counting pulses rather than
// looking at the position catches a firmware that moves the wrong way, too.
class StepTrace {
public:
    // A step that the decoder saw go to the firmware.
    void Expect(int dx, int dy);
    // How many of the steps still waiting are made, now that the axes have
    // had these pulses since the last Clear; each is counted once.
    std::size_t Made(std::uint64_t xPulses, std::uint64_t yPulses);
    std::size_t Waiting() const { return waiting.size(); }
    // The firmware dropped the newest `count` steps still waiting; the axes
    // have had these pulses.
    void DropNewest(std::size_t count, std::uint64_t xPulses, std::uint64_t yPulses);
    void Clear();

private:
    struct Need {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
    };
    std::deque<Need> waiting;
    Need total;
};
