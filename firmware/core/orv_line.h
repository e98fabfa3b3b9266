/* One step drawn as a straight line: the axis that moves farther pulses on
 * every tick, the other spread evenly over the same ticks (Bresenham). */
#ifndef ORV_LINE_H
#define ORV_LINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORV_PULSE_X 0x01
#define ORV_PULSE_Y 0x02

struct orv_line {
    uint8_t ticks; /* left to go */
    uint8_t major;
    uint8_t minor;
    uint8_t minor_is_x;
    uint8_t error;
    uint8_t dir; /* ORV_PULSE_X / ORV_PULSE_Y set for an axis that runs positive */
};

void orv_line_start(struct orv_line *l, int8_t dx, int8_t dy);
/* The axes to pulse on this tick; call while orv_line_busy. */
uint8_t orv_line_tick(struct orv_line *l);
uint8_t orv_line_busy(const struct orv_line *l);

#ifdef __cplusplus
}
#endif

#endif
