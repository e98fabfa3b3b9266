#include "PortList.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>
#include <tuple>

#include "SystemConsole.h"

namespace fs = std::filesystem;

namespace {

std::string FirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A USB adapter's product and maker sit a few folders above its tty's device.
std::string UsbName(const fs::path& device)
{
    fs::path at = device;
    for (int up = 0; up < 5 && at.has_relative_path(); ++up, at = at.parent_path()) {
        std::error_code ec;
        if (!fs::exists(at / "product", ec))
            continue;
        const std::string product = FirstLine(at / "product");
        const std::string maker = FirstLine(at / "manufacturer");
        return maker.empty() ? product : product + " (" + maker + ")";
    }
    return {};
}

// The driver says something of the port, except the serial core's generic "port".
std::string DriverName(const fs::path& device)
{
    std::error_code ec;
    const fs::path driver = fs::read_symlink(device / "driver", ec);
    const std::string name = ec ? std::string() : driver.filename().string();
    return name == "port" ? std::string() : name;
}

// The links of /dev/serial/by-id, each by the device it leads to.
std::map<fs::path, std::string> ByIdLinks(const fs::path& devices)
{
    std::map<fs::path, std::string> links;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(devices / "serial/by-id", ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (ec)
            continue;
        const fs::path resolved = target.is_absolute() ? target : entry.path().parent_path() / target;
        links[resolved.lexically_normal()] = entry.path().string();
    }
    return links;
}

// Sorts ttyS2 before ttyS10. The trailing digits are compared as text, by
// their length without leading zeros first: a name may hold more of them
// than any integer does.
bool NaturalLess(const PortInfo& a, const PortInfo& b)
{
    const auto split = [](const std::string& s) {
        const std::size_t digits = s.find_last_not_of("0123456789") + 1;
        std::string number = s.substr(digits);
        const bool numbered = !number.empty();
        number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
        return std::make_tuple(s.substr(0, digits), numbered, number.size(), number, s);
    };
    return split(a.device) < split(b.device);
}

}  // namespace

std::vector<PortInfo> ListPorts(const fs::path& ttyClass, const fs::path& devices, const fs::path& consoles)
{
    std::vector<PortInfo> ports;
    const std::vector<std::string> consoleNames = SystemConsoles(ttyClass, consoles);
    const auto links = ByIdLinks(devices);
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(ttyClass, ec)) {
        const fs::path deviceLink = entry.path() / "device";
        if (!fs::exists(deviceLink, ec))
            continue;  // virtual terminals and the like
        const std::string name = entry.path().filename().string();
        // The 8250 driver lists every port it could have; type 0 means no UART answered.
        if (fs::exists(entry.path() / "type", ec) && FirstLine(entry.path() / "type") == "0")
            continue;
        const fs::path device = fs::canonical(deviceLink, ec);
        std::string description = ec ? std::string() : UsbName(device);
        if (description.empty())
            description = ec ? std::string() : DriverName(device);
        const fs::path path = devices / name;
        const auto link = links.find(path.lexically_normal());
        ports.push_back({path.string(), description.empty() ? "serial port" : description,
                         link == links.end() ? std::string() : link->second,
                         std::find(consoleNames.begin(), consoleNames.end(), name) != consoleNames.end()});
    }
    std::sort(ports.begin(), ports.end(), NaturalLess);
    return ports;
}
