/*
 * Runs DeviceTransfer::Detail over a table of failed opens and checks the text that the user would
 * read. Each case pairs an errno value with a Reader and, where permissions matter, with a real
 * file whose owner, group and mode the advice has to reflect. The fixture supplies a temporary
 * folder, and the test body puts the file there, builds the PortException and searches the text
 * for a phrase that must appear and one that must not. Cases that name a group need root, because
 * they change the file's ownership, and are skipped without it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeviceTransfer.h"
#include "PortException.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Reader = DeviceTransfer::Reader;

struct AdviceCase {
    const char* name;
    int error;
    Reader reader;
    // The stand-in device's group (by name) and mode; no group: no device.
    const char* group;
    mode_t mode;
    const char* says;
    const char* never;  // empty: nothing in particular
};

class PortAdvice : public testing::TestWithParam<AdviceCase> {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running; with an empty folder the device
        // would be the relative path ttyUSB0 in the working directory.
        ASSERT_FALSE(temporary.Path().empty());
        folder = temporary.Path();
    }

    TemporaryFolder temporary{"orvindel-advice"};
    fs::path folder;
};

TEST_P(PortAdvice, AdvisesOnlyWhatTheReaderCanDoAndThePermissionsAllow)
{
    const AdviceCase& c = GetParam();
    const fs::path device = folder / "ttyUSB0";
    // Without a group no file is made, so the device's path leads to nothing, as a missing
    // device's does.
    if (c.group != nullptr) {
        const group* owner = getgrnam(c.group);
        if (owner == nullptr || geteuid() != 0)
            GTEST_SKIP() << "needs root and the group " << c.group;
        // Writing nothing still creates the file, and the stream closes at the end of this
        // statement, before the owner and mode are set.
        std::ofstream(device) << "";
        ASSERT_EQ(chown(device.c_str(), 0, owner->gr_gid), 0);
        // The umask does not apply to chmod, so the file gets exactly the mode that the expected
        // text quotes.
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0);
    }
    const PortException error(PortException::kNoPortHandle, {c.error}, "process 12 (minicom)");
    const std::string detail = DeviceTransfer::Detail(device.string(), error, c.reader);
    // With a start position of 0, rfind can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(detail.rfind("Device: " + device.string() + "\n", 0), 0u) << detail;
    EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
    // An empty string is found in any text, so searching for it would fail the expectation.
    if (*c.never != '\0') {
        EXPECT_EQ(detail.find(c.never), std::string::npos) << detail;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortAdvice,
    testing::Values(
        AdviceCase{"MissingDeviceInTheWindow", ENOENT, Reader::Window, nullptr, 0,
                   "Choose the device with File > Serial Port...", "--port"},
        AdviceCase{"MissingDeviceOnTheCommandLine", ENOENT, Reader::CommandLine, nullptr, 0,
                   "Name another device with --port DEVICE or ORVINDEL_PORT; orvindel --list-ports lists them.",
                   "File >"},
        AdviceCase{"GroupThatMayReadAndWriteInTheWindow", EACCES, Reader::Window, "dialout", 0660,
                   "sudo adduser $USER dialout, then log in again.", ""},
        AdviceCase{"GroupThatMayReadAndWriteOnTheCommandLine", EACCES, Reader::CommandLine, "dialout", 0660,
                   "sudo adduser $USER dialout, then log in again.", ""},
        AdviceCase{"NeverTheGroupRoot", EACCES, Reader::Window, "root", 0660,
                   "Only its owner, root, may open the device (owner root, group root, mode 0660).", "adduser"},
        AdviceCase{"OwnerAlone", EACCES, Reader::Window, "root", 0600,
                   "Only its owner, root, may open the device (owner root, group root, mode 0600).", "adduser"},
        AdviceCase{"GroupThatMayOnlyRead", EACCES, Reader::CommandLine, "dialout", 0640,
                   "Only its owner, root, may open the device (owner root, group dialout, mode 0640).", "adduser"},
        AdviceCase{"NoOneMayWrite", EACCES, Reader::Window, "dialout", 0444,
                   "let no one but root open it (owner root, group dialout, mode 0444)", "adduser"},
        AdviceCase{"HeldByAnother", EBUSY, Reader::CommandLine, nullptr, 0,
                   "Another program is using the device: process 12 (minicom).", ""}),
    [](const testing::TestParamInfo<AdviceCase>& p) { return std::string(p.param.name); });

}  // namespace
