#pragma once

#include <optional>
#include <utility>

#include "SerialPort.h"

// The error that constructing a SerialPort from `args` raised, if any.
template <typename... Args>
std::optional<PortException> SetupError(Args&&... args)
{
    try {
        SerialPort port(std::forward<Args>(args)...);
    } catch (const PortException& e) {
        return e;
    }
    return std::nullopt;
}
