#include "PortName.h"

std::string ComPortDevice(int number)
{
    // Windows counts its ports from COM1, Linux its UARTs from ttyS0.
    return "/dev/ttyS" + std::to_string(number - 1);
}
