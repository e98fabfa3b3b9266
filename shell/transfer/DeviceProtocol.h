#pragma once

#include <cstdint>

#include "DeviceStream.h"

// The byte that announces a transfer and that the device's firmware sends back
// when it is ready. Not 0, which cannot be told from no reply; and above 250,
// so that a handshake byte still on its way when the device answered can never
// be taken for a step byte.
inline constexpr std::uint8_t kHandshakeValue = 252;
