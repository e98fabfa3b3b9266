/*
 * Checks how the pen speed and the return to start are read from and written to a settings store
 * kept in memory. The table's cases fill in the raw strings and compare what ReadDeviceMotion
 * makes of them; a separate test covers writing, a missing store and a store that refuses.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DeviceSettings.h"
#include "MemorySettings.h"

namespace {

struct KeptCase {
    const char* name;
    // nullopt leaves the key out of the store altogether, which differs from storing a bad string.
    std::optional<std::string> speed;
    std::optional<std::string> back;
    int penSpeed;
    bool returnToStart;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's
// bytes.
void PrintTo(const KeptCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceSettings : public testing::TestWithParam<KeptCase> {};

TEST_P(DeviceSettings, ReadsWhatIsKeptAndTheFirmwaresDefaultForAnythingElse)
{
    const KeptCase& c = GetParam();
    MemorySettings settings;
    if (c.speed)
        settings.values[{kDeviceSection, kPenSpeedKey}] = *c.speed;
    if (c.back)
        settings.values[{kDeviceSection, kReturnToStartKey}] = *c.back;
    const DeviceMotion motion = ReadDeviceMotion(&settings);
    EXPECT_EQ(motion.penSpeed, c.penSpeed);
    EXPECT_EQ(motion.returnToStart, c.returnToStart);
}

// The lower bound lies between 30, which falls back to 400, and 31, which is kept. `800x` also
// gives 400, not 800: a number must fill the whole string.
INSTANTIATE_TEST_SUITE_P(Values, DeviceSettings,
    testing::Values(KeptCase{"NothingKept", std::nullopt, std::nullopt, 400, true},
        KeptCase{"Kept", "1600", "false", 1600, false},
        KeptCase{"Slowest", "31", "true", 31, true},
        KeptCase{"TooSlow", "30", std::nullopt, 400, true},
        KeptCase{"TooFast", "20001", std::nullopt, 400, true},
        KeptCase{"NotANumber", "fast", "maybe", 400, true},
        KeptCase{"NumberWithMore", "800x", std::nullopt, 400, true},
        KeptCase{"Negative", "-400", std::nullopt, 400, true}),
    [](const testing::TestParamInfo<KeptCase>& c) { return std::string(c.param.name); });

TEST(DeviceSettingsStore, WritesWhatReadsBackAndSaysWhenItCannot)
{
    MemorySettings settings;
    EXPECT_TRUE(WriteDeviceMotion(settings, {1234, false}));
    const DeviceMotion back = ReadDeviceMotion(&settings);
    EXPECT_EQ(back.penSpeed, 1234);
    EXPECT_FALSE(back.returnToStart);
    // Without a store, reading still works and gives the default.
    EXPECT_EQ(ReadDeviceMotion(nullptr).penSpeed, DeviceMotion::kDefaultPenSpeed);
    settings.refuseWrites = true;
    EXPECT_FALSE(WriteDeviceMotion(settings, {800, true}));
}

}  // namespace
