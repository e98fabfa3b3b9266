#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Each step part travels as the part plus this offset, in one byte: parts of
// -125 to +125 are the bytes 0 to 250.
inline constexpr int kStepOffset = 125;

// The picture as the device takes it: two bytes per step (horizontal first,
// each part plus 125), closed by two zero bytes. A part of -125 is also the
// byte 0, so the end is known from `steps`, never by looking for a zero.
struct DeviceStream {
    std::vector<std::uint8_t> bytes;
    std::size_t steps = 0;

    std::size_t StepBytes() const { return 2 * steps; }
};
