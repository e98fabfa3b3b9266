/*
 * Makes a symbolic link on construction and removes it on destruction, looking first at what the
 * path holds each time.
 */
#include "SlaveLink.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads errno, so call it before anything else that can change it.
std::string Reason(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Where `path` points, or empty when it is not a symbolic link.
std::string LinkTarget(const std::string& path)
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target short without an error, so a result that fills the buffer is not
    // trusted and counts as no link.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

SlaveLink::SlaveLink(std::string where, std::string to) : path(std::move(where)), target(std::move(to))
{
    struct stat found {};
    // lstat looks at the link itself. stat would follow it, and a dangling link from an earlier
    // run would seem absent and then make symlink fail.
    if (lstat(path.c_str(), &found) == 0) {
        if (!S_ISLNK(found.st_mode))
            throw std::runtime_error(path + " exists and is not a symbolic link; not replacing it");
        if (unlink(path.c_str()) != 0)
            throw std::runtime_error(Reason("cannot remove the old link", path));
    } else if (errno != ENOENT) {
        throw std::runtime_error(Reason("cannot look at", path));
    }
    if (symlink(target.c_str(), path.c_str()) != 0)
        throw std::runtime_error(Reason("cannot make the link", path));
}

SlaveLink::~SlaveLink()
{
    // Another simulator may have taken the name over since.
    if (LinkTarget(path) == target)
        unlink(path.c_str());
}
