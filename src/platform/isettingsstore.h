#pragma once

#include <string>

class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;
    virtual std::string readSetting(const std::string &application, const std::string &section,
                                    const std::string &key, const std::string &defaultValue) = 0;
    // Throws Failure when the store refuses the write; the old value then stays. A store may throw a lasting
    // refusal once and refuse the writes after it, for the same reason, without throwing.
    virtual void writeSetting(const std::string &application, const std::string &section,
                              const std::string &key, const std::string &text) = 0;
    // Where the application's settings are kept (a file's path), for messages that must let the user find a value.
    virtual std::string placeOf(const std::string &application) const { return application + " settings"; }
};
