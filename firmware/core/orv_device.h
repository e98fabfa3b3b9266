/* The whole device but its pins: the protocol, the ring of steps with its
 * flow control, the idle end of a picture, the pen, the lines and the way
 * back to a picture's start. The receive interrupt feeds it bytes; the pulse
 * clock ticks it. Both run with interrupts off, so nothing here is shared
 * unsafely. */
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
     * the time the pen takes to touch the paper, or to leave it; the least
     * time between two answers to one handshake. */
    uint16_t idle_ticks;
    uint16_t settle_ticks;
    uint16_t answer_gap_ticks;
    /* Motors this long still have their drivers switched off; 0 keeps them on. */
    uint32_t release_ticks;
    uint8_t return_to_start; /* after each picture, move back to where it began */
};

/* What the pins must show after a tick. */
struct orv_output {
    uint8_t pulse;  /* ORV_PULSE_X / ORV_PULSE_Y: a STEP pulse now */
    uint8_t dir;    /* ORV_PULSE_X / ORV_PULSE_Y set: that axis runs positive */
    uint8_t pen;    /* 1 = down */
    uint8_t enable; /* 1 = the drivers are on */
};

struct orv_device {
    struct orv_protocol protocol;
    struct orv_ring ring;
    struct orv_line line;
    struct orv_device_config config;
    uint16_t quiet;       /* ticks the line has been idle while CTS was ready */
    uint16_t settle;      /* ticks left before the pen has come down or up */
    uint16_t since_answer; /* ticks since the last answer, up to answer_gap_ticks */
    uint32_t still;       /* ticks without a line, up to release_ticks */
    uint8_t pen;
    uint8_t enabled;
    uint8_t end_due;      /* a picture is over: its end goes into the ring once there is room */
    uint8_t ends_queued;  /* ends of pictures in the ring: what is drawn now is an earlier picture's */
    uint16_t newest;      /* entries in the ring of the picture now coming */
    /* Where the pen is from the start of the picture being drawn, and what
     * is left of the way back there. */
    int32_t away_x, away_y;
    int32_t back_x, back_y;
    uint16_t lost;        /* steps that found the ring full */
    uint16_t broken;      /* pictures abandoned for a line error */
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
