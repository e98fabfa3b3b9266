/*
 * Runs a firmware image in simavr and plays the serial line and the wiring around it. Run advances
 * the chip by a slice, in which pin changes and sent bytes leave through the hooks. Bytes from
 * Queue wait in a deque until Kick arms a cycle timer; Feed then delivers one frame a call and
 * goes on until the deque is empty or CTS is withdrawn. The line's clock is kept in cycles times
 * the bit rate, so that rounding to whole cycles does not add up.
 */
#include "Board.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <avr_extint.h>
#include <avr_ioport.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_io.h>
#include <sim_irq.h>

#include "LineRate.h"

namespace {

// The hook is the address of a std::function inside the Board's own hooks, which stay in place
// because a Board cannot be copied. An empty one is skipped.
void NotifyPin(avr_irq_t*, std::uint32_t value, void* hook)
{
    const auto& call = *static_cast<std::function<void(bool)>*>(hook);
    if (call)
        call(value != 0);
}

// Without these the firmware crawls: simavr would sleep on each poll of the
// UART's status and print what the firmware sends.
void QuietUart(avr_t* avr)
{
    std::uint32_t flags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~std::uint32_t{AVR_UART_FLAG_POLL_SLEEP | AVR_UART_FLAG_STDIO};
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
}

// simavr would poll every cycle while an external-interrupt pin is low, as
// the Uno's STEP pins on INT0/INT1 are between pulses.
void RelaxExternalInterrupts(avr_t* avr)
{
    for (std::uint8_t i = 0; i < EXTINT_COUNT; ++i)
        avr_extint_set_strict_lvl_trig(avr, i, 0);
}

void NoSleep(avr_t*, avr_cycle_count_t) {}

// simavr's notes on what it loads and configures would mix with the
// harness's output; its errors still go to standard error.
void LogErrors(avr_t*, const int level, const char* format, va_list ap)
{
    if (level <= LOG_ERROR)
        std::vfprintf(stderr, format, ap);
}

}  // namespace

Board::Board(const std::string& mcu, const std::string& elf, std::uint32_t cpuClock, BoardPins wiring, Hooks calls)
    : clock(cpuClock), pins(wiring), hooks(std::move(calls))
{
    avr_global_logger_set(LogErrors);
    // Opening the file first gives the system's reason, through errno, for the message.
    if (FILE* file = std::fopen(elf.c_str(), "rb"))
        std::fclose(file);
    else
        throw std::runtime_error("cannot read the firmware " + elf + ": " + std::strerror(errno));
    elf_firmware_t image{};
    if (elf_read_firmware(elf.c_str(), &image) != 0)
        throw std::runtime_error("cannot read the firmware " + elf);
    avr = avr_make_mcu_by_name(mcu.c_str());
    if (avr == nullptr)
        throw std::runtime_error("simavr does not know the chip " + mcu);
    avr_init(avr);
    avr->log = LOG_NONE;
    // The chip and clock passed to the constructor replace those the image names.
    std::strncpy(image.mmcu, mcu.c_str(), sizeof image.mmcu - 1);
    image.frequency = clock;
    avr_load_firmware(avr, &image);
    avr->frequency = clock;
    // Real time is kept by the caller, who sleeps when the chip is ahead.
    avr->sleep = NoSleep;

    // The cast works because simavr's UART structure begins with its avr_io_t.
    for (avr_io_t* io = avr->io_port; io != nullptr; io = io->next) {
        if (std::strcmp(io->kind, "uart") == 0 && reinterpret_cast<avr_uart_t*>(io)->name == '0')
            uart = reinterpret_cast<avr_uart_t*>(io);
    }
    if (uart == nullptr) {
        // A constructor that throws gets no destructor call, so the chip is ended here.
        avr_terminate(avr);
        throw std::runtime_error(mcu + " has no UART0 in simavr");
    }

    Listen(pins.xStep, &hooks.xStep);
    Listen(pins.xDir, &hooks.xDir);
    Listen(pins.yStep, &hooks.yStep);
    Listen(pins.yDir, &hooks.yDir);
    Listen(pins.pen, &hooks.pen);
    avr_irq_register_notify(
        avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(pins.cts.port), pins.cts.bit),
        [](avr_irq_t*, std::uint32_t value, void* self) {
            auto& board = *static_cast<Board*>(self);
            // CTS is active low: level 0 means ready. The new state is stored before Kick, which
            // reads it and restarts a line that stopped while CTS was off.
            const bool ready = value == 0;
            if (ready == board.ctsReady)
                return;
            board.ctsReady = ready;
            if (board.hooks.clearToSend)
                board.hooks.clearToSend(ready);
            board.Kick();
        },
        this);
    avr_irq_register_notify(
        avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT),
        [](avr_irq_t*, std::uint32_t value, void* self) {
            auto& board = *static_cast<Board*>(self);
            if (board.hooks.sent)
                board.hooks.sent(static_cast<std::uint8_t>(value));
        },
        this);
    QuietUart(avr);
    RelaxExternalInterrupts(avr);
}

Board::~Board()
{
    avr_terminate(avr);
}

