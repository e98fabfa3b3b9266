#pragma once

#include <chrono>

#include "DeviceSimulator.h"

// The simulated device without the line's pace, ending a transfer after a
// short quiet: what a test needs that does not measure the line itself.
DeviceSimulator::Options FastDevice(DeviceSimulator::Mode mode = DeviceSimulator::Mode::Normal,
                                    std::chrono::milliseconds idle = std::chrono::milliseconds(200));
