#pragma once

#include <cstdint>

#include "orv_protocol.h"

// The firmware's own decoder, listening to the bytes the UART took, so that
// the harness knows which steps the firmware was sent without trusting the
// firmware to say.
class ProtocolTap {
public:
    struct Heard {
        bool handshake = false;
        bool step = false;
        int dx = 0;
        int dy = 0;
    };

    ProtocolTap() { Reset(); }
    Heard Take(std::uint8_t byte);
    // The firmware has ended its picture (the line fell idle).
    void PictureOver();
    void Reset();

private:
    orv_protocol protocol{};
};
