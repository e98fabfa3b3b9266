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
        // The firmware answers now: a picture's reception begins, and the one before is over.
        bool answered = false;
        // The picture is broken off: what came of it is dropped.
        bool broken = false;
        bool step = false;
        int dx = 0;
        int dy = 0;
    };

    ProtocolTap() { Reset(); }
    // A byte the UART took, `error` when it came with a bad stop bit.
    Heard Take(std::uint8_t byte, bool error = false);
    // The line has been idle for the firmware's idle time.
    void Quiet();
    // Bytes now would be taken: quiet ends nothing while nothing is under way.
    // A broken picture's bytes are being thrown away.
    bool Discarding() const { return protocol.state == ORV_DISCARDING; }
    bool Waiting() const { return protocol.state == ORV_WAITING || protocol.state == ORV_ANSWERED; }
    void Reset();

private:
    orv_protocol protocol{};
};
