#pragma once

#include <optional>
#include <string>

// One pin of an AVR port: 'D', 4 is PD4.
struct PinRef {
    char port = 'B';
    int bit = 0;
};

// Where the drawing machine is wired on a board.
struct BoardPins {
    PinRef xStep;
    PinRef xDir;
    PinRef yStep;
    PinRef yDir;
    PinRef pen;
    PinRef cts;
};

// The pins of the board for `mcu` ("atmega328p", "atmega2560"); none for another chip.
std::optional<BoardPins> PinsOf(const std::string& mcu);
