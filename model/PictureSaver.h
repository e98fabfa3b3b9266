#pragma once

#include <filesystem>
#include <string>

class COrvindelDoc;

// How writing a picture file went: an empty reason is success.
struct PictureSave {
    std::string reason;

    bool Ok() const { return reason.empty(); }
};

// Writes the picture to `path`, as Serialize does, through SaveFileContents:
// only to a regular file or a new name, and atomically where the folder allows it.
PictureSave SavePictureFile(COrvindelDoc& document, const std::filesystem::path& path);
