#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Makes `bytes` the whole content of the file at `path`, and returns why it
// could not; an empty text is success.
//
// Only a regular file, or a name that is free, is written: a directory,
// device, FIFO or socket is refused before anything is opened. The bytes go to
// a temporary file beside it that then takes the file's place, so that a
// failure leaves the old file as it was; the new file keeps the old one's mode
// and, where this user may give them, its owner and group. A symbolic link
// stays and its target is replaced. When the folder refuses the temporary
// file, the file is written in place if it may be written. On Windows a
// read-only file is refused as one that may not be written.
std::string SaveFileContents(const std::filesystem::path& path, std::string_view bytes);
