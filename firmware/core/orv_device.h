/* The whole device but its pins: the protocol, the ring of steps with its
 * flow control, the idle end of a picture, the pen and the lines. The
 * receive interrupt feeds it bytes; the pulse clock ticks it. Both run with
 * interrupts off, so nothing here is shared unsafely. */
#ifndef ORV_DEVICE_H
#define ORV_DEVICE_H

#include <stdint.h>

#include "orv_line.h"
#include "orv_protocol.h"
#include "orv_ring.h"

#ifdef __cplusplus
extern "C" {
#endif

struct orv_device_config {
    uint8_t *ring;
    uint16_t ring_size;
    uint16_t high_mark; /* CTS drops once the ring holds this many bytes */
    uint16_t low_mark;  /* and comes back once it holds no more than this */
    /* In ticks of the pulse clock: a line quiet this long ends the picture;
     * after the pen goes down, the time it takes to touch the paper. */
    uint16_t idle_ticks;
    uint16_t settle_ticks;
};

/* What the pins must show after a tick. */
struct orv_output {
    uint8_t pulse; /* ORV_PULSE_X / ORV_PULSE_Y: a STEP pulse now */
    uint8_t dir;   /* ORV_PULSE_X / ORV_PULSE_Y set: that axis runs positive */
    uint8_t pen;   /* 1 = down */
};

struct orv_device {
    struct orv_protocol protocol;
    struct orv_ring ring;
    struct orv_line line;
    uint16_t idle_ticks;
    uint16_t settle_ticks;
    uint16_t quiet;  /* ticks the line has been idle while CTS was ready */
    uint16_t settle; /* ticks left before the pen has come down */
    uint8_t pen;
    uint16_t lost;   /* steps that found the ring full */
};

void orv_device_init(struct orv_device *d, const struct orv_device_config *c);
/* A received byte, `error` when it came with a framing or overrun error.
 * Returns 1 when ORV_HANDSHAKE must be sent back now. */
uint8_t orv_device_receive(struct orv_device *d, uint8_t byte, uint8_t error);
void orv_device_tick(struct orv_device *d, struct orv_output *out);
/* CTS: 1 while the line may send. */
uint8_t orv_device_ready(const struct orv_device *d);

#ifdef __cplusplus
}
#endif

#endif
