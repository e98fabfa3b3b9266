#pragma once

#include <chrono>

#include "LineSettings.h"

class SerialLine;

// Waits at most `limit` until `line` holds no output, looking again when what
// it holds should be out at the rate of `settings`; whether it came to none.
// The platforms' Drain: their own drain calls wait with no time limit.
bool DrainOutput(const SerialLine& line, const LineSettings& settings, std::chrono::milliseconds limit);
