/*
 * Turns the device simulator's arguments into a DeviceCommand and words its help. One loop over
 * OptionReader handles the options without a value first, then refuses unknown names, then takes a
 * value and checks it for its option. The first problem ends the parsing with its text in error,
 * while what was set before it stays in command. The one rule between two options is checked after
 * the loop, so their order does not matter.
 */
#include "DeviceOptions.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "OptionReader.h"
#include "OptionValues.h"

namespace {

// These limits serve both the check and the refusal text, so the two cannot drift apart.
constexpr std::int64_t kLongestWaitMs = 3'600'000;
constexpr std::int64_t kLongestPaceUs = 1'000'000;
constexpr std::int64_t kMostStallBytes = 1'000'000'000;

// Names match exactly, case included. The refusal of --mode and the help list the modes by hand,
// so a new one has to be added there too.
const std::pair<const char*, DeviceSimulator::Mode> kModes[] = {
    {"normal", DeviceSimulator::Mode::Normal}, {"silent", DeviceSimulator::Mode::Silent},
    {"zeros", DeviceSimulator::Mode::Zeros},   {"wrong", DeviceSimulator::Mode::Wrong},
    {"stall", DeviceSimulator::Mode::Stall},   {"unplug", DeviceSimulator::Mode::Unplug},
};

}  // namespace

ParsedDeviceCommand ParseDeviceOptions(const std::vector<std::string>& args)
{
    ParsedDeviceCommand parsed;
    DeviceCommand& command = parsed.command;
    DeviceSimulator::Options& device = command.device;
    bool stallAfterGiven = false;

    OptionReader options(args);
    while (options.Next()) {
        // Refers to the reader's own string: the next call of Next overwrites it, while Value
        // leaves it alone.
        const std::string& name = options.Name();
        // Returns a copy of parsed, so 'return fail(...)' ends the parsing with the error and
        // whatever was read so far.
        const auto fail = [&](const std::string& why) {
            parsed.error = why;
            return parsed;
        };
        // Sets the target even when it returns false for an attached value: after '--help=1' both
        // help and error are set.
        const auto flag = [&](bool& target) {
            target = true;
            return !options.Attached();
        };

        if (name == "--help" || name == "-h") {
            if (!flag(command.help))
                return fail("option '--help' takes no value");
            // Later arguments are not looked at: '--help --bogus' is a plain request for help, but
            // '--bogus --help' is an error.
            return parsed;
        }
        if (name == "--once" || name == "--stay") {
            if (!flag(name == "--once" ? command.once : command.stay))
                return fail("option '" + name + "' takes no value");
            continue;
        }
        if (name == "--no-return") {
            // A throwaway target: flag can only set true, and this option has to clear
            // returnToStart.
            bool stays = false;
            if (!flag(stays))
                return fail("option '--no-return' takes no value");
            device.returnToStart = false;
            continue;
        }
        // Checked before a value is taken, so an unknown name is reported as unknown and not as
        // lacking a value. A name added here needs a branch below, since the last else treats what
        // is left as --mode.
        const bool known = name == "--link" || name == "--out" || name == "--start" || name == "--idle"
            || name == "--pace-us" || name == "--mode" || name == "--stall-after" || name == "--answer-delay" || name == "--hold";
        if (!known)
            return fail(UnknownArgument(name));
        // The next argument is taken whatever it looks like. That lets '--start -5,3' work, but
        // '--out --once' makes '--once' the path.
        const std::optional<std::string> taken = options.Value();
        if (!taken)
            return fail("option '" + name + "' needs a value");
        const std::string& value = *taken;
        const auto whole = [&](std::int64_t lowest, std::int64_t highest) { return WholeValue(value, lowest, highest); };

        if (name == "--link" || name == "--out") {
            // An empty path means none in DeviceCommand, so '--link=' would otherwise be ignored
            // without a word.
            if (value.empty())
                return fail("option '" + name + "' needs a path");
            (name == "--link" ? command.link : command.out) = value;
        } else if (name == "--start") {
            const auto start = PointValue(value);
            if (!start)
                return fail("option '--start' takes X,Y in whole numbers, not '" + value + "'");
            device.start = *start;
        } else if (name == "--idle") {
            // Starts at 1, unlike the other times: with 0, DeviceSimulator::Run would find a
            // transfer idle as soon as its first byte had come.
            const auto ms = whole(1, kLongestWaitMs);
            if (!ms)
                return fail(RangeRefusal(name, "milliseconds", 1, kLongestWaitMs, value));
            device.idle = std::chrono::milliseconds(*ms);
        } else if (name == "--pace-us") {
            const auto us = whole(0, kLongestPaceUs);
            if (!us)
                return fail(RangeRefusal(name, "microseconds", 0, kLongestPaceUs, value));
            device.pace = std::chrono::microseconds(*us);
        } else if (name == "--answer-delay") {
            const auto ms = whole(0, kLongestWaitMs);
            if (!ms)
                return fail(RangeRefusal(name, "milliseconds", 0, kLongestWaitMs, value));
            device.answerDelay = std::chrono::milliseconds(*ms);
        } else if (name == "--hold") {
            const auto ms = whole(0, kLongestWaitMs);
            if (!ms)
                return fail(RangeRefusal(name, "milliseconds", 0, kLongestWaitMs, value));
            device.holdAfterAnswer = std::chrono::milliseconds(*ms);
        } else if (name == "--stall-after") {
            const auto count = whole(0, kMostStallBytes);
            if (!count)
                return fail(RangeRefusal(name, "a byte count", 0, kMostStallBytes, value));
            device.stallAfter = static_cast<std::size_t>(*count);
            // Kept apart from the count, because an explicit 0 looks the same as the default.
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
    // Judged by the final mode: '--stall-after 5 --mode stall' passes, but a later '--mode normal'
    // makes it an error.
    if (stallAfterGiven && device.mode != DeviceSimulator::Mode::Stall)
        parsed.error = "option '--stall-after' goes with '--mode stall'";
    return parsed;
}

std::string DeviceUsage()
{
    // The line rate and the pace per byte come from constants and follow them. The other defaults,
    // such as 1000 for --idle, are typed into the text and have to be kept in step by hand.
    const std::string rate = std::to_string(kLineRate);
    return "Usage: orvindel-device [OPTION]...\n"
           "A drawing device on a pseudo-terminal, to try Orvindel without the hardware.\n"
           "It prints the device to pass to orvindel with --port or ORVINDEL_PORT, answers\n"
           "the handshake, and follows the picture's steps at the pace of a "
        + rate + " bit/s line.\n"
           "\n"
           "  --link PATH         also make PATH a symbolic link to the pseudo-terminal\n"
           "  --out FILE          write what the device drew to FILE, as SVG, after each transfer\n"
           "  --start X,Y         where the pen starts (default 0,0); after each transfer it\n"
           "                      goes back there, as the firmware does\n"
           "  --no-return         start each transfer where the last one ended instead\n"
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
