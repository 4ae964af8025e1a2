/*
 * Sets TMPDIR to the given folder when constructed and, when destroyed, puts back the earlier
 * value or unsets it if there was none; copying is deleted.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Points $TMPDIR at folder for as long as it lives.
class TemporaryFolderSetting
{
public:
    explicit TemporaryFolderSetting(const std::string &folder)
    {
        if (const char *old = std::getenv("TMPDIR"))
            m_old = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSetting()
    {
        if (m_old)
            ::setenv("TMPDIR", m_old->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolderSetting(const TemporaryFolderSetting &) = delete;
    TemporaryFolderSetting &operator=(const TemporaryFolderSetting &) = delete;

private:
    // Left empty when TMPDIR was unset at construction, so the destructor removes the variable
    // instead of writing a value back.
    std::optional<std::string> m_old;
};
