#include <gtest/gtest.h>

#include <string>

#include "PortName.h"

namespace {

// The device that a COM name stands for on this system.
constexpr const char* ComDevice([[maybe_unused]] const char* posix, [[maybe_unused]] const char* windows)
{
#ifdef _WIN32
    return windows;
#else
    return posix;
#endif
}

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
    testing::Values(NameCase{"COM1", ComDevice("/dev/ttyS0", R"(\\.\COM1)")},  // the system's fixed device
                    NameCase{"com2", ComDevice("/dev/ttyS1", R"(\\.\COM2)")},  // Windows names ignore case
                    // More than one digit: Windows knows these only in the device namespace.
                    NameCase{"COM10", ComDevice("/dev/ttyS9", R"(\\.\COM10)")},
                    NameCase{"COM256", ComDevice("/dev/ttyS255", R"(\\.\COM256)")},
                    NameCase{"COM257", "COM257"},        // beyond what Windows numbers
                    NameCase{"COM0", "COM0"},            // Windows counts from 1
                    NameCase{"COM01", "COM01"},
                    NameCase{"COM", "COM"},
                    NameCase{"COM1x", "COM1x"},
                    NameCase{"COM-1", "COM-1"},
                    NameCase{"/dev/ttyUSB0", "/dev/ttyUSB0"},
                    NameCase{"/dev/COM1", "/dev/COM1"},  // a path, even one ending in a COM name
                    NameCase{R"(\\.\COM3)", R"(\\.\COM3)"},  // already in the device namespace
                    NameCase{"ttyACM0", "ttyACM0"}));

}  // namespace
