#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DeviceProtocol.h"

// The picture as the device takes it: two bytes per step (horizontal first,
// each part plus 125), closed by two zero bytes. A part of -125 is also the
// byte 0, so the end is known from `steps`, never by looking for a zero.
struct DeviceStream {
    std::vector<std::uint8_t> bytes;
    std::size_t steps = 0;

    std::size_t StepBytes() const { return std::size_t{kStepBytes} * steps; }
};
