#pragma once

#include <filesystem>
#include <string>

// A folder of the test's own under the system's temporary folder, removed
// with everything in it when this object goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "orvindel-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

private:
    std::filesystem::path path;
};
