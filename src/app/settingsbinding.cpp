#include "app/settingsbinding.h"

#include "app/windowcontrols.h"
#include "core/productinfo.h"
#include "core/truthvalue.h"
#include "platform/isettingsstore.h"

#include <QCheckBox>
#include <QRadioButton>
#include <string>

SettingsBinding::SettingsBinding(ISettingsStore &settings, const WindowControls &controls)
    : m_settings(settings), m_controls(controls), m_modes(settings)
{
}

void SettingsBinding::restoreOption(int option, const char *defaultValue)
{
    const std::string stored = m_settings.readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection,
                                                      "Option" + std::to_string(option), defaultValue);
    const bool on = TruthValue::fromText(stored);
    const bool turnedOn = m_modes.setOption(option, on);
    showOptions();
    // Turning an option on is handled as the user's click on it, which stores all four states again.
    if (turnedOn)
        chooseOption(option);
}

void SettingsBinding::chooseOption(int option)
{
    m_modes.selectMode(option);
    showOptions();
}

void SettingsBinding::showOptions()
{
    int option = 0;
    for (QRadioButton *button : m_controls.options()) {
        // The exclusive group would refuse to turn its last selected button off; start-up may have to.
        button->setAutoExclusive(false);
        button->setChecked(m_modes.isSelected(++option));
        button->setAutoExclusive(true);
    }
    const std::optional<ExtractMode> mode = m_modes.selectedMode();
    m_controls.noRepeatBox()->setEnabled(mode == ExtractMode::LineFromEachFile ||
                                         mode == ExtractMode::LineFromAllFiles);
}

void SettingsBinding::restoreChecks()
{
    const auto stored = [this](const char *key) {
        return TruthValue::fromText(
            m_settings.readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key, "False"));
    };
    m_controls.noRepeatBox()->setChecked(stored("NoRepeat"));
    m_controls.skipEmptyBox()->setChecked(stored("SkipEmpty"));
}

void SettingsBinding::storeChecks()
{
    m_settings.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, "NoRepeat",
                            TruthValue::toText(m_controls.noRepeatBox()->isChecked()));
    m_settings.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, "SkipEmpty",
                            TruthValue::toText(m_controls.skipEmptyBox()->isChecked()));
}
