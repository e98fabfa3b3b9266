/*
 * Turns the arguments of orvindel-avr into an AvrCommand or an error text, and holds the help
 * text. ParseAvrOptions takes options one at a time from an OptionReader: flags are set at once,
 * unknown names are refused, and the rest must bring a value that is checked before it is stored.
 * The first bad option ends the reading, and its message comes back beside whatever was stored
 * until then. Options that exclude each other are compared after the last one has been read.
 */
#include "AvrOptions.h"

#include <cstdint>
#include <optional>

#include "BoardPins.h"
#include "OptionReader.h"
#include "OptionValues.h"

namespace {

constexpr std::int64_t kLongestBootMs = 60'000;
// Also the limit for --drop-answers. Both counts are cast to int, which holds a million without
// loss.
constexpr std::int64_t kMostPictures = 1'000'000;
constexpr std::int64_t kLastByte = 1'000'000'000;

}  // namespace

ParsedAvrCommand ParseAvrOptions(const std::vector<std::string>& args)
{
    ParsedAvrCommand parsed;
    AvrCommand& command = parsed.command;
    // Returns a copy of the result with the error set, so a caller has to look at error before
    // using the command.
    const auto fail = [&](const std::string& why) {
        parsed.error = why;
        return parsed;
    };
    OptionReader options(args);
    while (options.Next()) {
        const std::string& name = options.Name();
        // The options that take no value. The chain of conditions below picks the field to set,
        // and both --help and -h reach its last branch.
        if (name == "--help" || name == "-h" || name == "--stay" || name == "--timing" || name == "--no-reset") {
            if (options.Attached())
                return fail("option '" + name + "' takes no value");
            (name == "--stay"       ? command.stay
                 : name == "--timing" ? command.timing
                 : name == "--no-reset" ? command.noReset
                                        : command.help) = true;
            // Reading goes on even after --help, so a bad option later in the line still gives an
            // error.
            continue;
        }
        // Names are checked before a value is taken, so an unknown option is reported as unknown
        // and not as lacking a value. A new option with a value must be added here and have its
        // own branch below; without one it would land in the last branch and be stored as the
        // --out path.
        const bool known = name == "--mcu" || name == "--firmware" || name == "--link" || name == "--trace"
            || name == "--out" || name == "--start" || name == "--boot-delay" || name == "--pictures"
            || name == "--drop-answers" || name == "--bad-frame";
        if (!known)
            return fail(UnknownArgument(name));
        const std::optional<std::string> taken = options.Value();
        if (!taken)
            return fail("option '" + name + "' needs a value");
        const std::string& value = *taken;

        if (name == "--mcu") {
            // PinsOf decides which chips are accepted; a chip added there must also be named in
            // this message and in the help text.
            if (!PinsOf(value))
                return fail("option '--mcu' takes atmega328p or atmega2560, not '" + value + "'");
            command.mcu = value;
            // The default chip is atmega328p too, so the name alone cannot tell whether the user
            // asked for it.
            command.mcuGiven = true;
        } else if (name == "--start") {
            const auto start = PointValue(value);
            if (!start)
                return fail("option '--start' takes X,Y in whole numbers, not '" + value + "'");
            command.start = *start;
        } else if (name == "--boot-delay") {
            // The same bounds go to the check and to the refusal, so the message states the range
            // that was applied.
            const auto ms = WholeValue(value, 0, kLongestBootMs);
            if (!ms)
                return fail(RangeRefusal(name, "milliseconds", 0, kLongestBootMs, value));
            command.bootDelay = std::chrono::milliseconds(*ms);
        } else if (name == "--pictures") {
            // Starts at 1 because 0 is the field's default and stands for no count given.
            const auto count = WholeValue(value, 1, kMostPictures);
            if (!count)
                return fail(RangeRefusal(name, "a count", 1, kMostPictures, value));
            command.pictures = static_cast<int>(*count);
        } else if (name == "--drop-answers") {
            // Zero is accepted here, unlike for --pictures, and equals the default of losing no
            // answer.
            const auto count = WholeValue(value, 0, kMostPictures);
            if (!count)
                return fail(RangeRefusal(name, "a count", 0, kMostPictures, value));
            command.dropAnswers = static_cast<int>(*count);
        } else if (name == "--bad-frame") {
            // Bytes are numbered from 1, since 0 in badFrame means that no byte is spoilt.
            const auto number = WholeValue(value, 1, kLastByte);
            if (!number)
                return fail(RangeRefusal(name, "a byte's number", 1, kLastByte, value));
            command.badFrame = *number;
        } else {
            // The four path options end here. An empty path would look the same as an option not
            // given: an empty firmware, for one, selects the build's own image.
            if (value.empty())
                return fail("option '" + name + "' needs a path");
            std::string& target = name == "--firmware" ? command.firmware
                : name == "--link"                     ? command.link
                : name == "--trace"                    ? command.trace
                                                       : command.out;
            // An option given twice keeps its later value, as in the other branches.
            target = value;
        }
    }
    // Checked after the loop so that the order of the two options does not matter. The pictures
    // count is above 0 only if --pictures was given.
    if (command.stay && command.pictures > 0)
        parsed.error = "options '--stay' and '--pictures' do not go together";
    return parsed;
}

