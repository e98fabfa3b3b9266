/*
 * Computes a UART's bit rate and judges its relative error against the line.
 */
#include "LineRate.h"

#include <cmath>

double UartBitRate(std::uint32_t clock, std::uint16_t ubrr, bool u2x)
{
    // At 16 MHz, UBRR 103 without U2X divides by 1664: about 9615 bit/s, 0.16 % fast.
    const double divider = (u2x ? 8.0 : 16.0) * (ubrr + 1.0);
    return clock / divider;
}

bool ReadsTheLine(double rate)
{
    return std::abs(rate / kLineBitRate - 1.0) <= kLineRateTolerance;
}
