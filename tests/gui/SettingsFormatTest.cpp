#include <gtest/gtest.h>

#include <string>

#include <QSettings>

#include "FileNames.h"
#include "IniFileSettings.h"
#include "QtSettingsStore.h"
#include "SettingsLocation.h"

namespace {

// The console program reads the window's settings without Qt: what QSettings
// writes must read back the same through the program's own ini reader, and
// the other way round.
TEST(SettingsFormat, QtAndTheIniReaderAgreeOnEveryKindOfValue)
{
    UseProgramSettings();
    QSettings().clear();
    const std::string values[] = {"/dev/ttyUSB0", "/home/me/a b,c=d;e.orv", " lead", "C:\\p\\q.orv",
        "/tmp/caf\xC3\xA9.orv", "/tmp/caf\xE9-\xFF.orv", "@home", "tab\there"};
    QtSettingsStore qt;
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(qt.Write("Recent File List", "File" + std::to_string(i), values[i]));
    ASSERT_TRUE(qt.Write("SerialPort", "Device", "/dev/pts/7"));

    const std::filesystem::path file = FileSystemPath(QSettings().fileName());
    IniFileSettings ini(file);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.Read("Recent File List", "File" + std::to_string(i)), values[i]) << i;
    EXPECT_EQ(ini.Read("SerialPort", "Device"), "/dev/pts/7");

    ASSERT_TRUE(ini.Write("SerialPort", "Device", "/dev/pts/8"));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(qt.Read("Recent File List", "File" + std::to_string(i)), values[i]) << i;
    EXPECT_EQ(qt.Read("SerialPort", "Device"), "/dev/pts/8");
    QSettings().clear();
}

}  // namespace
