/*
 * Keeps settings in a map keyed by application, section and key, and logs each accepted write as
 * its key and text. value and set reach the program's own application and section directly. set
 * neither refuses nor logs, so tests can seed values without them counting as writes.
 */
#pragma once

#include "core/failure.h"
#include "platform/isettingsstore.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

// An in-memory store that records the order of writes and can be told to refuse them.
class MemorySettingsStore : public ISettingsStore
{
public:
    std::string readSetting(const std::string &application, const std::string &section, const std::string &key,
                            const std::string &defaultValue) override
    {
        const auto found = values.find({application, section, key});
        return found == values.end() ? defaultValue : found->second;
    }

    void writeSetting(const std::string &application, const std::string &section, const std::string &key,
                      const std::string &text) override
    {
        if (refuseWrites)
            throw Failure(Failure::PermissionDenied, "Permission denied");
        values[{application, section, key}] = text;
        writes.push_back({key, text});
    }

    // Shorthand for the program's own application and section.
    std::string value(const std::string &key) const
    {
        const auto found = values.find({"Varnowe", "Kestrand", key});
        // "<missing>" sets an absent key apart from one stored as empty.
        return found == values.end() ? std::string("<missing>") : found->second;
    }
    void set(const std::string &key, const std::string &text) { values[{"Varnowe", "Kestrand", key}] = text; }

    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
    std::vector<std::pair<std::string, std::string>> writes;
    bool refuseWrites = false;
};
