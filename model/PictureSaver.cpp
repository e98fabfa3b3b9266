/*
 * Serializes the picture into memory, then hands the bytes to SaveFileContents.
 */
#include "PictureSaver.h"

#include <sstream>

#include "Archive.h"
#include "ArchiveException.h"
#include "OrvindelDoc.h"
#include "SaveFile.h"

PictureSave SavePictureFile(COrvindelDoc& document, const std::filesystem::path& path)
{
    std::ostringstream output;
    Archive archive(output);
    try {
        document.Serialize(archive);
    } catch (const ArchiveException& e) {
        // Returning here, before SaveFileContents runs, leaves a file already at `path` as it was.
        return {e.what()};
    }
    return {SaveFileContents(path, std::move(output).str())};
}
