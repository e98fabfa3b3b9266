/*
 * Checks how the names of the system's consoles are gathered from two texts, and how a device path
 * is matched against them. The table-driven suite hands both texts of each case to ConsoleNames
 * and compares the whole list, order included. The other test hands paths and a ready list to
 * IsConsoleDevice, using a real symbolic link in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SystemConsole.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct ConsoleCase {
    const char* name;
    const char* active;
    const char* consoles;
    Names names;
};

// googletest finds this overload by argument-dependent lookup and shows the case's name in a
// failure.
void PrintTo(const ConsoleCase& c, std::ostream* out)
{
    *out << c.name;
}

class Consoles : public testing::TestWithParam<ConsoleCase> {};

TEST_P(Consoles, AreReadFromBothOfTheKernelsLists)
{
    EXPECT_EQ(ConsoleNames(GetParam().active, GetParam().consoles), GetParam().names);
}

// ScreenAndSerial names the two consoles in opposite orders: the result follows the first text and
// holds each name once.
INSTANTIATE_TEST_SUITE_P(Files, Consoles,
    testing::Values(ConsoleCase{"SerialConsole", "ttyS0\n", "ttyS0                -W- (EC Np a)    4:64\n", {"ttyS0"}},
        ConsoleCase{"ScreenAndSerial", "tty0 ttyS0\n", "ttyS0 -W- (E p a) 4:64\ntty0 -WU (E p ) 4:7\n",
            {"tty0", "ttyS0"}},
        ConsoleCase{"OnlyProcConsoles", "", "ttyUSB0 -W- (EC p a) 188:0\n", {"ttyUSB0"}},
        ConsoleCase{"NoConsoleAtAll", "", "", {}},
        ConsoleCase{"BlankLines", "\n", "\n\n", {}}),
    [](const testing::TestParamInfo<ConsoleCase>& c) { return std::string(c.param.name); });

TEST(ConsoleDevice, IsKnownByTheKernelsNameWhateverLeadsToIt)
{
    const TemporaryFolder temporary("orvindel-console");
    const fs::path folder = temporary.Path();
    std::ofstream(folder / "ttyS0") << "";
    // The link's own name is not in the list, so a match needs the link followed to ttyS0.
    fs::create_symlink(folder / "ttyS0", folder / "usb-adapter-port0");
    const Names consoles{"ttyS0"};
    const struct {
        std::string device;
        bool console;
    } cases[] = {
        {"/dev/ttyS0", true},
        {(folder / "usb-adapter-port0").string(), true},
        {"/dev/ttyS1", false},
        {"/dev/ttyUSB0", false},
        {"/dev/pts/3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConsoleDevice(c.device, consoles), c.console) << c.device;
    // The path's last part equals the listed name here, so comparing names alone would wrongly
    // match.
    EXPECT_FALSE(IsConsoleDevice("/dev/pts/0", {"0"})) << "a pseudo-terminal is never the console";
    EXPECT_FALSE(IsConsoleDevice("/dev/ttyS0", {})) << "no console";
}

}  // namespace
