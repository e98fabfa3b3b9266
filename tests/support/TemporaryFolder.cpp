/*
 * Makes a randomly named folder and deletes it on destruction. Filesystem errors come back as
 * codes instead of exceptions, and an empty `path` tells the destructor that there is nothing to
 * remove.
 */
#include "TemporaryFolder.h"

#include <random>
#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / (prefix + "-" + std::to_string(random()));
        // False for a folder that already exists, so a taken name just draws another.
        if (std::filesystem::create_directory(candidate, error)) {
            path = std::move(candidate);
            return;
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (path.empty())
        return;
    std::error_code ignored;
    // A test may leave a folder it made read-only behind.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}
