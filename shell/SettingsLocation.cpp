#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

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

void MoveOldSettings(const QString& organisation)
{
    const QString old = SettingsFile(kOldOrganisation);
    const QString current = SettingsFile(organisation);
    // Once the file is at its new place, that one is the user's.
    if (!QFileInfo::exists(old) || QFileInfo::exists(current))
        return;
    QDir().mkpath(QFileInfo(current).absolutePath());
    if (QFile::rename(old, current))
        QDir().rmdir(QFileInfo(old).absolutePath());
}
#endif

}  // namespace

void UseProgramSettings()
{
    const QString name = QString::fromUtf8(ResourceString(text::kAppName));
    QCoreApplication::setApplicationName(name);
#ifdef Q_OS_WIN
    QCoreApplication::setOrganizationName(kOldOrganisation);
#else
    MoveOldSettings(name);
    QCoreApplication::setOrganizationName(name);
#endif
}
