/*
 * Picks the serial port from the first source that names one, in the order option, environment,
 * stored setting and fixed name, and resolves that name.
 */
#include "PortChoice.h"

#include "PortName.h"

PortChoice ChoosePort(std::string_view option, const char* environment, std::string_view stored)
{
    if (!option.empty())
        return {ResolvePortName(option), PortChoice::Source::Option};
    // A variable set to nothing counts as unset, so the stored port is tried next.
    if (environment != nullptr && *environment != '\0')
        return {ResolvePortName(environment), PortChoice::Source::Environment};
    if (!stored.empty())
        return {ResolvePortName(stored), PortChoice::Source::Settings};
    return {ResolvePortName(kFixedPortName), PortChoice::Source::Default};
}
