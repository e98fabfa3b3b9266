/*
 * Checks which of two places the program's settings are read from as files appear there.
 * XDG_CONFIG_HOME points at a temporary folder during each test, and OpenProgramSettings is called
 * anew for each read, so the choice of place is made again every time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SavedEnvironment.h"
#include "SettingsStore.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The headless send must take the port the window takes: the window reads
// settings left at the old place for as long as it cannot move them.
class ProgramSettingsPlace : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1); }

    void Keep(const fs::path& file, const std::string& device) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[SerialPort]\nDevice=" << device << "\n";
    }
    std::optional<std::string> KeptPort() const { return OpenProgramSettings()->Read(kPortSection, kPortKey); }

    // A member, so that it is built before SetUp overwrites the variable.
    const SavedEnvironment config{"XDG_CONFIG_HOME"};
    TemporaryFolder folder{"orvindel-config"};
    const fs::path current = folder / "Orvindel" / "Orvindel.conf";
    const fs::path old = folder / "Local AppWizard-Generated Applications" / "Orvindel.conf";
};

TEST_F(ProgramSettingsPlace, OldFileIsReadUntilTheNewOneIsThere)
{
    Keep(old, "/dev/ttyOLD");
    EXPECT_EQ(KeptPort(), "/dev/ttyOLD");
    Keep(current, "/dev/ttyNEW");
    EXPECT_EQ(KeptPort(), "/dev/ttyNEW");
}

TEST_F(ProgramSettingsPlace, OldPlaceThatIsNoFileIsNotRead)
{
    // A folder stands where the old file would be. It must not count as settings, and the write
    // below has to create the file at the new place.
    fs::create_directories(old);
    EXPECT_EQ(KeptPort(), std::nullopt);
    ASSERT_TRUE(OpenProgramSettings()->Write(kPortSection, kPortKey, "/dev/ttyUSB3"));
    EXPECT_TRUE(fs::is_regular_file(current));
}

}  // namespace
