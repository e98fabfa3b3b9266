/*
 * Checks on Windows the text that DeviceTransfer::Detail makes from a system error code, the
 * Reader and the name of the program holding the port. No port is opened: each case hands its code
 * to a PortException, and the test compares the text with the system's own wording for that code.
 * The advice must suit the reader and must not speak of POSIX permissions.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "DeviceTransfer.h"
#include "PortException.h"

namespace {

using Reader = DeviceTransfer::Reader;

struct AdviceCase {
    const char* name;
    DWORD error;
    Reader reader;
    // When this is empty, the advice about another program ends without a colon and a name.
    const char* holder;
    const char* says;  // empty: no advice, only the system's reason
    const char* never;  // empty: nothing in particular
};

class PortAdvice : public testing::TestWithParam<AdviceCase> {};

// Windows has no groups to join for a port: a refused open is another
// program's hold on it, and no advice may send the user to adduser.
TEST_P(PortAdvice, AdvisesOnlyWhatTheReaderCanDoOnWindows)
{
    const AdviceCase& c = GetParam();
    // The raw string keeps the backslashes of the device path as they are, and the detail must
    // repeat the path unchanged.
    const std::string device = R"(\\.\COM3)";
    const SystemError error{static_cast<int>(c.error)};
    const std::string detail
        = DeviceTransfer::Detail(device, PortException(PortException::kNoPortHandle, error, c.holder), c.reader);
    const std::string reason = "Device: " + device + "\n" + error.Text() + ".";
    // Without this check, a code that has no system text would leave the reason as a bare full
    // stop.
    ASSERT_FALSE(error.Text().empty());
    EXPECT_EQ(detail.rfind(reason, 0), 0u) << detail;
    if (*c.says == '\0') {
        // Equality, not a search, shows that nothing follows the reason.
        EXPECT_EQ(detail, reason);
    } else {
        // The line break in front makes sure that the advice starts a line of its own.
        EXPECT_NE(detail.find(std::string("\n") + c.says), std::string::npos) << detail;
    }
    // The search covers the whole detail, the system's reason included, and also finds these words
    // inside longer ones.
    for (const char* advice : {"adduser", "group", "owner", "root", "permissions"}) {
        EXPECT_EQ(detail.find(advice), std::string::npos) << detail;
    }
    if (*c.never != '\0') {
        EXPECT_EQ(detail.find(c.never), std::string::npos) << detail;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortAdvice,
    testing::Values(
        AdviceCase{"MissingPortInTheWindow", ERROR_FILE_NOT_FOUND, Reader::Window, "",
                   "Choose the device with File > Serial Port...", "--port"},
        AdviceCase{"MissingPortOnTheCommandLine", ERROR_FILE_NOT_FOUND, Reader::CommandLine, "",
                   "Name another device with --port DEVICE or ORVINDEL_PORT; orvindel --list-ports lists them.",
                   "File >"},
        AdviceCase{"MissingPathOnTheCommandLine", ERROR_PATH_NOT_FOUND, Reader::CommandLine, "",
                   "Name another device with --port DEVICE or ORVINDEL_PORT; orvindel --list-ports lists them.",
                   "File >"},
        AdviceCase{"AccessDeniedIsAnotherProgramsHold", ERROR_ACCESS_DENIED, Reader::Window, "",
                   "Another program is using the device.", ""},
        AdviceCase{"SharingViolationNamesTheHolder", ERROR_SHARING_VIOLATION, Reader::CommandLine,
                   "process 12 (putty.exe)", "Another program is using the device: process 12 (putty.exe).", ""},
        AdviceCase{"OtherFailureGetsNoAdvice", ERROR_GEN_FAILURE, Reader::CommandLine, "", "", ""}),
    [](const testing::TestParamInfo<AdviceCase>& p) { return std::string(p.param.name); });

}  // namespace
