#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "DeviceLine.h"
#include "SerialPort.h"

// The error that opening `device` for the drawing device raised, if any: on
// `line` where one is given, else on this platform's.
inline std::optional<PortException> SetupError(const std::string& device,
                                               std::unique_ptr<SerialLine> line = MakeSerialLine())
{
    try {
        SerialPort port(device, kDeviceLine, kDeviceReadTimeouts, std::move(line));
    } catch (const PortException& e) {
        return e;
    }
    return std::nullopt;
}
