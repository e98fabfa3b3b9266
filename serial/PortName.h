#pragma once

#include <string>
#include <string_view>

// The system's own device name; a setting or the --port option may name another.
inline constexpr std::string_view kFixedPortName = "COM1";

// The number n of a "COMn" name (any case, n from 1 to 256), or 0 when the name is not one.
int ComPortNumber(std::string_view name);

// The device of the port that Windows calls COMn: \\.\COMn on Windows,
// /dev/ttyS(n-1) on Linux.
std::string ComPortDevice(int number);

// The device behind a user-given name: "COMn" (any case, n from 1 to 256) is
// the n-th serial port of the machine, anything else is a path used as is.
std::string ResolvePortName(std::string_view name);
