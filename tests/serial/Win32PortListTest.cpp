/*
 * Checks the list of serial ports on Windows. ComPorts is given made-up device names and
 * descriptions, so its filtering, sorting and describing are tested without hardware. ListPorts is
 * then asked for the ports of the running system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PortList.h"

namespace {

std::vector<std::string> Devices(const std::vector<PortInfo>& ports)
{
    std::vector<std::string> devices;
    for (const PortInfo& port : ports)
        devices.push_back(port.device);
    return devices;
}

TEST(ComPorts, AreTheComNamesAmongTheDosDevicesInNumberOrder)
{
    // COM0 and COM257 are refused along with the malformed names, and the repeated COM2 comes
    // once. Sorting as text would put COM10 before COM2.
    const std::vector<std::string> dos{"C:", "COM10", "NUL", "COM2", "COMX", "COM0", "LPT1", "COM1", "COM257",
                                       "COM3x", "PhysicalDrive0", "COM2"};
    EXPECT_EQ(Devices(ComPorts(dos, {})), (std::vector<std::string>{"COM1", "COM2", "COM10"}));
}

TEST(ComPorts, CarryWhatWindowsSaysOfTheirDevice)
{
    // COM4's empty description becomes the general one, and COM9 stays out because only the names
    // in the first argument make ports.
    const std::vector<PortInfo> described{{"COM3", "FT232R USB UART (FTDI)"}, {"COM4", ""}, {"COM9", "gone"}};
    const std::vector<PortInfo> ports = ComPorts({"COM4", "COM3"}, described);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].device, "COM3");
    EXPECT_EQ(ports[0].description, "FT232R USB UART (FTDI)");
    EXPECT_EQ(ports[1].device, "COM4");
    EXPECT_EQ(ports[1].description, "serial port");
}

// Under the test run COM1..COM9 are mapped, so the system lists them.
TEST(ListPorts, FindsThePortsTheSystemHas)
{
    const std::vector<std::string> devices = Devices(ListPorts());
    for (const char* mapped : {"COM1", "COM9"})
        EXPECT_NE(std::find(devices.begin(), devices.end(), mapped), devices.end()) << mapped;
}

}  // namespace
