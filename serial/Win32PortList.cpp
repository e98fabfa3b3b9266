/*
 * Lists the machine's COM ports in order of number, each with a description. The DOS device names
 * decide which ports are listed; the device setup database only adds better descriptions. ComPorts
 * joins the two by port number and makes no system call itself, so it works on whatever lists it
 * is handed.
 */
#include "PortList.h"

#include "PortName.h"

#include <map>

#include <windows.h>
// initguid first: it makes the keys' and the class's headers define them.
#include <initguid.h>
#include <devguid.h>
#include <devpkey.h>
#include <setupapi.h>

namespace {

// Every DOS device name the system knows: COM ports, drives, NUL, ...
std::vector<std::string> DosDeviceNames()
{
    std::vector<char> names(16 * 1024);
    for (;;) {
        // With no device named, this returns all names in one block, each ended by a null and the
        // block by one more.
        const DWORD length = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (length != 0) {
            names.resize(length);
            break;
        }
        // The buffer doubles from 16 KiB while it is too small; the last try is with 8 MiB.
        // Another error gives an empty list.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > 4 * 1024 * 1024)
            return {};
        names.resize(names.size() * 2);
    }
    std::vector<std::string> split;
    // "COM1", null, "COM3", null, null is read at 0 and 5 and ends at 10, on the empty name.
    for (std::size_t at = 0; at < names.size() && names[at] != '\0';) {
        split.emplace_back(names.data() + at);
        at += split.back().size() + 1;
    }
    return split;
}

std::string Narrow(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    // The length -1 makes the size include the terminator, which is cut off below. A failed
    // conversion leaves one null and so an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(narrow.find('\0'));
    return narrow;
}

std::wstring Property(HDEVINFO devices, SP_DEVINFO_DATA& device, const DEVPROPKEY& key)
{
    wchar_t text[256] = {};
    DEVPROPTYPE type = 0;
    // The size passed leaves out the last element, so the zeroed text stays terminated. A value
    // too long for it fails the call and counts as missing.
    if (!SetupDiGetDevicePropertyW(devices, &device, &key, &type, reinterpret_cast<PBYTE>(text),
                                   sizeof text - sizeof(wchar_t), nullptr, 0)
        || type != DEVPROP_TYPE_STRING)
        return {};
    return text;
}

std::string PortNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // Failure is INVALID_HANDLE_VALUE here, not null as with many calls that return a key.
    if (key == INVALID_HANDLE_VALUE)
        return {};
    char name[64] = {};
    // One byte is held back because a registry string may be stored without its terminator.
    DWORD size = sizeof name - 1;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExA(key, "PortName", nullptr, &type, reinterpret_cast<LPBYTE>(name), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(name) : std::string();
}

// What Windows tells of the devices of the ports class: the product as the
// device reports it (a USB adapter's own name), else the driver's
// description, and the maker, except the "(Standard port types)" of plain UARTs.
std::vector<PortInfo> DescribedPorts()
{
    std::vector<PortInfo> described;
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return described;
    SP_DEVINFO_DATA device{};
    // The enumeration refuses a structure whose size is not set.
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const std::string name = PortNameOf(devices, device);
        // The ports class can hold devices other than COM ports, such as printer ports; 0 marks
        // those.
        if (ComPortNumber(name) == 0)
            continue;
        std::string product = Narrow(Property(devices, device, DEVPKEY_Device_BusReportedDeviceDesc));
        if (product.empty())
            product = Narrow(Property(devices, device, DEVPKEY_Device_DeviceDesc));
        const std::string maker = Narrow(Property(devices, device, DEVPKEY_Device_Manufacturer));
        // Product "USB Serial" and maker "Maker" give "USB Serial (Maker)"; without a product the
        // maker stands alone.
        if (!maker.empty() && maker.front() != '(')
            product = product.empty() ? maker : product + " (" + maker + ")";
        described.push_back({name, product});
    }
    SetupDiDestroyDeviceInfoList(devices);
    return described;
}

}  // namespace

std::vector<PortInfo> ComPorts(const std::vector<std::string>& dosNames, const std::vector<PortInfo>& described)
{
    // Keyed by number, so that COM2 comes before COM10, which sorting by name would reverse. A
    // repeated number keeps its first entry.
    std::map<int, PortInfo> ports;
    for (const std::string& name : dosNames) {
        if (const int number = ComPortNumber(name))
            ports.emplace(number, PortInfo{name, "serial port"});
    }
    for (const PortInfo& port : described) {
        // A described port without a DOS name is left out, and an empty description keeps "serial
        // port".
        const auto found = ports.find(ComPortNumber(port.device));
        if (found != ports.end() && !port.description.empty())
            found->second.description = port.description;
    }
    std::vector<PortInfo> listed;
    for (auto& [number, port] : ports)
        listed.push_back(std::move(port));
    return listed;
}

std::vector<PortInfo> ListPorts()
{
    return ComPorts(DosDeviceNames(), DescribedPorts());
}
