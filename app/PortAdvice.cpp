#include "PortAdvice.h"

#include "SystemConsole.h"

std::string MissingPortAdvice(DeviceTransfer::Reader reader, PortChoice::Source source)
{
    using Source = PortChoice::Source;
    if (reader == DeviceTransfer::Reader::Window) {
        switch (source) {
        case Source::Option:
            return "The device was named with --port, which wins over File > Serial Port...: start Orvindel with "
                   "the right --port, or without it.";
        case Source::Environment:
            return "The device was named in ORVINDEL_PORT, which wins over File > Serial Port...: set ORVINDEL_PORT "
                   "to the right device, or unset it.";
        case Source::Default:
            return "No port has been chosen, so COM1's device was tried: choose the device with File > Serial Port...";
        case Source::Settings:
            break;
        }
        return "Choose the device with File > Serial Port...";
    }
    const std::string list = "; orvindel --list-ports lists them.";
    switch (source) {
    case Source::Option:
        return "The device was named with --port: name another device with --port DEVICE" + list;
    case Source::Environment:
        return "The device was named in ORVINDEL_PORT: set it to the right device, or name one with --port DEVICE"
            + list;
    case Source::Default:
        return "No port was named, so COM1's device was tried: name the device with --port DEVICE or ORVINDEL_PORT"
            + list;
    case Source::Settings:
        return "The device is the one chosen in the window's File > Serial Port...: choose another there, or name one "
               "with --port DEVICE or ORVINDEL_PORT"
            + list;
    }
    return "Name another device with --port DEVICE or ORVINDEL_PORT" + list;
}

std::string ConsoleRefusal(const PortChoice& port, const std::vector<std::string>& consoles)
{
    if (port.source == PortChoice::Source::Option || !IsConsoleDevice(port.device, consoles))
        return {};
    return port.device + " is the system console, not a device; name it with --port " + port.device
        + " to send there all the same.";
}
