#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "AvrOptions.h"
#include "Harness.h"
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
    if (!parsed.error.empty()) {
        std::cerr << kName << ": " << parsed.error << "\nTry '" << kName << " --help' for more information.\n";
        return 2;
    }
    const AvrCommand& command = parsed.command;
    if (command.help) {
        std::cout << AvrUsage();
        return 0;
    }
    sigset_t endings;
    sigemptyset(&endings);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endings, signal);
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);

    const std::string image = command.firmware.empty() ? BuildImage(command.mcu) : command.firmware;
    if (command.firmware.empty() && access(image.c_str(), F_OK) != 0) {
        std::cerr << kName << ": this build has no image for " << command.mcu << " (" << image
                  << "): build the target firmware_" << command.mcu << ", which needs gcc-avr, or name one with --firmware"
                  << std::endl;
        return 1;
    }
    try {
        Harness harness(command, image, std::cout, std::cerr);
        std::optional<SlaveLink> link;
        if (!command.link.empty())
            link.emplace(command.link, harness.Path());
        std::cout << kName << ": listening on " << harness.Path() << std::endl;
        return harness.Run(endings);
    } catch (const std::exception& e) {
        std::cerr << kName << ": " << e.what() << std::endl;
        return 1;
    }
}
