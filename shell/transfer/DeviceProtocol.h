#pragma once

#include <cstdint>

// Each step part travels as the part plus this offset, in one byte: parts of
// -125 to +125 are the bytes 0 to 250.
inline constexpr int kStepOffset = 125;

// The byte that announces a transfer and that the device's firmware sends back
// when it is ready. Not 0, which cannot be told from no reply; and above 250,
// so that a handshake byte still on its way when the device answered can never
// be taken for a step byte.
inline constexpr std::uint8_t kHandshakeValue = 252;
