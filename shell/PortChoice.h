#pragma once

#include <string>
#include <string_view>

// The serial device that "Program ATMEL" opens, and who named it.
struct PortChoice {
    enum class Source { Option, Environment, Settings, Default };

    std::string device;
    Source source = Source::Default;
};

// The strongest of: `option` (--port, empty for none), `environment`
// (ORVINDEL_PORT, null or empty for none), `stored` (the port chosen in the
// window, empty for none), and else COM1's device.
PortChoice ChoosePort(std::string_view option, const char* environment, std::string_view stored);
