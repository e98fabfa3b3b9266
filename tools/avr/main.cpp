/*
 * Parses the command line, settles which firmware image runs on which chip, and runs the harness
 * inside RunTool. A given image decides the chip itself; without one, the chip's name picks an
 * image from the build's directory. The harness is made before the link because the link points to
 * its path, and that path is printed only once the link exists.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "AvrOptions.h"
#include "BoardPins.h"
#include "Harness.h"
#include "ImageChip.h"
#include "RunTool.h"
#include "SlaveLink.h"

namespace {

constexpr const char* kName = "orvindel-avr";

std::string BuildImage(const std::string& mcu)
{
    return std::string(ORVINDEL_FIRMWARE_DIR) + "/orvindel-" + mcu + ".elf";
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedAvrCommand parsed = ParseAvrOptions(std::vector<std::string>(argv + 1, argv + argc));
    AvrCommand command = parsed.command;
    return RunTool(kName, parsed.error, command.help, AvrUsage, [&](const sigset_t& endings) {
        if (!command.firmware.empty()) {
            // A Mega's image on an Uno runs into invalid opcodes, and looks like a crash of the firmware.
            const ImageChip chip = ChipOfImage(command.firmware);
            if (!chip.error.empty()) {
                std::cerr << kName << ": " << chip.error << std::endl;
                return 1;
            }
            if (chip.mcu.empty() || !PinsOf(chip.mcu)) {
                std::cerr << kName << ": " << command.firmware << " is built for "
                          << (chip.mcu.empty() ? std::string("an AVR chip it does not name") : chip.mcu)
                          << ", and the harness has boards for atmega328p and atmega2560 only" << std::endl;
                return 1;
            }
            // The image's own chip replaces a default, so only an explicit --mcu can disagree with
            // it.
            if (command.mcuGiven && chip.mcu != command.mcu) {
                std::cerr << kName << ": " << command.firmware << " is built for " << chip.mcu << ", not for --mcu "
                          << command.mcu << std::endl;
                return 1;
            }
            command.mcu = chip.mcu;
        }
        const std::string image = command.firmware.empty() ? BuildImage(command.mcu) : command.firmware;
        // Only an image picked from the build is looked for here; one named with --firmware has
        // been through ChipOfImage already.
        if (command.firmware.empty() && access(image.c_str(), F_OK) != 0) {
            std::cerr << kName << ": this build has no image for " << command.mcu << " (" << image
                      << "): build the target firmware_" << command.mcu << ", which needs gcc-avr, or name one with --firmware"
                      << std::endl;
            return 1;
        }
        Harness harness(command, image, std::cout, std::cerr);
        // Declared after the harness and so destroyed before it: the link goes while the path it
        // points to is still the harness's.
        std::optional<SlaveLink> link;
        if (!command.link.empty())
            link.emplace(command.link, harness.Path());
        std::cout << kName << ": listening on " << harness.Path() << std::endl;
        return harness.Run(endings);
    });
}