void Board::Listen(PinRef pin, std::function<void(bool)>* hook)
{
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(pin.port), pin.bit), NotifyPin, hook);
}

void Board::Reset()
{
    avr_reset(avr);
    RelaxExternalInterrupts(avr);
    line.clear();
    // The reset drops simavr's pending cycle timers, Feed's among them. Left true, this flag would
    // make Kick return each time and no byte would be fed again. Zero in lineFree and seenRate
    // makes the line free at once and has the next rate reported anew.
    feeding = false;
    lineFree = 0;
    seenRate = 0;
    if (!ctsReady) {
        ctsReady = true;
        if (hooks.clearToSend)
            hooks.clearToSend(true);
    }
}

std::uint64_t Board::Cycle() const
{
    return avr->cycle;
}

bool Board::Run(std::uint64_t cycles)
{
    sliceOver = false;
    // The timer ends the slice from inside avr_run, which is called until SliceEnd sets the flag
    // or the core stops.
    avr_cycle_timer_register(avr, cycles, SliceEnd, this);
    while (!sliceOver) {
        const int state = avr_run(avr);
        if (state == cpu_Done || state == cpu_Crashed)
            return false;
    }
    return true;
}

std::uint64_t Board::SliceEnd(avr_t*, std::uint64_t, void* self)
{
    static_cast<Board*>(self)->sliceOver = true;
    // Returning 0 keeps simavr from calling the timer again.
    return 0;
}

void Board::Queue(std::uint8_t byte, bool badStop)
{
    line.push_back(static_cast<std::uint16_t>(byte | (badStop ? UART_INPUT_FE : 0)));
    Kick();
}

void Board::Kick()
{
    if (feeding || line.empty() || !ctsReady)
        return;
    const std::uint64_t now = avr->cycle;
    // Rounds up to whole cycles so that no frame starts before the line is free. If that moment
    // has passed, the timer is set one cycle ahead.
    const std::uint64_t free = (lineFree + kLineBitRate - 1) / kLineBitRate;
    feeding = true;
    avr_cycle_timer_register(avr, free > now ? free - now : 1, Feed, this);
}

void Board::CheckRate()
{
    const auto ubrr = static_cast<std::uint16_t>(avr->data[uart->ubrrl.reg] | ((avr->data[uart->ubrrh.reg] & 0x0F) << 8));
    const bool u2x = avr_regbit_get(avr, uart->u2x) != 0;
    // Packs the 12-bit divisor and the double-speed bit into one number to compare. Bit 17 is
    // always set, so no key equals the 0 that Reset leaves: divisor 103 at normal speed gives
    // 0x20067.
    const std::uint32_t key = ubrr | (u2x ? 0x10000U : 0U) | 0x20000U;
    if (key == seenRate)
        return;
    seenRate = key;
    if (hooks.rate)
        hooks.rate(UartBitRate(clock, ubrr, u2x), ubrr, u2x);
}

std::uint64_t Board::Feed(avr_t* avr, std::uint64_t when, void* self)
{
    auto& board = *static_cast<Board*>(self);
    if (board.line.empty() || !board.ctsReady) {
        board.feeding = false;
        return 0;
    }
    avr_uart_t& uart = *board.uart;
    // simavr times a frame as eleven bits; the receiver of a real 8N1 line
    // has its byte in the middle of the tenth.
    uart.cycles_per_byte = (std::uint64_t{board.clock} * 19 + kLineBitRate) / (2 * kLineBitRate);
    // With the receiver off the frame still uses up its time on the line, but neither the rate nor
    // the byte is reported.
    const bool listening = avr_regbit_get(avr, uart.rxen) != 0;
    if (listening)
        board.CheckRate();
    // Counts the bytes waiting in the ring before this one enters; the mask needs a size that is a
    // power of two. With a size of 64, write 1 and read 63 give (1 + 64 - 63) & 63 = 2, an
    // overrun.
    const unsigned unread = (uart.input.write + uart_fifo_fifo_size - uart.input.read) & (uart_fifo_fifo_size - 1);
    if (unread >= 2)
        ++board.overruns;

    const std::uint16_t frame = board.line.front();
    board.line.pop_front();
    avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT), frame);
    if (listening && board.hooks.fed)
        board.hooks.fed(static_cast<std::uint8_t>(frame & 0xFF), (frame & UART_INPUT_FE) != 0);

    // Back to back, frames follow the line's own clock, not the timer's rounding.
    const std::uint64_t now = when * kLineBitRate;
    // A timer less than one cycle late is only rounding, so the frame starts where the last one
    // ended; otherwise the line was idle and it starts now. At 16 MHz, 9600 bit/s and ten bits a
    // frame, frames last 16666.67 cycles: from 0, the next are due at 16667 and 33334, not 33335.
    const std::uint64_t start = now >= board.lineFree + kLineBitRate ? now : board.lineFree;
    board.lineFree = start + std::uint64_t{board.clock} * kLineFrameBits;
    // Checked again because delivering the byte or a hook may have changed CTS; Kick starts the
    // feeding again later.
    if (board.line.empty() || !board.ctsReady) {
        board.feeding = false;
        return 0;
    }
    return (board.lineFree + kLineBitRate - 1) / kLineBitRate;
}
