#include "orv_device.h"

#include "DeviceProtocol.h"

void orv_device_init(struct orv_device *d, const struct orv_device_config *c)
{
    orv_protocol_init(&d->protocol);
    orv_ring_init(&d->ring, c->ring, c->ring_size, c->high_mark, c->low_mark);
    orv_line_start(&d->line, 0, 0);
    d->idle_ticks = c->idle_ticks;
    d->settle_ticks = c->settle_ticks;
    d->quiet = 0;
    d->settle = 0;
    d->pen = 0;
    d->lost = 0;
}

uint8_t orv_device_receive(struct orv_device *d, uint8_t byte, uint8_t error)
{
    struct orv_step step;
    const enum orv_event event = orv_protocol_feed(&d->protocol, byte, error, &step);
    d->quiet = 0;
    if (event == ORV_STEP
        && !orv_ring_put(&d->ring, (uint8_t)(step.dx + ORV_STEP_OFFSET), (uint8_t)(step.dy + ORV_STEP_OFFSET)))
        ++d->lost;
    return event == ORV_ANSWER;
}

uint8_t orv_device_ready(const struct orv_device *d)
{
    return d->ring.ready;
}

static void count_idle(struct orv_device *d)
{
    /* While CTS is off the line is quiet because the device holds it. */
    if (d->protocol.state == ORV_WAITING || !d->ring.ready) {
        d->quiet = 0;
        return;
    }
    if (++d->quiet < d->idle_ticks)
        return;
    /* The end must wait for room behind the picture's last steps. */
    if (!orv_ring_room(&d->ring)) {
        d->quiet = d->idle_ticks;
        return;
    }
    d->quiet = 0;
    if (orv_protocol_idle(&d->protocol))
        orv_ring_put(&d->ring, ORV_RING_END, ORV_RING_END);
}

void orv_device_tick(struct orv_device *d, struct orv_output *out)
{
    count_idle(d);
    out->pulse = 0;
    if (!orv_line_busy(&d->line) && d->settle == 0) {
        uint8_t x, y;
        if (orv_ring_take(&d->ring, &x, &y)) {
            if (x == ORV_RING_END) {
                d->pen = 0;
            } else {
                orv_line_start(&d->line, (int8_t)(x - ORV_STEP_OFFSET), (int8_t)(y - ORV_STEP_OFFSET));
                if (!d->pen) {
                    d->pen = 1;
                    d->settle = d->settle_ticks;
                }
            }
        }
    }
    if (d->settle != 0)
        --d->settle;
    else if (orv_line_busy(&d->line))
        out->pulse = orv_line_tick(&d->line);
    out->dir = d->line.dir;
    out->pen = d->pen;
}
