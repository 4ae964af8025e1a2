#pragma once

#include "platform/isettingsstore.h"

#include <QString>
#include <map>
#include <string>

// The per-user store: one INI file per application in the user's configuration folder, one group per
// section, every value text exactly as stored or as typed into the file (see IniDocument). Nothing is cached:
// every read asks the file, so a write the file refused is never seen as stored, and another run's writes are.
// A store that cannot be written throws its refusal, with the system's reason, once; while the same reason
// keeps refusing, later writes are refused without a word, and the window goes on with the values it has.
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
    void store(const std::string &path, const std::string &section, const std::string &key, const std::string &text);

    QString m_folder;
    std::map<std::string, std::string> m_refusals; // per file: the refusal already told
};
