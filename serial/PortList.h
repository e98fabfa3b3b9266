#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PortInfo {
    std::string device;       // e.g. /dev/ttyUSB0
    std::string description;  // e.g. "FT232R USB UART (FTDI)", or the driver's name
};

// The serial devices present, from the kernel's tty class folder: those
// backed by hardware, skipping virtual consoles and UARTs that the kernel
// found missing. USB adapters carry their product name where it is known.
std::vector<PortInfo> ListPorts(const std::filesystem::path& ttyClass = "/sys/class/tty",
                                const std::filesystem::path& devices = "/dev");
