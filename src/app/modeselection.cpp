/*
 * Keeps the on/off state of the four exclusive extraction options and writes it to the settings
 * store. setOption changes only the flags; selectMode also writes all four keys, and selectedMode
 * turns the first flag that is on into its ExtractMode.
 */
#include "app/modeselection.h"

#include "core/productinfo.h"
#include "core/truthvalue.h"
#include "platform/isettingsstore.h"

#include <string>

ModeSelection::ModeSelection(ISettingsStore &settings) : m_settings(settings) {}

bool ModeSelection::isSelected(int option) const
{
    // Out-of-range numbers, such as 0 or 5, read as off instead of indexing past the array.
    return option >= 1 && option <= 4 && m_selected[size_t(option - 1)];
}

bool ModeSelection::setOption(int option, bool on)
{
    if (option < 1 || option > 4)
        return false;
    const bool wasOn = m_selected[size_t(option - 1)];
    if (on) {
        m_selected.fill(false);
        m_selected[size_t(option - 1)] = true;
    } else {
        m_selected[size_t(option - 1)] = false;
    }
    // Selecting an option that is already on returns false, and turning one off always returns
    // false.
    return on && !wasOn;
}

void ModeSelection::selectMode(int option)
{
    setOption(option, true);
    writeSettings();
}

void ModeSelection::writeSettings()
{
    for (int option = 1; option <= 4; ++option)
        m_settings.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection,
                                "Option" + std::to_string(option), TruthValue::toText(isSelected(option)));
}

std::optional<ExtractMode> ModeSelection::selectedMode() const
{
    static constexpr ExtractMode modes[] = {ExtractMode::LineFromEachFile, ExtractMode::LineFromAllFiles,
                                            ExtractMode::WordFromEachFile, ExtractMode::WordFromAllFiles};
    for (int option = 0; option < 4; ++option)
        if (m_selected[size_t(option)])
            return modes[option];
    return std::nullopt;
}
