/*
 * Picks the port's name from the first source that has one and resolves it, recording which source
 * won; the second overload gathers the inputs and leaves the ranking to the first.
 */
#include "PortChoice.h"

#include <cstdlib>

#include "PortName.h"
#include "SettingsStore.h"

PortChoice ChoosePort(std::string_view option, const char* environment, std::string_view kept)
{
    if (!option.empty())
        return {ResolvePortName(option), PortChoice::Source::Option};
    // A variable set to an empty text counts as unset, so the kept port is tried next.
    if (environment != nullptr && *environment != '\0')
        return {ResolvePortName(environment), PortChoice::Source::Environment};
    if (!kept.empty())
        return {ResolvePortName(kept), PortChoice::Source::Settings};
    return {ResolvePortName(kFixedPortName), PortChoice::Source::Default};
}

PortChoice ChoosePort(std::string_view option, const SettingsStore* settings)
{
    std::string kept;
    if (settings != nullptr)
        kept = settings->Read(kPortSection, kPortKey).value_or("");
    return ChoosePort(option, std::getenv(kPortVariable), kept);
}
