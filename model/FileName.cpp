/*
 * Converts file names between byte strings and paths, per platform.
 */
#include "FileName.h"

std::filesystem::path PathFromBytes(const std::string& bytes)
{
#ifdef _WIN32
    // Through u8string the path constructor takes the bytes as UTF-8, not in the ANSI code page.
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
#else
    return std::filesystem::path(bytes);
#endif
}

std::string BytesOfPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.native();
#endif
}
