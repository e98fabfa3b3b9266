/*
 * Runs the firmware in short slices, keeps it to the wall clock and carries bytes between the
 * pseudo-terminal and the simulated UART. While a slice runs, the board's hooks call back: bytes
 * the UART took pass through the protocol tap and become expected steps, and pulses made with the
 * pen down are matched against them. Receiving and drawing overlap, so finished receptions queue
 * until the pen has come to rest and the oldest is reported. Firmware events are timed in chip
 * cycles; boot delay and poll timeouts use the host clock.
 */
#include "Harness.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <stdexcept>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "BoardPins.h"
#include "Config.h"
#include "DeviceProtocol.h"
#include "LineRate.h"
#include "SvgPicture.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kClock = 16'000'000;
// The chip runs this long between looks at the clock and the line.
constexpr std::uint64_t kSlice = kClock / 2000;
// Behind by more than this, the chip starts afresh from now.
constexpr auto kSlack = 50ms;
// Bytes read ahead from the pseudo-terminal: about what a USB adapter holds.
constexpr std::size_t kReadAhead = 16;
// A pen that has made no pulse this long after a picture is at rest: the
// firmware's way back starts once the pen is up, well within this.
constexpr std::uint64_t kRest = kClock / 1000 * 300;
// The firmware's quiet time that ends a picture (Config.h).
constexpr std::uint64_t kIdle = kClock / 1000 * ORV_IDLE_MS;

std::uint64_t FrameCycles()
{
    // Rounded up, so that a byte is never early: 160,000,000 / 9600 is 16666.67, which gives 16667
    // cycles.
    return (std::uint64_t{kClock} * kLineFrameBits + kLineBitRate - 1) / kLineBitRate;
}

