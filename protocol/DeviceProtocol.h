/* The line protocol between Orvindel and the drawing device, read by the
 * program (C++) and by the device's firmware (C, avr-gcc) alike.
 *
 * The program sends ORV_HANDSHAKE, again and again, until the device sends
 * ORV_HANDSHAKE back. It then sends the picture: ORV_STEP_BYTES bytes a step,
 * the horizontal part first, each part plus ORV_STEP_OFFSET, so parts of
 * -ORV_MAX_STEP to +ORV_MAX_STEP are the bytes 0 to 250. There is no count and
 * no end marker: the picture ends when the line falls idle. Handshake bytes
 * that were on their way when the device answered may arrive before the
 * first step byte; the handshake is above 250 so they can be told apart. */
#ifndef ORVINDEL_DEVICE_PROTOCOL_H
#define ORVINDEL_DEVICE_PROTOCOL_H

#include <stdint.h>

#define ORV_LINE_RATE 9600 /* bit/s, 8 data bits, no parity, 1 stop bit */
#define ORV_FRAME_BITS 10  /* start, 8 data, stop */
#define ORV_HANDSHAKE 252
#define ORV_STEP_OFFSET 125
#define ORV_MAX_STEP 125
#define ORV_STEP_BYTES 2
/* The largest byte that is a step part. */
#define ORV_LAST_STEP_BYTE (ORV_STEP_OFFSET + ORV_MAX_STEP)

#ifdef __cplusplus
/* Not 0, which cannot be told from no reply. */
inline constexpr uint8_t kHandshakeValue = ORV_HANDSHAKE;
inline constexpr int kStepOffset = ORV_STEP_OFFSET;
/* The longest step, per axis, that a click appends and the device takes in one byte. */
inline constexpr int32_t kMaxStep = ORV_MAX_STEP;
inline constexpr int kLastStepByte = ORV_LAST_STEP_BYTE;
inline constexpr int kStepBytes = ORV_STEP_BYTES;
inline constexpr int kLineRate = ORV_LINE_RATE;
inline constexpr int kFrameBits = ORV_FRAME_BITS;
#endif

#endif
