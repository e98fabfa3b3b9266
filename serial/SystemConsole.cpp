/*
 * Gathers the names of the kernel's consoles from two system files and tells whether a device path
 * leads to one of them. SystemConsoles reads the files and ConsoleNames merges their text into one
 * list without repeats. IsConsoleDevice then compares the last part of the resolved path with that
 * list.
 */
#include "SystemConsole.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void AddName(std::vector<std::string>& names, std::string name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as empty and so adds no names.
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

std::vector<std::string> ConsoleNames(std::string_view active, std::string_view consoles)
{
    std::vector<std::string> names;
    std::istringstream words{std::string(active)};
    for (std::string word; words >> word;)
        AddName(names, word);
    std::istringstream lines{std::string(consoles)};
    for (std::string line; std::getline(lines, line);) {
        // Only the first word counts: "ttyS0 -W- (EC p a) 4:64" gives "ttyS0", and a blank line
        // gives an empty name, which AddName skips.
        std::istringstream first(line);
        std::string name;
        first >> name;
        AddName(names, name);
    }
    return names;
}

bool IsConsoleDevice(const std::string& device, const std::vector<std::string>& names)
{
    std::error_code ec;
    // A by-id link or one of the user's own leads to the kernel's name.
    fs::path resolved = fs::canonical(device, ec);
    // A path that does not resolve, such as a missing device, is still compared by its text, with
    // "." and ".." folded away.
    if (ec)
        resolved = fs::path(device).lexically_normal();
    const std::string name = resolved.filename().string();
    // A pseudo-terminal's number is no console's name.
    if (resolved.parent_path().filename() == "pts")
        return false;
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> SystemConsoles(const fs::path& ttyClass, const fs::path& consoles)
{
    return ConsoleNames(Contents(ttyClass / "console" / "active"), Contents(consoles));
}
