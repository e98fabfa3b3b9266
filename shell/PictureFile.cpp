#include "PictureFile.h"

#include <sstream>
#include <string>

#include <QFile>
#include <QSaveFile>

#include "Archive.h"
#include "ArchiveException.h"
#include "OrvindelDoc.h"

FileResult LoadPicture(COrvindelDoc& document, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {file.errorString()};

    std::istringstream input(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    Archive archive(input);
    try {
        document.Serialize(archive);
    } catch (const ArchiveException& e) {
        QString reason = QString::fromUtf8(e.what());
        if (e.cause == ArchiveException::Cause::EndOfFile)
            reason += QStringLiteral(" Its length, %1 bytes, is not a multiple of 8.").arg(bytes.size());
        return {reason};
    }
    return {};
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
