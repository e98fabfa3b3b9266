#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "AvrOptions.h"
#include "Harness.h"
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
    const AvrCommand& command = parsed.command;
    return RunTool(kName, parsed.error, command.help, AvrUsage, [&](const sigset_t& endings) {
        const std::string image = command.firmware.empty() ? BuildImage(command.mcu) : command.firmware;
        if (command.firmware.empty() && access(image.c_str(), F_OK) != 0) {
            std::cerr << kName << ": this build has no image for " << command.mcu << " (" << image
                      << "): build the target firmware_" << command.mcu << ", which needs gcc-avr, or name one with --firmware"
                      << std::endl;
            return 1;
        }
        Harness harness(command, image, std::cout, std::cerr);
        std::optional<SlaveLink> link;
        if (!command.link.empty())
            link.emplace(command.link, harness.Path());
        std::cout << kName << ": listening on " << harness.Path() << std::endl;
        return harness.Run(endings);
    });
}
