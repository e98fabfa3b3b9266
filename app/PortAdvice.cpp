/*
 * Turns where a port's name came from into the text shown when that port is missing, or when it is
 * refused as a console. The window's texts stand alone; the other reader's get the hint on listing
 * ports appended.
 */
#include "PortAdvice.h"

#include "Messages.h"
#include "SystemConsole.h"

std::string MissingPortAdvice(DeviceTransfer::Reader reader, PortChoice::Source source)
{
    using Source = PortChoice::Source;
    if (reader == DeviceTransfer::Reader::Window) {
        switch (source) {
        case Source::Option:
            return message::kWindowNamedWithOption;
        case Source::Environment:
            return message::kWindowNamedInVariable;
        case Source::Default:
            return message::kWindowTriedDefault;
        case Source::Settings:
            break;
        }
        return message::kChoosePort;
    }
    const std::string list = message::kListPortsHint;
    switch (source) {
    case Source::Option:
        return message::kNamedWithOption + list;
    case Source::Environment:
        return message::kNamedInVariable + list;
    case Source::Default:
        return message::kTriedDefault + list;
    case Source::Settings:
        return message::kNamedInWindow + list;
    }
    return message::kNameAnotherPort + list;
}

std::string ConsoleRefusal(const PortChoice& port, const std::vector<std::string>& consoles)
{
    // The source is tested first, so a port named with --port is never refused, even when it is
    // one of the consoles.
    if (port.source == PortChoice::Source::Option || !IsConsoleDevice(port.device, consoles))
        return {};
    return message::Fill(message::kConsoleRefused, port.device);
}
