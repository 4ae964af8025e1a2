#pragma once

#include "platform/isettingsstore.h"

#include <map>
#include <string>
#include <tuple>

// Settings that live for one run of the tool: a script's run must not change the window's stored choices.
class SessionSettingsStore : public ISettingsStore
{
public:
    std::string readSetting(const std::string &application, const std::string &section, const std::string &key,
                            const std::string &defaultValue) override
    {
        const auto found = m_values.find({application, section, key});
        return found == m_values.end() ? defaultValue : found->second;
    }
    void writeSetting(const std::string &application, const std::string &section, const std::string &key,
                      const std::string &text) override
    {
        m_values[{application, section, key}] = text;
    }

private:
    std::map<std::tuple<std::string, std::string, std::string>, std::string> m_values;
};
