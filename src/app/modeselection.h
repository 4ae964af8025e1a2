#pragma once

#include "samplers/extractmode.h"

#include <array>
#include <optional>

class ISettingsStore;

// The state of the four exclusive options Option1..Option4, which is the extraction mode. The window's
// radio buttons mirror it.
class ModeSelection
{
public:
    explicit ModeSelection(ISettingsStore &settings);

    // option is 1..4.
    bool isSelected(int option) const;
    // As the exclusive group does: turning one on turns the others off; turning one off leaves the rest.
    // Returns true when the option went from off to on.
    bool setOption(int option, bool on);
    // Option1_Click .. Option4_Click: select it, then store all four states in order "Option1".."Option4".
    void selectMode(int option);
    // The four keys written in order, each as "True" or "False". Throws Failure when the store refuses.
    void writeSettings();
    // The first selected option's mode, or none when all four are off.
    std::optional<ExtractMode> selectedMode() const;

private:
    ISettingsStore &m_settings;
    std::array<bool, 4> m_selected{true, false, false, false};
};
