#include "PortName.h"

std::string ComPortDevice(int number)
{
    // The device namespace: a bare "COM10" and up would name a file.
    return "\\\\.\\COM" + std::to_string(number);
}
