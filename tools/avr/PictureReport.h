#pragma once

#include <cstdint>
#include <string>

// What came over the line for one picture and what the machine did with it.
struct PictureReport {
    std::uint64_t handshakeBytes = 0;
    std::uint64_t stepPairs = 0;
    std::uint64_t xPulses = 0;
    std::uint64_t yPulses = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint64_t holds = 0;
    double longestHoldMs = 0;
    std::uint64_t overruns = 0;
    // Steps that came but were never drawn: a full ring, or a picture broken off.
    std::uint64_t lost = 0;
};

// When a picture's bytes came and its pulses ran, in seconds of the monotonic clock.
struct PictureTiming {
    double firstByte = 0;
    double lastByte = 0;
    // When the first step's last byte came.
    double firstStep = 0;
    double firstPulse = 0;
    double lastPulse = 0;
};

// The line orvindel-avr prints, e.g. "orvindel-avr: picture 1: 3 handshake
// bytes, 999 step pairs, 4021 x pulses, 377 y pulses, pen at 12,-40, 2 CTS
// holds, longest 41 ms, 0 overruns, 0 steps lost". `what` is "picture 1", or
// "unfinished".
std::string ReportLine(const std::string& what, const PictureReport& report);

// "orvindel-avr: picture 1 timing: first byte 12.000100, last byte ..., first
// pulse ..., last pulse ...".
std::string TimingLine(const std::string& what, const PictureTiming& timing);
