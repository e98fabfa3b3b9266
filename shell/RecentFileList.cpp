/*
 * Keeps a short list of paths without duplicates, newest first, stores it in a settings group and
 * words its menu entries.
 */
#include "RecentFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "FileNames.h"

namespace {

const QString kSection = QStringLiteral("Recent File List");
// A longer path loses the folders in its middle.
constexpr qsizetype kMaxShownLength = 40;

QString Key(int index)
{
    // Indexes count from 0, stored names from 1: index 0 is File1.
    return QStringLiteral("File%1").arg(index + 1);
}

// With '/', "/home/user/drawings/maps/summer/garden/house.pic" (48 characters) becomes
// "/home/.../maps/summer/garden/house.pic" (38); adding "drawings" would make 47. The file's name
// is not cut, so a long one can exceed the limit.
QString Abbreviated(const QString& path)
{
    if (path.size() <= kMaxShownLength)
        return path;
    const QChar separator = QDir::separator();
    const QStringList parts = path.split(separator);
    // Keep the first folder and the name, and as many folders before the name as fit.
    QString tail = parts.back();
    const QString head = parts.size() > 2 ? parts[0] + separator + parts[1] + separator : QString();
    for (qsizetype i = parts.size() - 2; i > 1; --i) {
        const QString longer = parts[i] + separator + tail;
        // The 4 is the "..." and its separator.
        if (head.size() + 4 + longer.size() > kMaxShownLength)
            break;
        tail = longer;
    }
    return head + QStringLiteral("...") + separator + tail;
}

}  // namespace

void RecentFileList::Add(const QString& path)
{
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kSize)
        files.removeLast();
}

void RecentFileList::Remove(const QString& path)
{
    files.removeAll(path);
}

void RecentFileList::ReadList(QSettings& settings)
{
    files.clear();
    settings.beginGroup(kSection);
    for (int i = 0; i < kSize; ++i) {
        // A name that is not UTF-8 is kept as its bytes.
        const QVariant value = settings.value(Key(i));
        const QString path = value.typeId() == QMetaType::QByteArray ? DecodeFileName(value.toByteArray()) : value.toString();
        // Empty or repeated entries are skipped and the later ones move up.
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
    }
    settings.endGroup();
}

void RecentFileList::WriteList(QSettings& settings) const
{
    // The old group goes first, or a list that has become shorter would leave stale entries
    // behind.
    settings.remove(kSection);
    settings.beginGroup(kSection);
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray bytes = EncodeFileName(files[i]);
        if (QString::fromUtf8(bytes) == files[i])
            settings.setValue(Key(i), files[i]);
        else
            settings.setValue(Key(i), bytes);
    }
    settings.endGroup();
}

// The number is filled in before the path, so a "%1" in a file's name is not taken for a
// placeholder. Index 0 and "a&b.pic" in the current folder give "&1 a&&b.pic".
QString RecentFileList::MenuText(int index, const QString& path, const QString& currentDir)
{
    const QFileInfo info(path);
    const QString shown = QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(currentDir)
        ? info.fileName()
        : Abbreviated(QDir::toNativeSeparators(path));
    // A '&' of the name must not become a mnemonic.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(QString(shown).replace('&', QStringLiteral("&&")));
}
