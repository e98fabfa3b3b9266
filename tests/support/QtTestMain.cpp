#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// The tests run headless unless told otherwise, and keep their settings in a
// folder of their own, never the user's.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // A test that sends without naming its own device must never reach the machine's real port.
    qputenv("ORVINDEL_PORT", "/nonexistent/orvindel-test-port");
    const QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    // Anything that asks the system for the user's folders gets the test's.
    qputenv("HOME", settings.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", settings.filePath(QStringLiteral("config")).toLocal8Bit());
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.filePath(QStringLiteral("user")));
        QSettings::setPath(format, QSettings::SystemScope, settings.filePath(QStringLiteral("system")));
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