std::int32_t Narrow(std::int64_t v)
{
    // Positions beyond 32 bits stick at the limit instead of wrapping to the other side of the
    // picture.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Harness::Harness(const AvrCommand& chosen, const std::string& elf, std::ostream& o, std::ostream& e)
    : command(chosen), out(o), err(e),
      board(command.mcu, elf, kClock, PinsOf(command.mcu).value(), Hooks()),
      pace(kClock, kSlack), x(command.start.x), y(command.start.y)
{
    if (!command.trace.empty()) {
        trace.open(command.trace, std::ios::trunc);
        if (!trace)
            throw std::runtime_error("cannot write " + command.trace + ": " + std::strerror(errno));
    }
}

Board::Hooks Harness::Hooks()
{
    Board::Hooks hooks;
    hooks.xStep = [this](bool level) { Pulse(x, drawnX, level); };
    hooks.yStep = [this](bool level) { Pulse(y, drawnY, level); };
    hooks.xDir = [this](bool level) { x.Dir(level); };
    hooks.yDir = [this](bool level) { y.Dir(level); };
    hooks.pen = [this](bool down) { Pen(down); };
    hooks.clearToSend = [this](bool ready) { ClearToSend(ready); };
    hooks.fed = [this](std::uint8_t byte, bool badStop) { Fed(byte, badStop); };
    hooks.sent = [this](std::uint8_t byte) { Sent(byte); };
    hooks.rate = [this](double rate, std::uint16_t ubrr, bool u2x) { Rate(rate, ubrr, u2x); };
    return hooks;
}

void Harness::Pulse(PulseCounter& axis, std::uint64_t& drawn, bool level)
{
    if (!axis.Step(level))
        return;
    // Noted with the pen up as well, because the way back must end before the picture counts as at
    // rest.
    lastPulse = board.Cycle();
    if (!penDown)
        return;
    ++drawn;
    timing.lastPulse = Now();
    if (!pulsed)
        timing.firstPulse = timing.lastPulse;
    pulsed = true;
    NoteMade();
}

double Harness::Now() const
{
    // The time comes from the chip's cycle through the pace, not from the host's clock at the
    // moment of the call, so events within one slice keep their spacing.
    const auto since = pace.WallTime(board.Cycle()).time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

void Harness::NoteMade()
{
    // One pulse can complete several steps, since a 0,0 step behind the one being drawn needs no
    // pulse of its own. Each still gets its trace line and path point.
    for (std::size_t n = made.Made(drawnX, drawnY); n > 0; --n) {
        ++stepsDrawn;
        if (trace)
            trace << x.Position() << ' ' << y.Position() << ' ' << (penDown ? 1 : 0) << std::endl;
        if (penDown)
            path.push_back({Narrow(x.Position()), Narrow(y.Position())});
    }
}

void Harness::Pen(bool down)
{
    // A repeated level must not clear the path or start another wait for rest.
    if (down == penDown)
        return;
    // The pen can come down again before the rest time is over. The earlier picture is reported
    // first, because its path is about to be replaced.
    if (down && atRestDue)
        Summarize(false);
    penDown = down;
    // Restarts the rest clock, so a pen that lifts and then makes no pulse still waits the full
    // 300 ms.
    lastPulse = board.Cycle();
    if (down)
        path.assign(1, Point{Narrow(x.Position()), Narrow(y.Position())});
    else
        atRestDue = true;
}

void Harness::Sent(std::uint8_t byte)
{
    // The first dropAnswers answers never reach the program; the count runs on across resets.
    if (byte == ORV_HANDSHAKE && answersDropped < command.dropAnswers) {
        ++answersDropped;
        return;
    }
    outgoing.emplace_back(board.Cycle() + FrameCycles(), byte);
}

void Harness::Fed(std::uint8_t byte, bool badStop)
{
    timing.lastByte = Now();
    // As the firmware counts the quiet that ends a broken picture.
    if (!(tap.Discarding() && byte == ORV_HANDSHAKE && !badStop))
        lastFed = board.Cycle();
    if (!heardAnything)
        timing.firstByte = timing.lastByte;
    heardAnything = true;
    const ProtocolTap::Heard heard = tap.Take(byte, badStop);
    // An answer closes the previous picture's record before this byte is counted, so the handshake
    // byte belongs to the new picture. With no steps received yet, a repeated handshake keeps
    // adding to the same record.
    if (heard.answered && receiving.stepPairs > 0)
        ReceptionOver();
    if (heard.handshake)
        ++receiving.handshakeBytes;
    if (heard.step) {
        if (receiving.stepPairs == 0)
            timing.firstStep = timing.lastByte;
        ++receiving.stepPairs;
        made.Expect(heard.dx, heard.dy);
        // A 0,0 step with nothing waiting ahead of it is complete on arrival, and no later pulse
        // may come to report it.
        NoteMade();
    }
    if (heard.broken) {
        // The firmware drops what it still holds of this picture, the newest steps.
        receiving.broken = true;
        // Steps already drawn cannot be dropped, nor may an earlier picture's be. With 10 received
        // and 7 waiting, 7 go; with 5 received and 8 waiting, 5 go and the earlier picture keeps
        // its 3.
        made.DropNewest(std::min<std::uint64_t>(receiving.stepPairs, made.Waiting()), drawnX, drawnY);
    }
}

void Harness::ReceptionOver()
{
    receiving.longestHold = std::max(receiving.longestHold, HoldSoFar());
    // The board's overrun count is a running total, so each picture gets the difference since the
    // last reception ended.
    receiving.overruns = board.Overruns() - overrunsBefore;
    overrunsBefore = board.Overruns();
    received.push_back(receiving);
    receiving = {};
    // A hold that spans two pictures is split here: the next one measures only its own share.
    if (holdSince)
        holdSince = board.Cycle();
}

void Harness::ClearToSend(bool ready)
{
    port.Hold(!ready);
    if (!ready) {
        ++receiving.holds;
        holdSince = board.Cycle();
        return;
    }
    // Measured before holdSince is cleared, as HoldSoFar gives 0 without it.
    receiving.longestHold = std::max(receiving.longestHold, HoldSoFar());
    holdSince.reset();
    // The firmware counts no quiet while it holds the line.
    lastFed = board.Cycle();
}

std::uint64_t Harness::HoldSoFar() const
{
    // The comparison keeps the unsigned subtraction from wrapping to a huge hold.
    return holdSince && board.Cycle() >= *holdSince ? board.Cycle() - *holdSince : 0;
}

void Harness::Rate(double rate, std::uint16_t ubrr, bool u2x)
{
    // A rate outside the tolerance brings only a warning; the run goes on.
    if (ReadsTheLine(rate))
        return;
    err << "orvindel-avr: the firmware's UART runs at " << std::fixed << std::setprecision(0) << rate
        << " bit/s (UBRR " << ubrr << (u2x ? ", U2X" : "") << "), more than 2 % from the line's " << kLineBitRate
        << ": a real line would garble every byte" << std::endl;
}

double Harness::Milliseconds(std::uint64_t cycles) const
{
    return static_cast<double>(cycles) * 1000.0 / kClock;
}

PictureReport Harness::Report(const Received& r) const
{
    PictureReport report;
    report.handshakeBytes = r.handshakeBytes;
    report.stepPairs = r.stepPairs;
    // Drawn pulses run on from picture to picture, so the share of this one is what came after the
    // last report.
    report.xPulses = drawnX - reportedX;
    report.yPulses = drawnY - reportedY;
    report.x = x.Position();
    report.y = y.Position();
    report.holds = r.holds;
    report.longestHoldMs = Milliseconds(r.longestHold);
    report.overruns = r.overruns;
    // With 999 pairs received and 990 steps drawn, 9 are lost. The comparison keeps the unsigned
    // difference from wrapping when more were drawn than this record received.
    report.lost = r.stepPairs > stepsDrawn ? r.stepPairs - stepsDrawn : 0;
    return report;
}

void Harness::Summarize(bool cutShort)
{
    atRestDue = false;
    // No later answer has closed this picture's reception, so the record still being filled is the
    // one just drawn.
    if (received.empty())
        ReceptionOver();
    const Received r = received.front();
    received.pop_front();
    ++pictures;
    const std::string what = "picture " + std::to_string(pictures);
    const char* note = cutShort ? " (cut short by a reset)" : r.broken ? " (broken off by a line error)" : "";
    out << ReportLine(what + note, Report(r)) << std::endl;
    if (command.timing)
        out << TimingLine(what, timing) << std::endl;
    if (!command.out.empty()) {
        std::ofstream svg(command.out, std::ios::binary | std::ios::trunc);
        svg << SvgPicture(path);
        // Closing flushes the buffer, so a full disk shows in the test below.
        svg.close();
        if (!svg)
            err << "orvindel-avr: cannot write " << command.out << ": " << std::strerror(errno) << std::endl;
    }
    // Only the baselines move. The drawn totals must run on, because StepTrace compares them with
    // needs summed since its last Clear.
    reportedX = drawnX;
    reportedY = drawnY;
    stepsDrawn = 0;
    // The next picture's bytes may have come while this one was drawn; Run must then still report
    // it if it stays unfinished.
    heardAnything = !received.empty() || receiving.handshakeBytes > 0 || receiving.stepPairs > 0;
    pulsed = false;
    timing = {};
}

void Harness::Watch()
{
    const std::uint64_t now = board.Cycle();
    // Quiet matters only in the middle of a picture, and a program stopped by CTS is not quiet by
    // choice.
    if (!tap.Waiting() && !holdSince && now - lastFed >= kIdle)
        tap.Quiet();
    if (atRestDue && now - lastPulse >= kRest)
        Summarize(false);
}

void Harness::ProgramOpened(Clock::time_point now)
{
    if (command.noReset)
        return;
    // DTR pulls the reset pin: a picture being drawn is cut short.
    if (atRestDue)
        Summarize(false);
    // The pen's flag is cleared directly, not through Pen, which would leave a wait for rest
    // behind.
    if (penDown) {
        penDown = false;
        Summarize(true);
    }
    // Bytes from before the reset, queued here or unread in the terminal, must not reach the
    // program that has just opened the port.
    outgoing.clear();
    port.DropUnread();
    if (command.bootDelay > 0ms) {
        // While bootEnd is set, Run does not advance the chip, and Service discards what the
        // program sends.
        bootEnd = now + command.bootDelay;
        return;
    }
    StartFirmware(now);
}

void Harness::StartFirmware(Clock::time_point now)
{
    board.Reset();
    // The drivers' positions survive the reset, as the pen stays where it is; only the pin levels
    // are forgotten.
    x.Release();
    y.Release();
    tap.Reset();
    made.Clear();
    // Zeroed together with the trace's expectations, since the two are compared with each other.
    drawnX = reportedX = 0;
    drawnY = reportedY = 0;
    stepsDrawn = 0;
    receiving = {};
    received.clear();
    holdSince.reset();
    // Anchored anew, or the chip would try to catch up the time spent in the boot delay.
    pace.Anchor(board.Cycle(), now);
    bootEnd.reset();
}

void Harness::Deliver()
{
    // Stops at the first byte not yet due, or one the terminal cannot take; that byte stays in
    // front for the next slice, so the order holds.
    while (!outgoing.empty() && outgoing.front().first <= board.Cycle()) {
        // Sent to a closed port, a byte is lost.
        if (programOpen && !port.Write(outgoing.front().second))
            break;
        outgoing.pop_front();
    }
}

bool Harness::Service(Clock::duration wait, int signals)
{
    const bool booting = bootEnd.has_value();
    const bool room = booting || board.Queued() < kReadAhead;
    // With the read-ahead full, input is not polled for: unread bytes would otherwise wake every
    // wait at once, and the chip would lose its pacing.
    const short input = room ? POLLIN : 0;
    std::array<pollfd, 3> fds{{{signals, POLLIN, 0}, {port.Watch(), POLLIN, 0}, {port.Input(), input, 0}}};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    // After an interrupted wait revents are still 0, so the pass goes on as if nothing had come.
    if (ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR)
        throw std::runtime_error(std::string("ppoll: ") + std::strerror(errno));
    if ((fds[0].revents & POLLIN) != 0)
        return false;
    const Clock::time_point now = Clock::now();
    // Opens come before input, so that bytes sent straight after an open meet the reset. That is
    // why bootEnd is tested again below instead of the earlier flag.
    if ((fds[1].revents & POLLIN) != 0) {
        const DevicePort::Opens opens = port.TakeOpens();
        programOpen = opens.open;
        if (opens.opened > 0)
            ProgramOpened(now);
    }
    if ((fds[2].revents & POLLIN) != 0) {
        std::array<std::uint8_t, kReadAhead> bytes{};
        if (bootEnd) {
            // The bootloader takes these, and nobody sees them again.
            while (port.Read(bytes.data(), bytes.size()) > 0) {
            }
        } else {
            const std::size_t got = port.Read(bytes.data(), kReadAhead - board.Queued());
            // Bytes count from 1 over the whole run, resets included: a badFrame of 3 gives the
            // third byte a bad stop bit.
            for (std::size_t i = 0; i < got; ++i)
                board.Queue(bytes[i], ++bytesFed == command.badFrame);
        }
    }
    if (bootEnd && now >= *bootEnd)
        StartFirmware(now);
    return true;
}

bool Harness::Finished() const
{
    // A requested number of pictures decides alone, even while the program still has the port
    // open.
    if (command.pictures > 0)
        return pictures >= command.pictures;
    return !command.stay && pictures > 0 && !programOpen && !penDown && !atRestDue;
}

int Harness::Run(const sigset_t& endings)
{
    // The caller must have blocked these signals, or they take their usual action instead of
    // arriving on the descriptor.
    const int signals = signalfd(-1, &endings, SFD_CLOEXEC);
    if (signals < 0)
        throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
    int status = 0;
    pace.Anchor(board.Cycle(), Clock::now());
    for (;;) {
        Clock::duration wait = 5ms;
        if (!bootEnd) {
            if (!board.Run(kSlice)) {
                err << "orvindel-avr: the firmware has stopped (it crashed, or sleeps with interrupts off)"
                    << std::endl;
                status = 1;
                break;
            }
            // Both compare due times with the cycle the slice has just reached, so they follow it.
            Deliver();
            Watch();
            wait = pace.Ahead(board.Cycle(), Clock::now());
        } else {
            // Waits 5 ms at most while booting, and less as the end nears: with 2 ms left it waits
            // 2 ms.
            wait = std::min<Clock::duration>(wait, std::max<Clock::duration>(*bootEnd - Clock::now(), 0ms));
        }
        if (!Service(wait, signals) || Finished())
            break;
    }
    // What the firmware has started to send still reaches the program.
    for (const auto& [due, byte] : outgoing) {
        if (programOpen)
            port.Write(byte);
    }
    // A finished picture is reported first. That clears heardAnything unless more has come, so it
    // is not listed again as unfinished.
    if (atRestDue)
        Summarize(false);
    if (heardAnything || penDown) {
        ReceptionOver();
        out << ReportLine("unfinished", Report(received.back())) << std::endl;
    }
    if (pace.Slips() > 0) {
        err << "orvindel-avr: the simulation fell behind real time " << pace.Slips()
            << " times (the machine was busy); the line's pace was off then" << std::endl;
    }
    close(signals);
    return status;
}
