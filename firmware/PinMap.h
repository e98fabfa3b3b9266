/* Where the device's signals are, for each board; the firmware and the
 * simulator harness both read this. Ports are letters, bits 0-7.
 *
 * Nothing of the machine sits on the ISP pins (MOSI, MISO, SCK), which an
 * ISP programmer drives while it flashes a powered board. */
#ifndef ORVINDEL_PIN_MAP_H
#define ORVINDEL_PIN_MAP_H

/* ATmega328P: Uno or Nano with a CNC Shield V3, on its X and Y sockets. */
#define ORV_M328P_X_STEP_PORT 'D' /* D2, X.STEP */
#define ORV_M328P_X_STEP_BIT 2
#define ORV_M328P_X_DIR_PORT 'D' /* D5, X.DIR */
#define ORV_M328P_X_DIR_BIT 5
#define ORV_M328P_Y_STEP_PORT 'D' /* D3, Y.STEP */
#define ORV_M328P_Y_STEP_BIT 3
#define ORV_M328P_Y_DIR_PORT 'D' /* D6, Y.DIR */
#define ORV_M328P_Y_DIR_BIT 6
#define ORV_M328P_ENABLE_PORT 'B' /* D8, both drivers, low = on */
#define ORV_M328P_ENABLE_BIT 0
#define ORV_M328P_PEN_PORT 'B' /* D9, the shield's X end-stop pin, high = pen down */
#define ORV_M328P_PEN_BIT 1
#define ORV_M328P_CTS_PORT 'C' /* A3, low = ready */
#define ORV_M328P_CTS_BIT 3

/* ATmega2560: Mega with a RAMPS 1.4. */
#define ORV_M2560_X_STEP_PORT 'F' /* A0 */
#define ORV_M2560_X_STEP_BIT 0
#define ORV_M2560_X_DIR_PORT 'F' /* A1 */
#define ORV_M2560_X_DIR_BIT 1
#define ORV_M2560_X_ENABLE_PORT 'D' /* D38, low = on */
#define ORV_M2560_X_ENABLE_BIT 7
#define ORV_M2560_Y_STEP_PORT 'F' /* A6 */
#define ORV_M2560_Y_STEP_BIT 6
#define ORV_M2560_Y_DIR_PORT 'F' /* A7 */
#define ORV_M2560_Y_DIR_BIT 7
#define ORV_M2560_Y_ENABLE_PORT 'F' /* A2, low = on */
#define ORV_M2560_Y_ENABLE_BIT 2
#define ORV_M2560_PEN_PORT 'B' /* D11, servo header 1, high = pen down */
#define ORV_M2560_PEN_BIT 5
#define ORV_M2560_CTS_PORT 'E' /* D5, low = ready */
#define ORV_M2560_CTS_BIT 3
/* INT0-INT3 (D21-D18) and INT4-INT7 (D2, D3 and two unrouted pins): inputs
 * with pull-ups, so that nothing floats there. */
#define ORV_M2560_PULLUP_PORT 'D'
#define ORV_M2560_PULLUP_MASK 0x0F
#define ORV_M2560_PULLUP2_PORT 'E'
#define ORV_M2560_PULLUP2_MASK 0xF0

/* DIR high is the positive direction of the axis: x to the right, y down,
 * as the picture's units. One STEP pulse is one unit. */

#if defined(__AVR_ATmega328P__)
#define ORV_X_STEP_PORT ORV_M328P_X_STEP_PORT
#define ORV_X_STEP_BIT ORV_M328P_X_STEP_BIT
#define ORV_X_DIR_PORT ORV_M328P_X_DIR_PORT
#define ORV_X_DIR_BIT ORV_M328P_X_DIR_BIT
#define ORV_X_ENABLE_PORT ORV_M328P_ENABLE_PORT
#define ORV_X_ENABLE_BIT ORV_M328P_ENABLE_BIT
#define ORV_Y_STEP_PORT ORV_M328P_Y_STEP_PORT
#define ORV_Y_STEP_BIT ORV_M328P_Y_STEP_BIT
#define ORV_Y_DIR_PORT ORV_M328P_Y_DIR_PORT
#define ORV_Y_DIR_BIT ORV_M328P_Y_DIR_BIT
#define ORV_Y_ENABLE_PORT ORV_M328P_ENABLE_PORT
#define ORV_Y_ENABLE_BIT ORV_M328P_ENABLE_BIT
#define ORV_PEN_PORT ORV_M328P_PEN_PORT
#define ORV_PEN_BIT ORV_M328P_PEN_BIT
#define ORV_CTS_PORT ORV_M328P_CTS_PORT
#define ORV_CTS_BIT ORV_M328P_CTS_BIT
#elif defined(__AVR_ATmega2560__)
#define ORV_X_STEP_PORT ORV_M2560_X_STEP_PORT
#define ORV_X_STEP_BIT ORV_M2560_X_STEP_BIT
#define ORV_X_DIR_PORT ORV_M2560_X_DIR_PORT
#define ORV_X_DIR_BIT ORV_M2560_X_DIR_BIT
#define ORV_X_ENABLE_PORT ORV_M2560_X_ENABLE_PORT
#define ORV_X_ENABLE_BIT ORV_M2560_X_ENABLE_BIT
#define ORV_Y_STEP_PORT ORV_M2560_Y_STEP_PORT
#define ORV_Y_STEP_BIT ORV_M2560_Y_STEP_BIT
#define ORV_Y_DIR_PORT ORV_M2560_Y_DIR_PORT
#define ORV_Y_DIR_BIT ORV_M2560_Y_DIR_BIT
#define ORV_Y_ENABLE_PORT ORV_M2560_Y_ENABLE_PORT
#define ORV_Y_ENABLE_BIT ORV_M2560_Y_ENABLE_BIT
#define ORV_PEN_PORT ORV_M2560_PEN_PORT
#define ORV_PEN_BIT ORV_M2560_PEN_BIT
#define ORV_CTS_PORT ORV_M2560_CTS_PORT
#define ORV_CTS_BIT ORV_M2560_CTS_BIT
#define ORV_PULLUP_PORT ORV_M2560_PULLUP_PORT
#define ORV_PULLUP_MASK ORV_M2560_PULLUP_MASK
#define ORV_PULLUP2_PORT ORV_M2560_PULLUP2_PORT
#define ORV_PULLUP2_MASK ORV_M2560_PULLUP2_MASK
#elif defined(__AVR__)
#error "No pin map for this chip: add its set to PinMap.h"
#endif

#endif
