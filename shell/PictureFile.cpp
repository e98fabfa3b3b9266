#include "PictureFile.h"

#include <sstream>
#include <string>

#include <QFile>
#include <QSaveFile>

#include "Archive.h"
#include "ArchiveException.h"
#include "OrvindelDoc.h"
#include "PictureLoader.h"

FileResult LoadPicture(COrvindelDoc& document, const QString& path)
{
    const PictureLoad load = LoadPictureFile(document, QFile::encodeName(path).toStdString());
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
    const std::string bytes = std::move(output).str();

    QSaveFile file(path);
    // Unbuffered, so that a short write shows here: a buffered flush drops the
    // rest of the data without a word, and commit would then replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {file.errorString()};
    const auto size = static_cast<qint64>(bytes.size());
    for (qint64 written = 0; written < size;) {
        const qint64 n = file.write(bytes.data() + written, size - written);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return {reason};
        }
        written += n;
    }
    if (!file.commit())
        return {file.errorString()};
    return {};
}
