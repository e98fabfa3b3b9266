#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The files opened or saved last, newest first, kept from run to run.
class RecentFileList {
public:
    static constexpr int kSize = 4;

    const QStringList& Files() const { return files; }

    // Puts `path` first, taking it out of the place it had.
    void Add(const QString& path);
    void Remove(const QString& path);

    void ReadList(QSettings& settings);
    void WriteList(QSettings& settings) const;

    // The File menu's text for entry `index`: its number as the mnemonic, and
    // the path, shortened to the file's name when it is in `currentDir`.
    static QString MenuText(int index, const QString& path, const QString& currentDir);

private:
    QStringList files;
};
