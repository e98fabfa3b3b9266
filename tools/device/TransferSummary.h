#pragma once

#include <string>

#include "DeviceSimulator.h"

// The line that orvindel-device prints when a transfer is over, e.g.
// "orvindel-device: received 3 handshake bytes, 999 step pairs, pen at 0,0",
// the pen where it rests after the transfer.
std::string TransferSummary(const DeviceSimulator::Transfer& transfer);
