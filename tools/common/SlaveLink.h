#pragma once

#include <string>

// A symbolic link to the pseudo-terminal under a name that stays the same
// from run to run; removed with this object while it still points there.
class SlaveLink {
public:
    // Makes `path` point to `target`. Replaces a symbolic link found there,
    // never another kind of file. Throws std::runtime_error.
    SlaveLink(std::string path, std::string target);
    ~SlaveLink();
    SlaveLink(const SlaveLink&) = delete;
    SlaveLink& operator=(const SlaveLink&) = delete;

private:
    std::string path;
    std::string target;
};
