#pragma once

#include <string>
#include <vector>

#include "DeviceSimulator.h"

// What the command line asks of orvindel-device.
struct DeviceCommand {
    DeviceSimulator::Options device;
    // A symbolic link to make to the pseudo-terminal; empty for none.
    std::string link;
    // Where to write what the device drew, as SVG; empty for nowhere.
    std::string out;
    bool once = false;
    // Keep listening after the program has closed the line.
    bool stay = false;
    bool help = false;
};

struct ParsedDeviceCommand {
    DeviceCommand command;
    // What is wrong with the command line; empty when nothing is.
    std::string error;
};

// Reads the arguments that follow the program's name.
ParsedDeviceCommand ParseDeviceOptions(const std::vector<std::string>& args);

// The text of --help.
std::string DeviceUsage();
