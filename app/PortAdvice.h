#pragma once

#include <string>

#include "DeviceTransfer.h"
#include "PortChoice.h"

// What to change when the device that `source` named is not there, worded
// for `reader`: the option, the variable or the window's choice.
std::string MissingPortAdvice(DeviceTransfer::Reader reader, PortChoice::Source source);
