#pragma once

#include <filesystem>
#include <string>

class COrvindelDoc;

// How reading a picture file went: an empty reason is success.
struct PictureLoad {
    std::string reason;

    bool Ok() const { return reason.empty(); }
};

// Reads the picture file at `path` and
// appends its points to the document's list, as Serialize does. Anything but a
// regular file is refused before a byte is read, and a FIFO never blocks. Only
// the records that the list can take are read; the rest are counted from the
// file's size. On failure the points read before it are in the list.
PictureLoad LoadPictureFile(COrvindelDoc& document, const std::filesystem::path& path);
