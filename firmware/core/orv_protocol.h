/* The device's side of the line protocol: fed the received bytes one by one,
 * it says when to answer and which steps came. No hardware access, so the
 * host's tools and tests decode the stream with it too. */
#ifndef ORV_PROTOCOL_H
#define ORV_PROTOCOL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum orv_event {
    ORV_NOTHING, /* noise before a handshake, a high byte before the first step, the first byte of a step */
    ORV_ANSWER,  /* send ORV_HANDSHAKE back now; after a picture's steps, that picture is over */
    ORV_REPEAT,  /* a handshake byte after the answer: answer again unless the last answer is recent */
    ORV_STEP,    /* a whole step came */
    ORV_BROKEN   /* a line error or a byte that is no step part: the picture is abandoned */
};

enum orv_state {
    ORV_WAITING,   /* for a handshake */
    ORV_ANSWERED,  /* repeating the answer until the first step byte */
    ORV_DRAWING,   /* taking steps until the line falls idle or the next handshake */
    ORV_DISCARDING /* after a broken picture, until the line falls idle */
};

struct orv_step {
    int8_t dx;
    int8_t dy;
};

struct orv_protocol {
    uint8_t state;
    uint8_t holding; /* the horizontal byte of a step came, the vertical not yet */
    uint8_t first;
};

void orv_protocol_init(struct orv_protocol *p);

/* One received byte; `error` when it came with a framing or overrun error.
 * On ORV_STEP the step is stored in *step. */
enum orv_event orv_protocol_feed(struct orv_protocol *p, uint8_t byte, uint8_t error, struct orv_step *step);

/* The line has been idle for the end-of-picture time. Returns 1 when that
 * ended a picture. A broken picture's discarding ends too, silently; an
 * answered handshake still waits for its first step. */
uint8_t orv_protocol_idle(struct orv_protocol *p);

#ifdef __cplusplus
}
#endif

#endif
