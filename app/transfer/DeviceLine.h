#pragma once

#include <chrono>

#include "DeviceProtocol.h"
#include "LineSettings.h"

// The drawing device's line: 8N1 at the protocol's rate, RTS/CTS flow
// control, DTR on. The one line the program opens.
inline constexpr LineSettings kDeviceLine{kLineRate,
                                          8,
                                          LineSettings::Parity::None,
                                          LineSettings::StopBits::One,
                                          LineSettings::FlowControl::RtsCts,
                                          true};
static_assert(kDeviceLine.FrameBits() == kFrameBits);

// Short enough that the reader's reads poll the line for the handshake's answer.
inline constexpr ReadTimeouts kDeviceReadTimeouts{std::chrono::milliseconds{2}, std::chrono::milliseconds{1},
                                                  std::chrono::milliseconds{1}};
