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
    void Pulse(PulseCounter& axis, bool level);
    void Pen(bool down);
    void Fed(std::uint8_t byte);
    void ClearToSend(bool ready);
    // Cycles CTS has been off, 0 while it is ready.
    std::uint64_t HoldSoFar() const;
    void Rate(double rate, std::uint16_t ubrr, bool u2x);
    void NoteMade();
    void EndPicture(bool cutShort);
    void ProgramOpened(Clock::time_point now);
    void StartFirmware(Clock::time_point now);
    // Waits up to `wait` for the line, the program's opens and `signals`; false on a signal.
    bool Service(Clock::duration wait, int signals);
    void Deliver();
    bool Finished() const;
    PictureReport Report() const;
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
    std::uint64_t handshakeBytes = 0;
    std::uint64_t stepPairs = 0;
    std::uint64_t overrunsBefore = 0;
    std::uint64_t holds = 0;
    std::uint64_t longestHold = 0;
    std::optional<std::uint64_t> holdSince;
    PictureTiming timing;
    bool pulsed = false;
    int pictures = 0;
    bool heardAnything = false;

    bool programOpen = false;
    std::optional<Clock::time_point> bootEnd;
    // Bytes the firmware sent, and the cycle their frame ends.
    std::deque<std::pair<std::uint64_t, std::uint8_t>> outgoing;
};
