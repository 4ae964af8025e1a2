#pragma once

#include "platform/isettingsstore.h"

#include <QString>

// The per-user store: one INI file per application in the user's configuration folder, one group per
// section, every value text.
class QtSettingsStore : public ISettingsStore
{
public:
    // folder empty: the user's configuration folder (XDG_CONFIG_HOME or ~/.config).
    explicit QtSettingsStore(QString folder = {});

    std::string readSetting(const std::string &application, const std::string &section, const std::string &key,
                            const std::string &defaultValue) override;
    void writeSetting(const std::string &application, const std::string &section, const std::string &key,
                      const std::string &text) override;

    QString filePath(const std::string &application) const;

private:
    QString m_folder;
};
