#pragma once

#include "platform/isettingsstore.h"

#include <QString>
#include <map>
#include <string>

// The per-user store: one INI file per application in the user's configuration folder, one group per
// section, every value text exactly as stored or as typed into the file (see IniDocument). Nothing is cached:
// every read asks the file, so a write the file refused is never seen as stored, and another run's writes are.
// A store that cannot be written throws its refusal, with the system's reason, once: the message says that later
// changes are not saved either. Until a write reaches the file again, later writes are refused without a word for
// the same reason (a write of a value the file already holds changes nothing and proves nothing), and the window goes
// on with the values it has.
class QtSettingsStore : public ISettingsStore
{
public:
    // folder empty: the user's configuration folder (XDG_CONFIG_HOME or ~/.config).
    explicit QtSettingsStore(QString folder = {});

    std::string readSetting(const std::string &application, const std::string &section, const std::string &key,
                            const std::string &defaultValue) override;
    void writeSetting(const std::string &application, const std::string &section, const std::string &key,
                      const std::string &text) override;

    std::string placeOf(const std::string &application) const override;
    QString filePath(const std::string &application) const;

private:
    // True when the file was written; false when it already held the value.
    bool store(const std::string &path, const std::string &section, const std::string &key, const std::string &text);

    QString m_folder;
    std::map<std::string, std::string> m_refusals; // per file: the refusal already told
};
