#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "PortList.h"

// "Serial Port...", dialog 101: the serial ports present, with their Windows
// names and descriptions, and a field for any other name. `current` is filled
// in; `note`, when not empty, says why the choice does not take effect at once.
class CPortDialog {
public:
    CPortDialog(std::vector<PortInfo> ports, std::string current, std::string note);

    // The name to remember; empty when the user cancels.
    std::string DoModal(HWND owner);

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(HWND dialog);
    void OnPortChosen(HWND dialog);

    std::vector<PortInfo> ports;
    std::string current;
    std::string note;
    std::string choice;
};

// The name that Windows users know a port device by: COM3 for \\.\COM3.
std::string PortName(const std::string& device);
