#pragma once

#include <memory>
#include <string>
#include <utility>

#include "DeviceLine.h"
#include "SerialPort.h"

// The error that opening `device` for the drawing device raised, an empty one
// if none: on `line` where one is given, else on this platform's.
inline PortException SetupError(const std::string& device,
                                std::unique_ptr<SerialLine> line = MakeSerialLine())
{
    try {
        SerialPort port(device, kDeviceLine, kDeviceReadTimeouts, std::move(line));
    } catch (const PortException& e) {
        return e;
    }
    return {};
}
