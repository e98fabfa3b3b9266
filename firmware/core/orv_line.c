#include "orv_line.h"

static uint8_t magnitude(int8_t v)
{
    return (uint8_t)(v < 0 ? -v : v);
}

void orv_line_start(struct orv_line *l, int8_t dx, int8_t dy)
{
    const uint8_t ax = magnitude(dx);
    const uint8_t ay = magnitude(dy);
    l->minor_is_x = ax < ay;
    l->major = l->minor_is_x ? ay : ax;
    l->minor = l->minor_is_x ? ax : ay;
    l->ticks = l->major;
    /* Starting half way puts the minor axis's pulses in the middle of their
     * spans, so the line is symmetric about its centre. */
    l->error = l->major / 2;
    l->dir = (uint8_t)((dx > 0 ? ORV_PULSE_X : 0) | (dy > 0 ? ORV_PULSE_Y : 0));
}

uint8_t orv_line_busy(const struct orv_line *l)
{
    return l->ticks != 0;
}

uint8_t orv_line_tick(struct orv_line *l)
{
    uint8_t pulse = l->minor_is_x ? ORV_PULSE_Y : ORV_PULSE_X;
    /* At most 125 + 250: no overflow of 16 bits, and below 256 once reduced. */
    uint16_t sum = (uint16_t)l->error + l->minor;
    if (l->ticks == 0)
        return 0;
    if (sum >= l->major) {
        sum -= l->major;
        pulse |= l->minor_is_x ? ORV_PULSE_X : ORV_PULSE_Y;
    }
    l->error = (uint8_t)sum;
    --l->ticks;
    return pulse;
}
