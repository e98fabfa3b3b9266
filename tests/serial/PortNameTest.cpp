#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "PortName.h"

namespace {

struct NameCase {
    const char* given;
    const char* device;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.given;
}

class ResolvesPortName : public testing::TestWithParam<NameCase> {};

TEST_P(ResolvesPortName, ToTheDeviceMeant)
{
    EXPECT_EQ(ResolvePortName(GetParam().given), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResolvesPortName,
    testing::Values(NameCase{"COM1", "/dev/ttyS0"},      // the system's fixed device
                    NameCase{"com2", "/dev/ttyS1"},      // Windows names ignore case
                    NameCase{"COM10", "/dev/ttyS9"},     // more than one digit
                    NameCase{"COM256", "/dev/ttyS255"},
                    NameCase{"COM257", "COM257"},        // beyond what Windows numbers
                    NameCase{"COM0", "COM0"},            // Windows counts from 1
                    NameCase{"COM01", "COM01"},
                    NameCase{"COM", "COM"},
                    NameCase{"COM1x", "COM1x"},
                    NameCase{"COM-1", "COM-1"},
                    NameCase{"/dev/ttyUSB0", "/dev/ttyUSB0"},
                    NameCase{"/dev/COM1", "/dev/COM1"},  // a path, even one ending in a COM name
                    NameCase{"ttyACM0", "ttyACM0"}));

struct SettingCase {
    const char* setting;  // null: ORVINDEL_PORT unset
    const char* device;
};

void PrintTo(const SettingCase& c, std::ostream* out)
{
    *out << (c.setting == nullptr ? "unset" : *c.setting == '\0' ? "empty" : c.setting);
}

class PortSetting : public testing::TestWithParam<SettingCase> {};

TEST_P(PortSetting, NamesTheDeviceOrFallsBackToCom1)
{
    EXPECT_EQ(PortDeviceFromSetting(GetParam().setting), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Settings, PortSetting,
                         testing::Values(SettingCase{nullptr, "/dev/ttyS0"}, SettingCase{"", "/dev/ttyS0"},
                                         SettingCase{"/dev/ttyACM0", "/dev/ttyACM0"},
                                         SettingCase{"COM3", "/dev/ttyS2"}));

// Reads this process's environment, which the test restores.
TEST(DefaultPortDevice, ComesFromOrvindelPort)
{
    const char* before = std::getenv("ORVINDEL_PORT");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;

    ASSERT_EQ(setenv("ORVINDEL_PORT", "/dev/ttyUSB3", 1), 0);
    EXPECT_EQ(DefaultPortDevice(), "/dev/ttyUSB3");
    ASSERT_EQ(unsetenv("ORVINDEL_PORT"), 0);
    EXPECT_EQ(DefaultPortDevice(), "/dev/ttyS0");

    if (saved)
        setenv("ORVINDEL_PORT", saved->c_str(), 1);
}

}  // namespace
