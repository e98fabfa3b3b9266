#include "DeviceOptions.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::int64_t kLongestWaitMs = 3'600'000;
constexpr std::int64_t kLongestPaceUs = 1'000'000;
constexpr std::int64_t kMostStallBytes = 1'000'000'000;

const std::pair<const char*, DeviceSimulator::Mode> kModes[] = {
    {"normal", DeviceSimulator::Mode::Normal}, {"silent", DeviceSimulator::Mode::Silent},
    {"zeros", DeviceSimulator::Mode::Zeros},   {"wrong", DeviceSimulator::Mode::Wrong},
    {"stall", DeviceSimulator::Mode::Stall},   {"unplug", DeviceSimulator::Mode::Unplug},
};

std::optional<std::int64_t> Whole(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<Point> StartPoint(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    const auto x = Whole(text.substr(0, comma), low, high);
    const auto y = Whole(text.substr(comma + 1), low, high);
    if (!x || !y)
        return std::nullopt;
    return Point{static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y)};
}

std::string Range(std::int64_t lowest, std::int64_t highest)
{
    return "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

}  // namespace

ParsedDeviceCommand ParseDeviceOptions(const std::vector<std::string>& args)
{
    ParsedDeviceCommand parsed;
    DeviceCommand& command = parsed.command;
    DeviceSimulator::Options& device = command.device;
    bool stallAfterGiven = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> attached;
        if (name.starts_with("--")) {
            if (const std::size_t equals = name.find('='); equals != std::string::npos) {
                attached = name.substr(equals + 1);
                name.resize(equals);
            }
        }
        const auto fail = [&](const std::string& why) {
            parsed.error = why;
            return parsed;
        };
        const auto flag = [&](bool& target) {
            target = true;
            return !attached;
        };
        std::string value;
        const auto takeValue = [&] {
            if (attached) {
                value = *attached;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        const auto whole = [&](std::int64_t lowest, std::int64_t highest) { return Whole(value, lowest, highest); };

        if (name == "--help" || name == "-h") {
            if (!flag(command.help))
                return fail("option '--help' takes no value");
            return parsed;
        }
        if (name == "--once" || name == "--stay") {
            if (!flag(name == "--once" ? command.once : command.stay))
                return fail("option '" + name + "' takes no value");
            continue;
        }
        const bool known = name == "--link" || name == "--out" || name == "--start" || name == "--idle"
            || name == "--pace-us" || name == "--mode" || name == "--stall-after" || name == "--answer-delay" || name == "--hold";
        if (!known) {
            if (name.starts_with("-") && name != "-")
                return fail("unknown option '" + name + "'");
            return fail("unexpected argument '" + name + "'");
        }
        if (!takeValue())
            return fail("option '" + name + "' needs a value");

        if (name == "--link" || name == "--out") {
            if (value.empty())
                return fail("option '" + name + "' needs a path");
            (name == "--link" ? command.link : command.out) = value;
        } else if (name == "--start") {
            const auto start = StartPoint(value);
            if (!start)
                return fail("option '--start' takes X,Y in whole numbers, not '" + value + "'");
            device.start = *start;
        } else if (name == "--idle") {
            const auto ms = whole(1, kLongestWaitMs);
            if (!ms)
                return fail("option '--idle' takes milliseconds, " + Range(1, kLongestWaitMs) + ", not '" + value + "'");
            device.idle = std::chrono::milliseconds(*ms);
        } else if (name == "--pace-us") {
            const auto us = whole(0, kLongestPaceUs);
            if (!us)
                return fail("option '--pace-us' takes microseconds, " + Range(0, kLongestPaceUs) + ", not '" + value + "'");
            device.pace = std::chrono::microseconds(*us);
        } else if (name == "--answer-delay") {
            const auto ms = whole(0, kLongestWaitMs);
            if (!ms)
                return fail("option '--answer-delay' takes milliseconds, " + Range(0, kLongestWaitMs) + ", not '" + value
                            + "'");
            device.answerDelay = std::chrono::milliseconds(*ms);
        } else if (name == "--hold") {
            const auto ms = whole(0, kLongestWaitMs);
            if (!ms)
                return fail("option '--hold' takes milliseconds, " + Range(0, kLongestWaitMs) + ", not '" + value + "'");
            device.holdAfterAnswer = std::chrono::milliseconds(*ms);
        } else if (name == "--stall-after") {
            const auto count = whole(0, kMostStallBytes);
            if (!count)
                return fail("option '--stall-after' takes a byte count, " + Range(0, kMostStallBytes) + ", not '" + value
                            + "'");
            device.stallAfter = static_cast<std::size_t>(*count);
            stallAfterGiven = true;
        } else {
            bool found = false;
            for (const auto& [modeName, mode] : kModes) {
                if (value == modeName) {
                    device.mode = mode;
                    found = true;
                }
            }
            if (!found)
                return fail("option '--mode' takes normal, silent, zeros, wrong, stall or unplug, not '" + value + "'");
        }
    }
    if (stallAfterGiven && device.mode != DeviceSimulator::Mode::Stall)
        parsed.error = "option '--stall-after' goes with '--mode stall'";
    return parsed;
}

std::string DeviceUsage()
{
    const std::string rate = std::to_string(kLineRate);
    return "Usage: orvindel-device [OPTION]...\n"
           "A drawing device on a pseudo-terminal, to try Orvindel without the hardware.\n"
           "It prints the device to pass to orvindel with --port or ORVINDEL_PORT, answers\n"
           "the handshake, and follows the picture's steps at the pace of a "
        + rate + " bit/s line.\n"
           "\n"
           "  --link PATH         also make PATH a symbolic link to the pseudo-terminal\n"
           "  --out FILE          write what the device drew to FILE, as SVG, after each transfer\n"
           "  --start X,Y         where the pen starts (default 0,0)\n"
           "  --idle MS           a transfer is over once the line has been quiet this long\n"
           "                      (default 1000)\n"
           "  --pace-us N         microseconds per byte read (default "
        + std::to_string(kLineBytePace.count()) + ": " + rate + " bit/s, 8N1;\n"
           "                      0 reads as fast as bytes come)\n"
           "  --mode MODE         how the device behaves (default normal):\n"
           "                        normal  answers the handshake, then takes the steps\n"
           "                        silent  reads, never answers\n"
           "                        zeros   answers every byte with 0\n"
           "                        wrong   answers the handshake with another byte\n"
           "                        stall   answers, reads --stall-after bytes, then stops\n"
           "                                reading and holds the line\n"
           "                        unplug  answers, then closes the device, as an unplugged\n"
           "                                USB adapter does\n"
           "  --stall-after N     bytes that the stall mode reads after its answer (default 0)\n"
           "  --answer-delay MS   wait this long before answering the handshake (default 0)\n"
           "  --hold MS           after answering, hold the program's output this long, as\n"
           "                      CTS off does (a device that homes first); default 0\n"
           "  --once              exit after the first transfer\n"
           "  --stay              keep listening after the program has closed the line\n"
           "                      (otherwise that ends the simulator once a transfer is over)\n"
           "  -h, --help          show this help and exit\n"
           "\n"
           "When a transfer is over it prints the handshake bytes and step pairs it\n"
           "received; on exit too, if no transfer was. SIGINT or SIGTERM ends it.\n";
}
