#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "BoardPins.h"

struct avr_t;
struct avr_irq_t;
struct avr_uart_t;

// The microcontroller of the drawing machine in simavr, running the very image
// a user flashes, with its serial line fed at the pace of a 9600 bit/s line.
// Everything here runs on the one thread that calls Run; the hooks are called
// from inside Run.
class Board {
public:
    struct Hooks {
        // A pin's new level.
        std::function<void(bool)> xStep, xDir, yStep, yDir, pen;
        // CTS's new state: true = ready (the pin low).
        std::function<void(bool)> clearToSend;
        // A byte the firmware started to send.
        std::function<void(std::uint8_t)> sent;
        // A byte the UART took from the line, and whether it had a bad stop bit.
        std::function<void(std::uint8_t, bool)> fed;
        // The receiver's bit rate, each time the firmware sets another one.
        std::function<void(double rate, std::uint16_t ubrr, bool u2x)> rate;
    };

    // Loads `elf` into a simulated `mcu` at `clock` Hz; throws std::runtime_error.
    Board(const std::string& mcu, const std::string& elf, std::uint32_t clock, BoardPins pins, Hooks hooks);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The reset pin: the firmware starts again, and the line's bytes not yet
    // fed are gone.
    void Reset();
    // Runs the chip for `cycles`; false once the core has stopped for good
    // (crashed, or asleep with interrupts off).
    bool Run(std::uint64_t cycles);
    std::uint64_t Cycle() const;

    // Bytes from the program, fed one a frame while CTS is ready; `badStop`
    // gives this one a framing error.
    void Queue(std::uint8_t byte, bool badStop = false);
    std::size_t Queued() const { return line.size(); }
    // Moments a byte came while the firmware had two or more unread.
    std::uint64_t Overruns() const { return overruns; }

private:
    static std::uint64_t Feed(avr_t* avr, std::uint64_t when, void* self);
    static std::uint64_t SliceEnd(avr_t* avr, std::uint64_t when, void* self);
    void Listen(PinRef pin, std::function<void(bool)>* hook);
    void Kick();
    void CheckRate();

    std::uint32_t clock;
    BoardPins pins;
    Hooks hooks;
    avr_t* avr = nullptr;
    avr_uart_t* uart = nullptr;

    // Each byte with simavr's framing-error flag where it has one.
    std::deque<std::uint16_t> line;
    bool ctsReady = true;
    bool feeding = false;
    bool sliceOver = false;
    // When the line is free for the next start bit, in cycles times kLineBitRate.
    std::uint64_t lineFree = 0;
    std::uint64_t overruns = 0;
    std::uint32_t seenRate = 0;
};
