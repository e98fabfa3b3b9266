#include "AvrOptions.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "BoardPins.h"

namespace {

constexpr std::int64_t kLongestBootMs = 60'000;
constexpr std::int64_t kMostPictures = 1'000'000;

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

}  // namespace

ParsedAvrCommand ParseAvrOptions(const std::vector<std::string>& args)
{
    ParsedAvrCommand parsed;
    AvrCommand& command = parsed.command;
    const auto fail = [&](const std::string& why) {
        parsed.error = why;
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> attached;
        if (name.starts_with("--")) {
            if (const std::size_t equals = name.find('='); equals != std::string::npos) {
                attached = name.substr(equals + 1);
                name.resize(equals);
            }
        }
        if (name == "--help" || name == "-h" || name == "--stay" || name == "--timing") {
            if (attached)
                return fail("option '" + name + "' takes no value");
            (name == "--stay" ? command.stay : name == "--timing" ? command.timing : command.help) = true;
            continue;
        }
        const bool known = name == "--mcu" || name == "--firmware" || name == "--link" || name == "--trace"
            || name == "--out" || name == "--start" || name == "--boot-delay" || name == "--pictures";
        if (!known) {
            if (name.starts_with("-") && name != "-")
                return fail("unknown option '" + name + "'");
            return fail("unexpected argument '" + name + "'");
        }
        std::string value;
        if (attached)
            value = *attached;
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return fail("option '" + name + "' needs a value");

        if (name == "--mcu") {
            if (!PinsOf(value))
                return fail("option '--mcu' takes atmega328p or atmega2560, not '" + value + "'");
            command.mcu = value;
        } else if (name == "--start") {
            const auto start = StartPoint(value);
            if (!start)
                return fail("option '--start' takes X,Y in whole numbers, not '" + value + "'");
            command.start = *start;
        } else if (name == "--boot-delay") {
            const auto ms = Whole(value, 0, kLongestBootMs);
            if (!ms)
                return fail("option '--boot-delay' takes milliseconds, a whole number from 0 to "
                            + std::to_string(kLongestBootMs) + ", not '" + value + "'");
            command.bootDelay = std::chrono::milliseconds(*ms);
        } else if (name == "--pictures") {
            const auto count = Whole(value, 1, kMostPictures);
            if (!count)
                return fail("option '--pictures' takes a count, a whole number from 1 to "
                            + std::to_string(kMostPictures) + ", not '" + value + "'");
            command.pictures = static_cast<int>(*count);
        } else {
            if (value.empty())
                return fail("option '" + name + "' needs a path");
            std::string& target = name == "--firmware" ? command.firmware
                : name == "--link"                     ? command.link
                : name == "--trace"                    ? command.trace
                                                       : command.out;
            target = value;
        }
    }
    if (command.stay && command.pictures > 0)
        parsed.error = "options '--stay' and '--pictures' do not go together";
    return parsed;
}

std::string AvrUsage()
{
    return "Usage: orvindel-avr [OPTION]...\n"
           "The drawing device's own firmware in the simavr AVR simulator, on a\n"
           "pseudo-terminal, at real time. It prints the device to pass to orvindel with\n"
           "--port or ORVINDEL_PORT; opening it resets the board, as DTR does on an\n"
           "Arduino. Bytes reach the UART at the pace of a 9600 bit/s line, and not while\n"
           "the firmware holds CTS off; the STEP, DIR and pen pins move a simulated pen.\n"
           "\n"
           "  --mcu CHIP          atmega328p (Uno, Nano; the default) or atmega2560 (Mega)\n"
           "  --firmware FILE     the .elf image to run (default: this build's image for CHIP)\n"
           "  --link PATH         also make PATH a symbolic link to the pseudo-terminal\n"
           "  --start X,Y         where the pen starts (default 0,0)\n"
           "  --trace FILE        write \"x y pen\" to FILE each time a step has been drawn\n"
           "  --out FILE          write each picture's pen-down path to FILE, as SVG\n"
           "  --boot-delay MS     a bootloader's time after each reset, in which what comes\n"
           "                      over the line is lost (default 0)\n"
           "  --pictures N        exit once N pictures have been drawn\n"
           "  --stay              keep running for more pictures until interrupted\n"
           "                      (otherwise it exits once a picture has been drawn and\n"
           "                      the program has closed the line)\n"
           "  --timing            after each picture's summary, print when its first and last\n"
           "                      bytes reached the UART and its first and last STEP pulses\n"
           "                      came, in seconds of the system's monotonic clock\n"
           "  -h, --help          show this help and exit\n"
           "\n"
           "After each picture it prints what came and what the pen did: handshake bytes,\n"
           "step pairs, pulses per axis, where the pen is, the longest CTS hold and the\n"
           "overruns (moments the firmware had two or more bytes unread). SIGINT or\n"
           "SIGTERM ends it.\n";
}
