#pragma once

#include <string>
#include <string_view>

class SettingsStore;

// The serial device that "Program ATMEL" opens, and who named it.
struct PortChoice {
    enum class Source { Option, Environment, Settings, Default };

    std::string device;
    Source source = Source::Default;
};

// The environment variable that names the port for one run.
inline constexpr const char* kPortVariable = "ORVINDEL_PORT";

// The strongest of: `option` (--port, empty for none), `environment`
// (ORVINDEL_PORT, null or empty for none), `kept` (the port chosen in the
// window, empty for none), and else COM1's device.
PortChoice ChoosePort(std::string_view option, const char* environment, std::string_view kept);

// The same with this process's ORVINDEL_PORT and the choice kept in
// `settings` (none without a store): what every front end opens.
PortChoice ChoosePort(std::string_view option, const SettingsStore* settings);
