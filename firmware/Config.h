/* The firmware's build settings; each can be given on the compiler's command
 * line (-DORV_MAX_PULSE_RATE=800) to build an image for another machine. */
#ifndef ORVINDEL_FIRMWARE_CONFIG_H
#define ORVINDEL_FIRMWARE_CONFIG_H

/* STEP pulses a second on the axis that moves farther. There is no
 * acceleration ramp, so this must stay below the rate at which the motor
 * starts and stops without losing steps (see the README). */
#ifndef ORV_MAX_PULSE_RATE
#define ORV_MAX_PULSE_RATE 400
#endif

/* After the pen output goes down, the time the pen takes to reach the paper;
 * the first line waits for it. */
#ifndef ORV_PEN_SETTLE_MS
#define ORV_PEN_SETTLE_MS 100
#endif

/* A line quiet this long, after the first step byte and while CTS is ready,
 * ends the picture. */
#define ORV_IDLE_MS 500

/* Until the first step byte, each handshake byte this long after the last
 * answer is answered again, so that an answer lost on the line costs the
 * program its repeats of the next 25 ms or so, not the whole handshake. */
#define ORV_ANSWER_GAP_MS 25

/* 1: after each picture the pen goes up and back to where the picture
 * began, so every picture starts at the same place. 0: the next picture
 * starts where the last one ended. */
#ifndef ORV_RETURN_TO_START
#define ORV_RETURN_TO_START 1
#endif

/* With the pen up and the machine still this long, the drivers are
 * switched off (the motors go cool and can be turned by hand); the next
 * step switches them on again. 0 keeps them on for good. */
#ifndef ORV_IDLE_RELEASE_MS
#define ORV_IDLE_RELEASE_MS 0
#endif

/* The longest CTS stays off: the marks are this much drawing apart when
 * every step is the longest. */
#ifndef ORV_CTS_HOLD_MS
#define ORV_CTS_HOLD_MS 1000
#endif

/* Bytes that may still arrive after CTS drops: a USB adapter or a UART's
 * transmit FIFO sends what it already holds. */
#define ORV_CTS_HEADROOM 64

/* As much RAM as the ring can have, leaving the rest to the stack. */
#ifndef ORV_RING_BYTES
#if defined(__AVR_ATmega2560__)
#define ORV_RING_BYTES 7936
#else
#define ORV_RING_BYTES 1792
#endif
#endif

#define ORV_TICKS(ms) ((uint32_t)(((uint64_t)(ms) * ORV_MAX_PULSE_RATE + 999) / 1000))

#endif
