#pragma once

#include <string>
#include <vector>

#include "DeviceTransfer.h"
#include "PortChoice.h"

// What to change when the device that `source` named is not there, worded
// for `reader`: the option, the variable or the window's choice.
std::string MissingPortAdvice(DeviceTransfer::Reader reader, PortChoice::Source source);

// Why the headless send does not open `port`, one of `consoles`: only a
// console named with --port for this very run is opened, since the handshake
// would land on the machine's console. Empty when it may be opened.
std::string ConsoleRefusal(const PortChoice& port, const std::vector<std::string>& consoles);
