#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The kernel's consoles, by tty name ("ttyS0"), from the contents of
// /sys/class/tty/console/active (names apart by spaces) and /proc/consoles
// (a name first on each line). A byte written to one reaches the machine's
// console, not a device.
std::vector<std::string> ConsoleNames(std::string_view active, std::string_view consoles);

// Whether `device` (a path, or a link to one) is one of `names`.
bool IsConsoleDevice(const std::string& device, const std::vector<std::string>& names);

// ConsoleNames of this machine's files; none where they cannot be read.
std::vector<std::string> SystemConsoles(const std::filesystem::path& ttyClass = "/sys/class/tty",
                                        const std::filesystem::path& consoles = "/proc/consoles");
