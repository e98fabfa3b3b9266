#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PortInfo {
    std::string device;       // e.g. /dev/ttyUSB0, or COM3 on Windows
    std::string description;  // e.g. "FT232R USB UART (FTDI)", or the driver's name
    // Its name under /dev/serial/by-id, which stays the same when the adapter
    // is plugged in again, elsewhere; empty when it has none.
    std::string byId = {};
    // The kernel writes its console to it: a device there would get those bytes too.
    bool systemConsole = false;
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
// found missing. USB adapters carry their product name where it is known,
// and their by-id name from `devices`/serial/by-id; the kernel's consoles,
// from `ttyClass`/console/active and `consoles`, are marked.
std::vector<PortInfo> ListPorts(const std::filesystem::path& ttyClass = "/sys/class/tty",
                                const std::filesystem::path& devices = "/dev",
                                const std::filesystem::path& consoles = "/proc/consoles");
#endif
