#pragma once

#include <cstdint>

// The line the program speaks: 9600 bit/s, 8N1, ten bits a byte.
inline constexpr std::uint32_t kLineBitRate = 9600;
inline constexpr std::uint32_t kLineFrameBits = 10;
// How far a UART's rate may be from the line's and still read it.
inline constexpr double kLineRateTolerance = 0.02;

// The bit rate of an AVR UART clocked at `clock` Hz with baud register `ubrr`
// and the double-speed bit `u2x`.
double UartBitRate(std::uint32_t clock, std::uint16_t ubrr, bool u2x);

// Whether `rate` reads a 9600 bit/s line.
bool ReadsTheLine(double rate);
