/*
 * Runs ListPorts against a small imitation of sysfs built in a temporary folder, so the results do
 * not depend on the machine's own ports. The tests lay out tty entries, device folders, driver
 * links and attribute files, then pass ListPorts the class folder, a device folder and, in one
 * test, a list of consoles. What is checked is which entries count as ports, their order, and the
 * descriptions and names they carry.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PortList.h"
#include "TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

// A miniature of the kernel's tty class folder and the devices behind it.
class FakeSysfs : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty path must stop the test: `root` would be empty as well, and the folders would
        // be made in the working directory.
        ASSERT_FALSE(temporary.Path().empty());
        root = temporary.Path();
        fs::create_directories(root / "class/tty");
    }

    // Ends the text with a newline, as sysfs attributes do. The expected descriptions have none,
    // so ListPorts has to take it off.
    static void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << "\n";
    }

    // A tty whose device link points at `device` (relative to root), or none.
    fs::path Tty(const std::string& name, const std::string& device = {})
    {
        const fs::path tty = root / "class/tty" / name;
        fs::create_directories(tty);
        if (!device.empty()) {
            // The target is made first so that the link does not dangle; a folder that an earlier
            // Write created is left as it is.
            fs::create_directories(root / device);
            fs::create_directory_symlink(root / device, tty / "device");
        }
        return tty;
    }

    TemporaryFolder temporary{"orvindel-sysfs"};
    fs::path root;
};

TEST_F(FakeSysfs, ListsHardwarePortsOnlyInNaturalOrder)
{
    Tty("tty0");        // a virtual console: no device behind it
    Tty("ptmx");
    Write(Tty("ttyS0", "devices/pnp/00:00") / "type", "4");
    Write(Tty("ttyS1", "devices/platform/serial8250/a") / "type", "0");  // no UART answered
    Write(Tty("ttyS10", "devices/pnp/00:01") / "type", "4");
    Write(Tty("ttyS2", "devices/pnp/00:02") / "type", "4");
    fs::create_directories(root / "drivers/serial");
    // The name of the folder that the driver link leads to becomes the description: `serial` for
    // ttyS0. For ttyS2 it would be `port`, so the general "serial port" is expected instead.
    fs::create_directory_symlink(root / "drivers/serial", root / "devices/pnp/00:00/driver");
    fs::create_directories(root / "drivers/port");  // the serial core's, which names nothing
    fs::create_directory_symlink(root / "drivers/port", root / "devices/pnp/00:02/driver");

    const auto ports = ListPorts(root / "class/tty", "/dev");
    // Three of six entries remain: tty0 and ptmx have no device, and ttyS1 has type 0. Sorted as
    // plain text, ttyS10 would come before ttyS2.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].device, "/dev/ttyS0");
    EXPECT_EQ(ports[0].description, "serial");
    EXPECT_EQ(ports[1].device, "/dev/ttyS2");
    EXPECT_EQ(ports[1].description, "serial port");
    EXPECT_EQ(ports[2].device, "/dev/ttyS10");
}

TEST_F(FakeSysfs, TheKernelsConsoleIsMarked)
{
    Write(Tty("ttyS0", "devices/pnp/00:00") / "type", "4");
    Write(Tty("ttyS1", "devices/pnp/00:01") / "type", "4");
    Write(root / "class/tty/console/active", "tty0 ttyS1");
    // The file `consoles` does not exist yet, so the mark on ttyS1 comes from `active` alone,
    // where it is the second name.
    const auto ports = ListPorts(root / "class/tty", "/dev", root / "consoles");
    ASSERT_EQ(ports.size(), 2u) << "the console's own class entry is no port";
    EXPECT_FALSE(ports[0].systemConsole);
    EXPECT_TRUE(ports[1].systemConsole);
    // Now ttyS0 is marked through the first column of this file, although `active` does not name
    // it.
    Write(root / "consoles", "ttyS0                -W- (EC p a)    4:64");
    EXPECT_TRUE(ListPorts(root / "class/tty", "/dev", root / "consoles")[0].systemConsole) << "/proc/consoles";
}

// Twenty digits and more are beyond a long: they once threw out of the sort.
TEST_F(FakeSysfs, NamesWithMoreDigitsThanAnIntegerHoldsAreSortedToo)
{
    // As plain text the name with leading zeros would sort before ttyX10. By value its run of
    // nines is above 10 and below the longer number, and the name without digits comes first.
    for (const char* name : {"ttyX123456789012345678901234", "ttyX2", "ttyX0099999999999999999999", "ttyX10", "ttyX"})
        Write(Tty(name, std::string("devices/pnp/") + name) / "type", "4");
    const auto ports = ListPorts(root / "class/tty", "/dev");
    std::vector<std::string> devices;
    for (const PortInfo& port : ports)
        devices.push_back(port.device);
    EXPECT_EQ(devices, (std::vector<std::string>{"/dev/ttyX", "/dev/ttyX2", "/dev/ttyX10",
                           "/dev/ttyX0099999999999999999999", "/dev/ttyX123456789012345678901234"}));
}

TEST_F(FakeSysfs, UsbAdaptersCarryTheirProductName)
{
    const std::string usb = "devices/pci0/usb1/1-1";
    // The product name lies two folders above the device of ttyUSB0 but only one above that of
    // ttyACM0, so ListPorts has to climb until it finds one.
    Write(root / usb / "product", "FT232R USB UART");
    Write(root / usb / "manufacturer", "FTDI");
    Tty("ttyUSB0", usb + "/1-1:1.0/ttyUSB0");
    Write(root / "devices/pci0/usb1/1-2/product", "Arduino Uno");
    Tty("ttyACM0", "devices/pci0/usb1/1-2/1-2:1.0");

    const auto ports = ListPorts(root / "class/tty", "/dev");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].device, "/dev/ttyACM0");
    EXPECT_EQ(ports[0].description, "Arduino Uno");
    EXPECT_EQ(ports[1].device, "/dev/ttyUSB0");
    // The manufacturer is added in brackets where the file exists; the adapter above has none and
    // shows its product alone.
    EXPECT_EQ(ports[1].description, "FT232R USB UART (FTDI)");
}

TEST_F(FakeSysfs, UsbAdaptersCarryTheNameThatSurvivesReplugging)
{
    Write(root / "devices/usb1/1-1/product", "CP2102 USB to UART Bridge Controller");
    Tty("ttyUSB0", "devices/usb1/1-1/1-1:1.0/ttyUSB0");
    Tty("ttyUSB1", "devices/usb1/1-2/1-2:1.0/ttyUSB1");
    Write(Tty("ttyS0", "devices/pnp/00:00") / "type", "4");
    const fs::path byId = root / "dev/serial/by-id";
    fs::create_directories(byId);
    // udev's links are relative; an absolute one leads there as well.
    fs::create_symlink("../../ttyUSB1", byId / "usb-Silicon_Labs_CP2102_0002-if00-port0");
    // The device nodes themselves are never created under `root`, so these links dangle and can be
    // matched only by the path they name. Their numbers run against the order of the ports, which
    // shows that the link's target decides and not its position.
    fs::create_symlink(root / "dev/ttyUSB0", byId / "usb-Silicon_Labs_CP2102_0001-if00-port0");
    // Leads to a device without a class entry, and must not add a fourth port.
    fs::create_symlink("../../ttyACM7", byId / "usb-gone-if00");

    const auto ports = ListPorts(root / "class/tty", root / "dev");
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].device, (root / "dev/ttyS0").string());
    EXPECT_EQ(ports[0].byId, "") << "no by-id name for a built-in port";
    EXPECT_EQ(ports[1].byId, (byId / "usb-Silicon_Labs_CP2102_0001-if00-port0").string());
    EXPECT_EQ(ports[1].description, "CP2102 USB to UART Bridge Controller");
    EXPECT_EQ(ports[2].device, (root / "dev/ttyUSB1").string());
    EXPECT_EQ(ports[2].byId, (byId / "usb-Silicon_Labs_CP2102_0002-if00-port0").string());
}

TEST_F(FakeSysfs, MissingClassFolderListsNothing)
{
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(ListPorts(root / "absent", "/dev").empty());
}

}  // namespace
