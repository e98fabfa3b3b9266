/*
 * Checks settings kept in an INI file in the form that Qt's QSettings uses. A table covers single
 * values, from written text to value and through formatting and back. The file tests then go
 * through Read, Write and RemoveSection and look at what ends up on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include "IniFileSettings.h"
#include "PictureFiles.h"
#include "TemporaryFolder.h"

namespace {

struct ValueCase {
    const char* name;
    std::string text;  // as QSettings writes it
    std::string value;
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class IniValue : public testing::TestWithParam<ValueCase> {};

TEST_P(IniValue, ReadsWhatQtWritesAndWritesItBackTheSame)
{
    EXPECT_EQ(IniFileSettings::ParseValue(GetParam().text), GetParam().value);
    // Only the round trip counts here: FormatValue may write a different text from the one in the
    // table as long as it parses to the same value.
    EXPECT_EQ(IniFileSettings::ParseValue(IniFileSettings::FormatValue(GetParam().value)), GetParam().value);
}

// C++ escaping hides one level. In Backslash the file text has two backslashes for each one in the
// value. In BytesThatAreNotUtf8 the text spells out \xe9 as four characters, which become the
// single byte E9.
INSTANTIATE_TEST_SUITE_P(Cases, IniValue,
    testing::Values(ValueCase{"Plain", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        ValueCase{"SpaceInside", "/home/me/a b.orv", "/home/me/a b.orv"},
        ValueCase{"CommaIsQuoted", "\"/home/me/x,y.orv\"", "/home/me/x,y.orv"},
        ValueCase{"LeadingSpaceIsQuoted", "\" lead.orv\"", " lead.orv"},
        ValueCase{"Backslash", "C:\\\\pictures\\\\p.orv", "C:\\pictures\\p.orv"},
        ValueCase{"Utf8AsItIs", "/tmp/caf\xC3\xA9.orv", "/tmp/caf\xC3\xA9.orv"},
        ValueCase{"BytesThatAreNotUtf8", "@ByteArray(/tmp/caf\\xe9-\\xff.orv)", "/tmp/caf\xE9-\xFF.orv"},
        ValueCase{"AtSignDoubled", "@@home", "@home"}),
    [](const testing::TestParamInfo<ValueCase>& c) { return std::string(c.param.name); });

TEST(IniFileSettings, ReadsSectionsWithEscapedNamesAndKeepsOthersOnAWrite)
{
    const TemporaryFolder folder("orvindel-ini");
    const auto file = folder / "config" / "Orvindel" / "Orvindel.conf";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(WriteBytes(file,
        "[Recent%20File%20List]\nFile1=/home/me/a.orv\nFile2=\"/home/me/b,c.orv\"\n\n[SerialPort]\nDevice=/dev/ttyUSB0\n"));

    IniFileSettings settings(file);
    EXPECT_EQ(settings.Read("SerialPort", "Device"), "/dev/ttyUSB0");
    EXPECT_EQ(settings.Read("Recent File List", "File2"), "/home/me/b,c.orv");
    EXPECT_EQ(settings.Read("Recent File List", "File3"), std::nullopt);
    EXPECT_EQ(settings.Read("Other", "Device"), std::nullopt);

    ASSERT_TRUE(settings.Write("SerialPort", "Device", "/dev/ttyACM0"));
    ASSERT_TRUE(settings.RemoveSection("Recent File List"));
    // A second object reads the file anew, so these results come from the disk and not from
    // anything the first one holds.
    const IniFileSettings reread(file);
    EXPECT_EQ(reread.Read("SerialPort", "Device"), "/dev/ttyACM0");
    EXPECT_EQ(reread.Read("Recent File List", "File1"), std::nullopt);
}

TEST(IniFileSettings, MissingFileHoldsNothingAndIsMadeOnTheFirstWrite)
{
    const TemporaryFolder folder("orvindel-ini");
    const auto file = folder / "new" / "Orvindel.conf";
    IniFileSettings settings(file);
    EXPECT_EQ(settings.Read("SerialPort", "Device"), std::nullopt);
    // The folder named new has not been created either, so the first write has to make both it and
    // the file.
    ASSERT_TRUE(settings.Write("SerialPort", "Device", "COM3"));
    EXPECT_EQ(FileContents(file), "[SerialPort]\nDevice=COM3\n\n");
}

}  // namespace
