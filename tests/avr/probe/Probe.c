/* A firmware that exercises the harness, not the protocol: it sends '!' when
   it starts, takes each byte it receives as a command (see below) and echoes
   every byte back. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <stdint.h>
#include <util/delay.h>

#ifndef BAUD
#define BAUD 9600
#endif
#include <util/setbaud.h>

#include "PinMap.h"

/* The ATmega328P's pins; the ports are written out below. */
#if ORV_X_STEP_PORT != 'D' || ORV_X_DIR_PORT != 'D' || ORV_Y_STEP_PORT != 'D' || ORV_Y_DIR_PORT != 'D' \
    || ORV_PEN_PORT != 'B' || ORV_CTS_PORT != 'C'
#error "The pin map moved a signal to another port: follow it here"
#endif
#define X_STEP ORV_X_STEP_BIT
#define X_DIR ORV_X_DIR_BIT
#define Y_STEP ORV_Y_STEP_BIT
#define Y_DIR ORV_Y_DIR_BIT
#define PEN ORV_PEN_BIT
#define CTS ORV_CTS_BIT

static volatile uint8_t ring[64];
static volatile uint8_t head;
static volatile uint8_t tail;
static volatile uint8_t heldBytes;
static volatile uint8_t holding;
/* Timer 1 ticks (0.5 us) between the last bytes received. */
static volatile uint16_t gaps[8];
static volatile uint8_t gapAt;
static volatile uint16_t lastArrival;

ISR(USART_RX_vect)
{
    const uint8_t byte = UDR0;
    const uint16_t now = TCNT1;
    gaps[gapAt] = (uint16_t)(now - lastArrival);
    gapAt = (uint8_t)((gapAt + 1) & 7);
    lastArrival = now;
    if (holding)
        ++heldBytes;
    ring[head] = byte;
    head = (uint8_t)((head + 1) & 63);
}

static void send(uint8_t byte)
{
    while (!(UCSR0A & _BV(UDRE0)))
        ;
    UDR0 = byte;
}

static void pulse(volatile uint8_t* port, uint8_t step, uint8_t dir, uint8_t positive)
{
    if (positive)
        *port |= _BV(dir);
    else
        *port &= (uint8_t)~_BV(dir);
    _delay_us(2);
    *port |= _BV(step);
    _delay_us(2);
    *port &= (uint8_t)~_BV(step);
}

static uint8_t next(void)
{
    for (;;) {
        cli();
        if (head != tail) {
            sei();
            const uint8_t byte = ring[tail];
            tail = (uint8_t)((tail + 1) & 63);
            return byte;
        }
        sleep_enable();
        sei();
        sleep_cpu();
        sleep_disable();
    }
}

int main(void)
{
    DDRD = _BV(X_STEP) | _BV(X_DIR) | _BV(Y_STEP) | _BV(Y_DIR);
    DDRB = _BV(PEN);
    DDRC = _BV(CTS);
    UBRR0H = UBRRH_VALUE;
    UBRR0L = UBRRL_VALUE;
#if USE_2X
    UCSR0A = _BV(U2X0);
#else
    UCSR0A = 0;
#endif
    UCSR0C = _BV(UCSZ01) | _BV(UCSZ00);
    UCSR0B = _BV(RXEN0) | _BV(TXEN0) | _BV(RXCIE0);
    TCCR1B = _BV(CS11);
    set_sleep_mode(SLEEP_MODE_IDLE);
    sei();
    send('!');
    for (;;) {
        const uint8_t byte = next();
        switch (byte) {
        case 'X': pulse(&PORTD, X_STEP, X_DIR, 1); break;
        case 'x': pulse(&PORTD, X_STEP, X_DIR, 0); break;
        case 'Y': pulse(&PORTD, Y_STEP, Y_DIR, 1); break;
        case 'y': pulse(&PORTD, Y_STEP, Y_DIR, 0); break;
        case 'P': PORTB |= _BV(PEN); break;
        case 'p': PORTB &= (uint8_t)~_BV(PEN); break;
        case 'H': /* CTS off for 300 ms; then echo how many bytes came meanwhile */
            heldBytes = 0;
            holding = 1;
            PORTC |= _BV(CTS);
            _delay_ms(300);
            PORTC &= (uint8_t)~_BV(CTS);
            holding = 0;
            send(heldBytes);
            break;
        case 'B': /* deaf for 10 ms, as a firmware that blocks interrupts too long */
            cli();
            _delay_ms(10);
            sei();
            break;
        case 'T': { /* the shortest and longest of the last 8 gaps, low bytes first */
            uint16_t least = 0xFFFF;
            uint16_t most = 0;
            cli();
            for (uint8_t i = 0; i < 8; ++i) {
                if (gaps[i] < least)
                    least = gaps[i];
                if (gaps[i] > most)
                    most = gaps[i];
            }
            sei();
            send((uint8_t)least);
            send((uint8_t)(least >> 8));
            send((uint8_t)most);
            send((uint8_t)(most >> 8));
            break;
        }
        default: break;
        }
        send(byte);
    }
}
