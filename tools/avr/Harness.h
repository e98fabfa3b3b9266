#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>

#include "AvrOptions.h"
#include "Board.h"
#include "DevicePort.h"
#include "PictureReport.h"
#include "Point.h"
#include "ProtocolTap.h"
#include "PulseCounter.h"
#include "StepTrace.h"
#include "WallClockPace.h"

// orvindel-avr: a board in simavr on a pseudo-terminal, at real time, with
// the pen's path and a summary of each picture.
class Harness {
public:
    // Throws std::exception when the firmware or the pseudo-terminal cannot be had.
    Harness(const AvrCommand& command, const std::string& elf, std::ostream& out, std::ostream& err);

    const std::string& Path() const { return port.Path(); }
    // Runs until the command's end or one of `endings`; the exit status.
    int Run(const sigset_t& endings);

private:
    using Clock = WallClockPace::Clock;

    Board::Hooks Hooks();
    // What came over the line for one picture.
    struct Received {
        std::uint64_t handshakeBytes = 0;
        std::uint64_t stepPairs = 0;
        std::uint64_t holds = 0;
        std::uint64_t longestHold = 0;
        std::uint64_t overruns = 0;
        bool broken = false;
    };

    void Pulse(PulseCounter& axis, std::uint64_t& drawn, bool level);
    void Pen(bool down);
    void Fed(std::uint8_t byte, bool badStop);
    void Sent(std::uint8_t byte);
    // The picture now on the line is all there is of it.
    void ReceptionOver();
    void ClearToSend(bool ready);
    // Cycles CTS has been off, 0 while it is ready.
    std::uint64_t HoldSoFar() const;
    void Rate(double rate, std::uint16_t ubrr, bool u2x);
    void NoteMade();
    // After a picture, once the pen has come to rest (or a reset cut it short).
    void Summarize(bool cutShort);
    // The firmware's and the tap's idea of a quiet line, and a pen at rest.
    void Watch();
    void ProgramOpened(Clock::time_point now);
    void StartFirmware(Clock::time_point now);
    // Waits up to `wait` for the line, the program's opens and `signals`; false on a signal.
    bool Service(Clock::duration wait, int signals);
    void Deliver();
    bool Finished() const;
    PictureReport Report(const Received& r) const;
    double Milliseconds(std::uint64_t cycles) const;
    double Now() const;

    AvrCommand command;
    std::ostream& out;
    std::ostream& err;
    DevicePort port;
    Board board;
    WallClockPace pace;
    PulseCounter x;
    PulseCounter y;
    StepTrace made;
    ProtocolTap tap;
    std::ofstream trace;

    bool penDown = false;
    std::vector<Point> path;
    // The picture on the line, and those whose reception is over but not yet reported.
    Received receiving;
    std::deque<Received> received;
    std::uint64_t overrunsBefore = 0;
    std::optional<std::uint64_t> holdSince;
    // Pulses with the pen down, which draw the picture; those with it up are the way back.
    std::uint64_t drawnX = 0;
    std::uint64_t drawnY = 0;
    std::uint64_t reportedX = 0;
    std::uint64_t reportedY = 0;
    std::uint64_t stepsDrawn = 0;
    // The pen went up after a picture and has not been reported at rest yet.
    bool atRestDue = false;
    std::uint64_t lastPulse = 0;
    std::uint64_t lastFed = 0;
    int answersDropped = 0;
    std::int64_t bytesFed = 0;
    PictureTiming timing;
    bool pulsed = false;
    int pictures = 0;
    bool heardAnything = false;

    bool programOpen = false;
    std::optional<Clock::time_point> bootEnd;
    // Bytes the firmware sent, and the cycle their frame ends.
    std::deque<std::pair<std::uint64_t, std::uint8_t>> outgoing;
};
