#include "PictureFile.h"

#include <sstream>
#include <string>

#include "Archive.h"
#include "ArchiveException.h"
#include "FileNames.h"
#include "OrvindelDoc.h"
#include "PictureLoader.h"
#include "SaveFile.h"

FileResult LoadPicture(COrvindelDoc& document, const QString& path)
{
    const PictureLoad load = LoadPictureFile(document, EncodeFileName(path).toStdString());
    return {QString::fromStdString(load.reason)};
}

FileResult SavePicture(COrvindelDoc& document, const QString& path)
{
    std::ostringstream output;
    Archive archive(output);
    try {
        document.Serialize(archive);
    } catch (const ArchiveException& e) {
        return {QString::fromUtf8(e.what())};
    }
    return {QString::fromStdString(SaveFileContents(EncodeFileName(path).toStdString(), std::move(output).str()))};
}
