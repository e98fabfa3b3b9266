/*
 * Keeps settings in a map keyed by section and key together, behind the SettingsStore interface.
 * The map is public, so a test can fill or inspect it directly. With `refuseWrites` set, Write and
 * RemoveSection fail and change nothing, while Read goes on working.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

#include "SettingsStore.h"

// Settings that live as long as the test, and can refuse every write.
class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> Read(const std::string& section, const std::string& key) const override
    {
        const auto found = values.find({section, key});
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    bool Write(const std::string& section, const std::string& key, const std::string& value) override
    {
        if (refuseWrites)
            return false;
        values[{section, key}] = value;
        return true;
    }
    bool RemoveSection(const std::string& section) override
    {
        if (refuseWrites)
            return false;
        // Removing a section that holds nothing succeeds as well.
        std::erase_if(values, [&section](const auto& entry) { return entry.first.first == section; });
        return true;
    }

    std::map<std::pair<std::string, std::string>, std::string> values;
    bool refuseWrites = false;
};
