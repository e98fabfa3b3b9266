/*
 * Reads and writes the pen's motion as two text values in the settings' Device section. Reading
 * starts from the defaults and replaces each one only by a value that passes its check.
 */
#include "DeviceSettings.h"

#include <charconv>
#include <string>

#include "SettingsStore.h"

DeviceMotion ReadDeviceMotion(const SettingsStore* settings)
{
    DeviceMotion motion;
    if (settings == nullptr)
        return motion;
    if (const auto speed = settings->Read(kDeviceSection, kPenSpeedKey)) {
        int value = 0;
        const char* end = speed->data() + speed->size();
        // "12abc" leaves at short of end, and a number too large for int sets error; either keeps
        // the default speed.
        const auto [at, error] = std::from_chars(speed->data(), end, value);
        if (error == std::errc() && at == end && value >= DeviceMotion::kLowestPenSpeed
            && value <= DeviceMotion::kHighestPenSpeed)
            motion.penSpeed = value;
    }
    // A missing value equals neither word, so *back is reached only when there is one.
    if (const auto back = settings->Read(kDeviceSection, kReturnToStartKey); back == "false" || back == "true")
        motion.returnToStart = *back == "true";
    return motion;
}

bool WriteDeviceMotion(SettingsStore& settings, const DeviceMotion& motion)
{
    const bool speed = settings.Write(kDeviceSection, kPenSpeedKey, std::to_string(motion.penSpeed));
    // The second write stands before "&& speed" so that it runs even when the first failed; the
    // other way round, it would be skipped.
    return settings.Write(kDeviceSection, kReturnToStartKey, motion.returnToStart ? "true" : "false") && speed;
}
