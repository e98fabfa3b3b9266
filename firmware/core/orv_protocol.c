#include "orv_protocol.h"

#include "DeviceProtocol.h"

void orv_protocol_init(struct orv_protocol *p)
{
    p->state = ORV_WAITING;
    p->holding = 0;
    p->first = 0;
}

static enum orv_event take_step_byte(struct orv_protocol *p, uint8_t byte, struct orv_step *step)
{
    if (!p->holding) {
        p->first = byte;
        p->holding = 1;
        return ORV_NOTHING;
    }
    p->holding = 0;
    step->dx = (int8_t)(p->first - ORV_STEP_OFFSET);
    step->dy = (int8_t)(byte - ORV_STEP_OFFSET);
    return ORV_STEP;
}

/* One byte lost or garbled shifts the pairing of x and y for the rest of
 * the picture, so nothing more of it may be drawn. */
static enum orv_event broken(struct orv_protocol *p)
{
    p->state = ORV_DISCARDING;
    p->holding = 0;
    return ORV_BROKEN;
}

enum orv_event orv_protocol_feed(struct orv_protocol *p, uint8_t byte, uint8_t error, struct orv_step *step)
{
    switch (p->state) {
    case ORV_WAITING:
        /* A board reset by the port's opening, or a line just plugged in,
         * can give a broken frame that looks like the handshake. */
        if (error || byte != ORV_HANDSHAKE)
            return ORV_NOTHING;
        p->state = ORV_ANSWERED;
        return ORV_ANSWER;
    case ORV_ANSWERED:
        if (error)
            return broken(p);
        if (byte == ORV_HANDSHAKE)
            return ORV_REPEAT;
        if (byte > ORV_LAST_STEP_BYTE)
            return ORV_NOTHING;
        p->state = ORV_DRAWING;
        return take_step_byte(p, byte, step);
    case ORV_DRAWING:
        if (error)
            return broken(p);
        if (byte == ORV_HANDSHAKE) {
            /* The program sends again: what came of this picture is all of it. */
            p->state = ORV_ANSWERED;
            p->holding = 0;
            return ORV_ANSWER;
        }
        if (byte > ORV_LAST_STEP_BYTE)
            return broken(p);
        return take_step_byte(p, byte, step);
    default:
        return ORV_NOTHING;
    }
}

uint8_t orv_protocol_idle(struct orv_protocol *p)
{
    if (p->state == ORV_DISCARDING) {
        orv_protocol_init(p);
        return 0;
    }
    if (p->state != ORV_DRAWING)
        return 0;
    orv_protocol_init(p);
    return 1;
}
