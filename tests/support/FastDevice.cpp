/*
 * Starts from the simulator's default options and replaces just the mode, pace and idle time.
 */
#include "FastDevice.h"

DeviceSimulator::Options FastDevice(DeviceSimulator::Mode mode, std::chrono::milliseconds idle)
{
    DeviceSimulator::Options options;
    options.mode = mode;
    options.pace = std::chrono::microseconds(0);
    options.idle = idle;
    return options;
}
