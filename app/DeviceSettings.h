#pragma once

#include "DrawingEstimate.h"

class SettingsStore;

// The Device part of the settings: the pen's speed and its way back, for the
// drawing time that the program works out.
inline constexpr const char* kDeviceSection = "Device";
inline constexpr const char* kPenSpeedKey = "PenSpeed";
inline constexpr const char* kReturnToStartKey = "ReturnToStart";

// What `settings` keeps (none without a store); a value missing, unreadable or
// out of range is the firmware's default.
DeviceMotion ReadDeviceMotion(const SettingsStore* settings);
// False when it could not be kept.
bool WriteDeviceMotion(SettingsStore& settings, const DeviceMotion& motion);
