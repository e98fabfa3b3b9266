/*
 * Checks against the real HKEY_CURRENT_USER hive that what one RegistrySettings writes another on
 * the same key reads back, and that removing a section leaves the others alone.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "RegistrySettings.h"

namespace {

// A key of the test's own in the wine prefix's registry, never the program's.
constexpr const wchar_t* kTestKey = L"Software\\Orvindel Tests\\RegistrySettings";

class RegistrySettingsTest : public testing::Test {
protected:
    // Cleared before as well as after, since a run that died midway would leave values that break
    // the first read.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey); }
};

TEST_F(RegistrySettingsTest, KeepsValuesUnderSectionsUntilASectionIsRemoved)
{
    RegistrySettings settings(kTestKey);
    EXPECT_EQ(settings.Read("SerialPort", "Device"), std::nullopt);
    ASSERT_TRUE(settings.Write("SerialPort", "Device", "COM3"));
    ASSERT_TRUE(settings.Write("Recent File List", "File1", "C:\\pictures\\caf\xC3\xA9.orv"));

    const RegistrySettings reopened(kTestKey);
    EXPECT_EQ(reopened.Read("SerialPort", "Device"), "COM3");
    EXPECT_EQ(reopened.Read("Recent File List", "File1"), "C:\\pictures\\caf\xC3\xA9.orv");

    ASSERT_TRUE(settings.RemoveSection("Recent File List"));
    // `reopened` was built before the removal, so its reads must go to the registry each time.
    EXPECT_EQ(reopened.Read("Recent File List", "File1"), std::nullopt);
    EXPECT_EQ(reopened.Read("SerialPort", "Device"), "COM3");
    EXPECT_TRUE(settings.RemoveSection("Never There"));
}

}  // namespace
