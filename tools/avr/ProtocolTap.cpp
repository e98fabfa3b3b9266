#include "ProtocolTap.h"

#include "DeviceProtocol.h"

ProtocolTap::Heard ProtocolTap::Take(std::uint8_t byte)
{
    Heard heard;
    heard.handshake = byte == ORV_HANDSHAKE && protocol.state != ORV_DRAWING;
    orv_step step{};
    if (orv_protocol_feed(&protocol, byte, 0, &step) == ORV_STEP) {
        heard.step = true;
        heard.dx = step.dx;
        heard.dy = step.dy;
    }
    return heard;
}

void ProtocolTap::PictureOver()
{
    orv_protocol_idle(&protocol);
}

void ProtocolTap::Reset()
{
    orv_protocol_init(&protocol);
}