std::string AvrUsage()
{
    // The defaults named here (atmega328p, 0,0 and a delay of 0) repeat the initial values in
    // AvrCommand, so the two must be changed together.
    return "Usage: orvindel-avr [OPTION]...\n"
           "The drawing device's own firmware in the simavr AVR simulator, on a\n"
           "pseudo-terminal, at real time. It prints the device to pass to orvindel with\n"
           "--port or ORVINDEL_PORT; opening it resets the board, as DTR does on an\n"
           "Arduino. Bytes reach the UART at the pace of a 9600 bit/s line, and not while\n"
           "the firmware holds CTS off; the STEP, DIR and pen pins move a simulated pen.\n"
           "\n"
           "  --mcu CHIP          atmega328p (Uno, Nano; the default) or atmega2560 (Mega)\n"
           "  --firmware FILE     the .elf image to run (default: this build's image for CHIP);\n"
           "                      its chip is read from the image, and --mcu must agree\n"
           "  --link PATH         also make PATH a symbolic link to the pseudo-terminal\n"
           "  --start X,Y         where the pen starts (default 0,0)\n"
           "  --trace FILE        write \"x y pen\" to FILE each time a step has been drawn\n"
           "  --out FILE          write each picture's pen-down path to FILE, as SVG\n"
           "  --boot-delay MS     a bootloader's time after each reset, in which what comes\n"
           "                      over the line is lost (default 0)\n"
           "  --no-reset          opening the port does not reset the board (its DTR does\n"
           "                      not reach RESET, as with a plain TX/RX/CTS/GND adapter)\n"
           "  --drop-answers N    lose the firmware's first N answers on the line\n"
           "  --bad-frame N       the Nth byte that reaches the UART comes with a bad stop bit\n"
           "  --pictures N        exit once N pictures have been drawn\n"
           "  --stay              keep running for more pictures until interrupted\n"
           "                      (otherwise it exits once a picture has been drawn and\n"
           "                      the program has closed the line)\n"
           "  --timing            after each picture's summary, print when its first and last\n"
           "                      bytes and its first step reached the UART and its first and\n"
           "                      last STEP pulses came, in seconds of the system's monotonic\n"
           "                      clock\n"
           "  -h, --help          show this help and exit\n"
           "\n"
           "After each picture it prints what came and what the pen did: handshake bytes,\n"
           "step pairs, pulses per axis, where the pen rests after it, the longest CTS hold,\n"
           "the overruns (moments the firmware had two or more bytes unread) and the steps\n"
           "lost (received but never drawn). SIGINT or SIGTERM ends it.\n";
}
