/*
 * Thin layer between Qt strings and the picture loader and saver, converting the path on the way
 * in and the reason on the way back.
 */
#include "PictureFile.h"

#include "FileNames.h"
#include "PictureLoader.h"
#include "PictureSaver.h"

FileResult LoadPicture(COrvindelDoc& document, const QString& path)
{
    return {QString::fromStdString(LoadPictureFile(document, FileSystemPath(path)).reason)};
}

FileResult SavePicture(COrvindelDoc& document, const QString& path)
{
    return {QString::fromStdString(SavePictureFile(document, FileSystemPath(path)).reason)};
}
