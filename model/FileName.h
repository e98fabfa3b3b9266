#pragma once

#include <filesystem>
#include <string>

// A file's name as a command line or a settings file holds it, and back: the
// file system's own bytes on Linux, UTF-8 on Windows.
std::filesystem::path PathFromBytes(const std::string& bytes);
std::string BytesOfPath(const std::filesystem::path& path);
