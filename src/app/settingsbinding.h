#pragma once

#include "app/modeselection.h"

#include <string>

class ISettingsStore;
class WindowControls;

// The mode options and the two check boxes beside them, bound to their stored keys ("Option1".."Option4",
// "NoRepeat", "SkipEmpty"): restored at start-up, stored the moment the user changes them, so nothing is left to
// save when the window closes.
class SettingsBinding
{
public:
    SettingsBinding(ISettingsStore &settings, const WindowControls &controls);

    ModeSelection &modes() { return m_modes; }
    const ModeSelection &modes() const { return m_modes; }

    // option is 1..4, as its key is numbered.
    void restoreOption(int option, const char *defaultValue);
    // The user's click on an option: it is selected, and all four states are stored again.
    void chooseOption(int option);
    // The option buttons show the selection; the deal's box is offered in the line modes only.
    void showOptions();

    void restoreChecks();
    void storeChecks();

private:
    // Throws Failure (type mismatch) naming the key, the stored text and the file for a value that is no truth value.
    bool storedTruth(const std::string &key, const char *defaultValue);

    ISettingsStore &m_settings;
    const WindowControls &m_controls;
    ModeSelection m_modes;
};
