/*
 * Covers sends that must fail with exit status 1, for a port that does not exist or a picture that
 * cannot be read, and checks which stream says why.
 */
#include <gtest/gtest.h>

#include <string>

#include "HeadlessSendTest.h"

namespace {

TEST_F(HeadlessSend, PortErrorGoesToStandardError)
{
    EXPECT_EQ(Run(Picture("two.orv", {{0, 0}, {1, 1}}), folder + "/no-such-port"), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("Could not get Port Handle\n", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("Name another device with --port DEVICE"), std::string::npos) << err.str();
}

TEST_F(HeadlessSend, UnreadableFilesSendNothing)
{
    EXPECT_EQ(Run(folder + "/absent.orv", "/dev/null-never-opened"), 1);
    EXPECT_NE(err.str().find("absent.orv"), std::string::npos);
    err.str("");
    // One whole point, then three bytes: too few for another 32-bit number.
    EXPECT_EQ(Run(Picture("cut.orv", {{1, 2}}, "abc"), "/dev/null-never-opened"), 1);
    EXPECT_NE(err.str().find("cut.orv"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
