#include "orv_device.h"

#include "DeviceProtocol.h"

void orv_device_init(struct orv_device *d, const struct orv_device_config *c)
{
    orv_protocol_init(&d->protocol);
    orv_ring_init(&d->ring, c->ring, c->ring_size, c->high_mark, c->low_mark);
    orv_line_start(&d->line, 0, 0);
    d->config = *c;
    d->quiet = 0;
    d->settle = 0;
    d->since_answer = c->answer_gap_ticks;
    d->still = 0;
    d->pen = 0;
    d->enabled = 1;
    d->end_due = 0;
    d->ends_queued = 0;
    d->newest = 0;
    d->away_x = d->away_y = 0;
    d->back_x = d->back_y = 0;
    d->lost = 0;
    d->broken = 0;
}

static void put_end(struct orv_device *d)
{
    d->end_due = !orv_ring_put(&d->ring, ORV_RING_END, ORV_RING_END);
    if (!d->end_due) {
        ++d->ends_queued;
        d->newest = 0;
    }
}

/* The pen leaves the paper, and once it has, the way back begins. */
static void lift_pen(struct orv_device *d)
{
    if (!d->pen)
        return;
    d->pen = 0;
    d->settle = d->config.settle_ticks;
    if (d->config.return_to_start) {
        d->back_x = -d->away_x;
        d->back_y = -d->away_y;
    }
    d->away_x = d->away_y = 0;
}

/* Only the broken picture goes: an earlier one still in the ring was whole. */
static void abandon_picture(struct orv_device *d)
{
    orv_ring_drop_newest(&d->ring, d->newest);
    d->newest = 0;
    ++d->broken;
    if (d->ends_queued != 0 || d->end_due)
        return;
    /* A line of the way back is drawn to its end, or the way is lost. */
    if (d->pen)
        d->line.ticks = 0;
    lift_pen(d);
}

static uint8_t answer(struct orv_device *d)
{
    d->since_answer = 0;
    return 1;
}

uint8_t orv_device_receive(struct orv_device *d, uint8_t byte, uint8_t error)
{
    struct orv_step step;
    const uint8_t drawing = d->protocol.state == ORV_DRAWING;
    /* A program that handshakes again keeps a broken picture's line from
     * ever falling idle; its handshakes are no part of that picture. */
    const uint8_t handshaking = d->protocol.state == ORV_DISCARDING && byte == ORV_HANDSHAKE && !error;
    const enum orv_event event = orv_protocol_feed(&d->protocol, byte, error, &step);
    if (!handshaking)
        d->quiet = 0;
    switch (event) {
    case ORV_ANSWER:
        if (drawing)
            put_end(d);
        /* Whatever the ring holds now belongs to earlier pictures. */
        d->newest = 0;
        return answer(d);
    case ORV_REPEAT:
        /* Repeated, an answer lost on the line is mended by the next one. */
        return d->since_answer >= d->config.answer_gap_ticks ? answer(d) : 0;
    case ORV_STEP:
        if (d->end_due)
            put_end(d);
        if (orv_ring_put(&d->ring, (uint8_t)(step.dx + ORV_STEP_OFFSET), (uint8_t)(step.dy + ORV_STEP_OFFSET)))
            ++d->newest;
        else
            ++d->lost;
        return 0;
    case ORV_BROKEN:
        abandon_picture(d);
        return 0;
    default:
        return 0;
    }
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
    if (++d->quiet < d->config.idle_ticks)
        return;
    d->quiet = 0;
    if (orv_protocol_idle(&d->protocol))
        put_end(d);
}

static int8_t part_of(int32_t *rest)
{
    const int32_t part = *rest > ORV_MAX_STEP ? ORV_MAX_STEP : (*rest < -ORV_MAX_STEP ? -ORV_MAX_STEP : *rest);
    *rest -= part;
    return (int8_t)part;
}

static void next_line(struct orv_device *d)
{
    uint8_t x, y;
    if (d->back_x != 0 || d->back_y != 0) {
        const int8_t dx = part_of(&d->back_x);
        orv_line_start(&d->line, dx, part_of(&d->back_y));
        return;
    }
    if (!orv_ring_take(&d->ring, &x, &y))
        return;
    /* Entries are taken oldest first, so once the ring is down to the
     * picture now coming, what is taken is its own. */
    if (d->newest > d->ring.count / 2)
        d->newest = d->ring.count / 2;
    if (x == ORV_RING_END) {
        --d->ends_queued;
        lift_pen(d);
        return;
    }
    orv_line_start(&d->line, (int8_t)(x - ORV_STEP_OFFSET), (int8_t)(y - ORV_STEP_OFFSET));
    if (!d->pen) {
        d->pen = 1;
        d->settle = d->config.settle_ticks;
    }
}

static void count_still(struct orv_device *d)
{
    if (orv_line_busy(&d->line) || d->pen || d->settle != 0) {
        d->still = 0;
        d->enabled = 1;
        return;
    }
    if (d->config.release_ticks == 0)
        return;
    if (d->still < d->config.release_ticks)
        ++d->still;
    else
        d->enabled = 0;
}

void orv_device_tick(struct orv_device *d, struct orv_output *out)
{
    count_idle(d);
    if (d->since_answer < d->config.answer_gap_ticks)
        ++d->since_answer;
    if (d->end_due)
        put_end(d);
    out->pulse = 0;
    if (!orv_line_busy(&d->line) && d->settle == 0)
        next_line(d);
    count_still(d);
    if (d->settle != 0) {
        --d->settle;
    } else if (orv_line_busy(&d->line)) {
        out->pulse = orv_line_tick(&d->line);
        if (d->pen) {
            if (out->pulse & ORV_PULSE_X)
                d->away_x += (d->line.dir & ORV_PULSE_X) ? 1 : -1;
            if (out->pulse & ORV_PULSE_Y)
                d->away_y += (d->line.dir & ORV_PULSE_Y) ? 1 : -1;
        }
    }
    out->dir = d->line.dir;
    out->pen = d->pen;
    out->enable = d->enabled;
}
