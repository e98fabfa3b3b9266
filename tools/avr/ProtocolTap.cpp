/*
 * Passes each byte to the firmware's decoder and turns its verdict into flags for the harness.
 */
#include "ProtocolTap.h"

#include "DeviceProtocol.h"

ProtocolTap::Heard ProtocolTap::Take(std::uint8_t byte, bool error)
{
    Heard heard;
    // The state is read before the byte is fed, because feeding may change it; handshake values
    // inside a discarded picture do not count.
    heard.handshake = byte == ORV_HANDSHAKE && !error && protocol.state != ORV_DISCARDING;
    orv_step step{};
    switch (orv_protocol_feed(&protocol, byte, error, &step)) {
    case ORV_STEP:
        heard.step = true;
        heard.dx = step.dx;
        heard.dy = step.dy;
        break;
    case ORV_ANSWER:
        heard.answered = true;
        break;
    case ORV_BROKEN:
        heard.broken = true;
        break;
    default:
        break;
    }
    return heard;
}

void ProtocolTap::Quiet()
{
    orv_protocol_idle(&protocol);
}

void ProtocolTap::Reset()
{
    orv_protocol_init(&protocol);
}
