#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PortInfo {
    std::string device;       // e.g. /dev/ttyUSB0, or COM3 on Windows
    std::string description;  // e.g. "FT232R USB UART (FTDI)", or the driver's name
};

#ifdef _WIN32
// The COM ports of the machine, from its DOS device names, each described as
// Windows describes its device, where it does.
std::vector<PortInfo> ListPorts();
// Of `dosNames`, the COM ports in number order, with the descriptions of
// `described` (ports by COM name) where they are given, else "serial port".
std::vector<PortInfo> ComPorts(const std::vector<std::string>& dosNames, const std::vector<PortInfo>& described);
#else
// The serial devices present, from the kernel's tty class folder: those
// backed by hardware, skipping virtual consoles and UARTs that the kernel
// found missing. USB adapters carry their product name where it is known.
std::vector<PortInfo> ListPorts(const std::filesystem::path& ttyClass = "/sys/class/tty",
                                const std::filesystem::path& devices = "/dev");
#endif
