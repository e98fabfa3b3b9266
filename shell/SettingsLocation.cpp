#include "SettingsLocation.h"

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "MessageText.h"
#include "StringTable.h"

namespace {

// The organisation the settings were first kept under.
const QString kOldOrganisation = QStringLiteral("Local AppWizard-Generated Applications");

#ifndef Q_OS_WIN
QString SettingsFile(const QString& organisation)
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation, QCoreApplication::applicationName())
        .fileName();
}

// Whether the settings are at their new place (or have none at the old):
// only a regular file is moved, and one that cannot be moved is read where it is.
bool MoveOldSettings(const QString& organisation)
{
    const QFileInfo old(SettingsFile(kOldOrganisation));
    const QString current = SettingsFile(organisation);
    // Once the file is at its new place, that one is the user's.
    if (!old.exists() || QFileInfo::exists(current))
        return true;
    if (!old.isFile() || old.isSymLink())
        return true;
    if (!QDir().mkpath(QFileInfo(current).absolutePath()) || !QFile::rename(old.filePath(), current))
        return false;
    QDir().rmdir(old.absolutePath());
    return true;
}

#endif

}  // namespace

QString SettingsProblem()
{
#ifdef Q_OS_WIN
    return MessageText(message::kRegistryRefused);
#else
    namespace fs = std::filesystem;
    const fs::path file = QFile::encodeName(QSettings().fileName()).toStdString();
    const fs::path folder = file.parent_path();
    std::error_code error;
    const auto Reason = [](const fs::path& path, const std::string& why) {
        return MessageText(message::kSettingsReason)
            .arg(QString::fromLocal8Bit(path.c_str()), QString::fromLocal8Bit(why.c_str()));
    };
    if (fs::exists(folder, error) && !fs::is_directory(folder, error))
        return Reason(folder, std::strerror(ENOTDIR));
    if (!fs::exists(folder, error) && !fs::create_directories(folder, error))
        return Reason(folder, error.message());
    if (fs::is_directory(file, error))
        return Reason(file, std::strerror(EISDIR));
    // The file is written anew beside itself, then renamed over the old one.
    if (access(folder.c_str(), W_OK) != 0 || (fs::exists(file, error) && access(file.c_str(), W_OK) != 0))
        return Reason(access(folder.c_str(), W_OK) != 0 ? folder : file, std::strerror(errno));
    return Reason(file, message::kNotWritten);
#endif
}

void UseProgramSettings()
{
    const QString name = QString::fromUtf8(ResourceString(text::kAppName));
    QCoreApplication::setApplicationName(name);
#ifdef Q_OS_WIN
    QCoreApplication::setOrganizationName(kOldOrganisation);
#else
    QCoreApplication::setOrganizationName(MoveOldSettings(name) ? name : kOldOrganisation);
#endif
}
