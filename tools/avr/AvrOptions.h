#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Point.h"

// What the command line asks of orvindel-avr.
struct AvrCommand {
    std::string mcu = "atmega328p";
    // --mcu was given: an image built for another chip is refused.
    bool mcuGiven = false;
    // The image to run; empty for the build's own image for `mcu`.
    std::string firmware;
    std::string link;
    // One line "x y pen" each time a step of the picture has been made.
    std::string trace;
    // The pen-down path of each picture, as SVG.
    std::string out;
    Point start;
    // Time the board's bootloader takes after a reset, swallowing what comes.
    std::chrono::milliseconds bootDelay{0};
    // The board's reset is not wired to DTR: opening the port leaves it running.
    bool noReset = false;
    // The first this many answers of the firmware are lost on the line.
    int dropAnswers = 0;
    // The byte with this number (from 1) that reaches the UART has a bad stop bit; 0 for none.
    std::int64_t badFrame = 0;
    // Exit after this many pictures; 0 for the default (see --help).
    int pictures = 0;
    bool stay = false;
    // Also print when each picture's bytes came and its pulses ran.
    bool timing = false;
    bool help = false;
};

struct ParsedAvrCommand {
    AvrCommand command;
    // What is wrong with the command line; empty when nothing is.
    std::string error;
};

// Reads the arguments that follow the program's name.
ParsedAvrCommand ParseAvrOptions(const std::vector<std::string>& args);

// The text of --help.
std::string AvrUsage();
