/*
 * Scripts a FakeLine to refuse one setup step at a time, and checks that setup reports that step's
 * text and error code, closes the device only if it had been opened, and transfers nothing.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <ostream>
#include <string>

#include "FakeLine.h"
#include "SerialPort.h"
#include "SetupError.h"

namespace {

struct RefusedStep {
    const char* name;
    FakeLine::Script script;
    const char* message;
    int systemError;
    bool opened;  // the device was open when the step failed
};

void PrintTo(const RefusedStep& step, std::ostream* out)
{
    *out << step.name;
}

class SetupStepRefused : public testing::TestWithParam<RefusedStep> {};

TEST_P(SetupStepRefused, RaisesItsTextAndLeavesNothingOpen)
{
    const RefusedStep& step = GetParam();
    // Shared with the line, which is handed over to SetupError, so the test can still look at the
    // record afterwards.
    const auto record = std::make_shared<FakeLine::Record>();
    const auto error = SetupError("fake", std::make_unique<FakeLine>(step.script, record));
    ASSERT_TRUE(error);
    EXPECT_STREQ(error.message, step.message);
    EXPECT_EQ(error.systemError.code, step.systemError);
    EXPECT_EQ(record->closed, step.opened);
    EXPECT_EQ(record->writes + record->reads, 0);
}

// The member pointer picks the step that fails; the others keep the script's defaults. With
// &Script::timeouts and EINVAL, opening succeeds and setup stops at the timeouts.
FakeLine::Script Refusing(SystemError FakeLine::Script::*step, int error)
{
    FakeLine::Script script;
    script.*step = {error};
    return script;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SetupStepRefused,
    testing::Values(
        RefusedStep{"Open", Refusing(&FakeLine::Script::open, EACCES), "Could not get Port Handle", EACCES, false},
        RefusedStep{"Timeouts", Refusing(&FakeLine::Script::timeouts, EINVAL), "SetCommTimeouts failed", EINVAL, true},
        RefusedStep{"LineSettings", Refusing(&FakeLine::Script::configure, EIO), "SetCommState failed", EIO, true}),
    [](const testing::TestParamInfo<RefusedStep>& p) { return std::string(p.param.name); });

}  // namespace
