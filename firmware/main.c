/* The device's pins and interrupts; everything else is in core/. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/signature.h>
#include <avr/sleep.h>
#include <stdint.h>
#include <util/delay.h>

#include "Config.h"
#include "DeviceProtocol.h"
#include "PinMap.h"
#include "orv_baud.h"
#include "orv_device.h"

/* PINx, DDRx and PORTx of ports A to G lie three apart from 0x20 on both chips. */
#define ORV_PIN_REG(port) (*(volatile uint8_t *)(0x20 + 3 * ((port) - 'A')))
#define ORV_DDR_REG(port) (*(volatile uint8_t *)(0x21 + 3 * ((port) - 'A')))
#define ORV_PORT_REG(port) (*(volatile uint8_t *)(0x22 + 3 * ((port) - 'A')))
#define ORV_OUTPUT(name) (ORV_DDR_REG(ORV_##name##_PORT) |= (uint8_t)(1 << ORV_##name##_BIT))
#define ORV_SET(name, on)                                                \
    do {                                                                 \
        if (on)                                                          \
            ORV_PORT_REG(ORV_##name##_PORT) |= (uint8_t)(1 << ORV_##name##_BIT);  \
        else                                                             \
            ORV_PORT_REG(ORV_##name##_PORT) &= (uint8_t)~(1 << ORV_##name##_BIT); \
    } while (0)

#define ORV_PULSE_TOP (F_CPU / 8 / ORV_MAX_PULSE_RATE - 1)
#if ORV_PULSE_TOP > 65535 || ORV_MAX_PULSE_RATE > 20000
#error "ORV_MAX_PULSE_RATE must lie between 31 and 20000"
#endif

#define ORV_HOLD_STEPS (ORV_MAX_PULSE_RATE * 1UL * ORV_CTS_HOLD_MS / 1000 / ORV_MAX_STEP)
#define ORV_HOLD_BYTES (ORV_STEP_BYTES * (ORV_HOLD_STEPS > 0 ? ORV_HOLD_STEPS : 1))
#define ORV_HIGH_MARK (ORV_RING_BYTES - ORV_CTS_HEADROOM)
#define ORV_LOW_MARK (ORV_HIGH_MARK - ORV_HOLD_BYTES)
#if ORV_RING_BYTES % ORV_STEP_BYTES != 0 || ORV_RING_BYTES < ORV_CTS_HEADROOM + ORV_HOLD_BYTES + ORV_STEP_BYTES \
    || ORV_RING_BYTES > 65534
#error "ORV_RING_BYTES must be even, below 65535 and leave room for the CTS headroom and hold"
#endif

static uint8_t ring[ORV_RING_BYTES];
static struct orv_device device;

static void show_cts(void)
{
    ORV_SET(CTS, !orv_device_ready(&device));
}

#if defined(USART0_RX_vect)
#define ORV_RX_VECTOR USART0_RX_vect
#else
#define ORV_RX_VECTOR USART_RX_vect
#endif

ISR(ORV_RX_VECTOR)
{
    /* The status belongs to the byte at the head of the FIFO: read it first. */
    const uint8_t status = UCSR0A;
    const uint8_t byte = UDR0;
    if (orv_device_receive(&device, byte, (status & (_BV(FE0) | _BV(DOR0))) != 0) && (UCSR0A & _BV(UDRE0)))
        UDR0 = ORV_HANDSHAKE;
    show_cts();
}

ISR(TIMER1_COMPA_vect)
{
    struct orv_output out;
    orv_device_tick(&device, &out);
    ORV_SET(X_ENABLE, !out.enable);
    ORV_SET(Y_ENABLE, !out.enable);
    ORV_SET(X_DIR, out.dir & ORV_PULSE_X);
    ORV_SET(Y_DIR, out.dir & ORV_PULSE_Y);
    if (out.pulse) {
        /* DIR set-up before the rising edge, then the pulse's high time:
         * 650 ns and 1.9 us for a DRV8825, less for an A4988. The low time
         * lasts until the next tick. */
        _delay_us(1);
        ORV_SET(X_STEP, out.pulse & ORV_PULSE_X);
        ORV_SET(Y_STEP, out.pulse & ORV_PULSE_Y);
        _delay_us(2);
        ORV_SET(X_STEP, 0);
        ORV_SET(Y_STEP, 0);
    }
    ORV_SET(PEN, out.pen);
    show_cts();
}

static void set_up_pins(void)
{
#if defined(JTD)
    /* JTAG would take port F's upper pins; the write must come twice within four cycles. */
    const uint8_t jtag_off = MCUCR | _BV(JTD);
    MCUCR = jtag_off;
    MCUCR = jtag_off;
#endif
    ORV_OUTPUT(X_STEP);
    ORV_OUTPUT(X_DIR);
    ORV_OUTPUT(Y_STEP);
    ORV_OUTPUT(Y_DIR);
    ORV_OUTPUT(X_ENABLE);
    ORV_OUTPUT(Y_ENABLE);
    ORV_OUTPUT(PEN);
    ORV_OUTPUT(CTS);
    ORV_SET(X_ENABLE, 0);
    ORV_SET(Y_ENABLE, 0);
#if defined(ORV_PULLUP_PORT)
    ORV_PORT_REG(ORV_PULLUP_PORT) |= ORV_PULLUP_MASK;
#endif
#if defined(ORV_PULLUP2_PORT)
    ORV_PORT_REG(ORV_PULLUP2_PORT) |= ORV_PULLUP2_MASK;
#endif
}

static void set_up_line(void)
{
    UBRR0 = ORV_BAUD_UBRR(F_CPU, ORV_LINE_RATE);
    UCSR0A = ORV_BAUD_U2X(F_CPU, ORV_LINE_RATE) ? _BV(U2X0) : 0;
    UCSR0C = _BV(UCSZ01) | _BV(UCSZ00); /* 8N1 */
    UCSR0B = _BV(RXCIE0) | _BV(RXEN0) | _BV(TXEN0);
}

static void set_up_clock(void)
{
    OCR1A = ORV_PULSE_TOP;
    TCCR1A = 0;
    TCCR1B = _BV(WGM12) | _BV(CS11); /* CTC, F_CPU / 8 */
    TIMSK1 = _BV(OCIE1A);
}

int main(void)
{
    const struct orv_device_config config = {
        ring,
        ORV_RING_BYTES,
        ORV_HIGH_MARK,
        ORV_LOW_MARK,
        ORV_TICKS(ORV_IDLE_MS),
        ORV_TICKS(ORV_PEN_SETTLE_MS),
        ORV_TICKS(ORV_ANSWER_GAP_MS),
        ORV_TICKS(ORV_IDLE_RELEASE_MS),
        ORV_RETURN_TO_START,
    };
    orv_device_init(&device, &config);
    set_up_pins();
    show_cts();
    set_up_line();
    set_up_clock();
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
    for (;;)
        sleep_mode();
}
