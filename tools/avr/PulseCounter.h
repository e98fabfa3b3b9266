#pragma once

#include <cstdint>

// One axis of the machine as its driver sees it: each rising edge of STEP
// moves one unit, in the direction DIR shows at that moment (high = positive).
class PulseCounter {
public:
    explicit PulseCounter(std::int64_t at = 0) : position(at) {}

    void Dir(bool high) { positive = high; }
    // STEP's new level; true when it made a pulse.
    bool Step(bool high);

    std::int64_t Position() const { return position; }
    std::uint64_t Pulses() const { return pulses; }
    // Starts a new count of pulses; the position stays where it is.
    void ClearPulses() { pulses = 0; }
    // The chip has reset: its pins let go of STEP and DIR.
    void Release();

private:
    std::int64_t position = 0;
    std::uint64_t pulses = 0;
    bool positive = false;
    bool level = false;
};
