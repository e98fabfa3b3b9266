#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <pthread.h>
#include <signal.h>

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

    try {
        Harness harness(command, command.firmware.empty() ? BuildImage(command.mcu) : command.firmware, std::cout,
                        std::cerr);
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
