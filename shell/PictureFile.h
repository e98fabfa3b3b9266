#pragma once

#include <QString>

class COrvindelDoc;

// How reading or writing a picture file went: an empty reason is success.
struct FileResult {
    QString reason;

    bool Ok() const { return reason.isEmpty(); }
};

// Reads the file at `path` and appends its points to the document's list. On
// failure the points read before it are in the list.
FileResult LoadPicture(COrvindelDoc& document, const QString& path);

// Writes the picture to `path`, as SaveFileContents does: only to a regular
// file or a new name, and atomically where the folder allows it.
FileResult SavePicture(COrvindelDoc& document, const QString& path);
