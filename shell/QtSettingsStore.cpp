/*
 * Keeps string settings in QSettings under "section/key", and syncs after a write or removal so
 * that the returned status covers the storing itself.
 */
#include "QtSettingsStore.h"

#include <QSettings>
#include <QString>

namespace {

QString Name(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

}  // namespace

std::optional<std::string> QtSettingsStore::Read(const std::string& section, const std::string& key) const
{
    const QVariant value = QSettings().value(Name(section, key));
    // An absent key is told apart from an empty value.
    if (!value.isValid())
        return std::nullopt;
    // A file name that is not UTF-8 is kept as its bytes.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().toStdString();
    return value.toString().toStdString();
}

bool QtSettingsStore::Write(const std::string& section, const std::string& key, const std::string& value)
{
    QSettings settings;
    const QByteArray bytes = QByteArray::fromStdString(value);
    // Bytes that are not UTF-8 decode to replacement characters and so do not survive the round
    // trip: a lone 0xE9 comes back as three bytes. Those are stored as a QByteArray, the type Read
    // checks for.
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        settings.setValue(Name(section, key), QString::fromUtf8(bytes));
    else
        settings.setValue(Name(section, key), bytes);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool QtSettingsStore::RemoveSection(const std::string& section)
{
    QSettings settings;
    settings.remove(QString::fromStdString(section));
    settings.sync();
    return settings.status() == QSettings::NoError;
}
