#include "app/settingsbinding.h"

#include "app/windowcontrols.h"
#include "core/failure.h"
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

bool SettingsBinding::storedTruth(const std::string &key, const char *defaultValue)
{
    const std::string stored =
        m_settings.readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key, defaultValue);
    try {
        return TruthValue::fromText(stored);
    } catch (const Failure &failure) {
        // A value edited by hand: the user has to find it to mend it.
        throw Failure(failure.number(), failure.description() + ": " + key + "=" + stored + " in [" +
                                            ProductInfo::SettingsSection + "] of " +
                                            m_settings.placeOf(ProductInfo::SettingsApplication) +
                                            " is neither True, False nor a number");
    }
}

void SettingsBinding::restoreOption(int option, const char *defaultValue)
{
    const bool on = storedTruth("Option" + std::to_string(option), defaultValue);
    const bool turnedOn = m_modes.setOption(option, on);
    showOptions();
    // Turning an option on is handled as the user's click on it, which stores all four states again.
    if (turnedOn)
        chooseOption(option);
}

void SettingsBinding::chooseOption(int option)
{
    // The choice is shown also when the store refuses to keep it: this session goes on with it.
    struct ShownAfterwards
    {
        SettingsBinding &binding;
        ~ShownAfterwards() { binding.showOptions(); }
    } shown{*this};
    m_modes.selectMode(option);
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
    m_controls.noRepeatBox()->setChecked(storedTruth("NoRepeat", "False"));
    m_controls.skipEmptyBox()->setChecked(storedTruth("SkipEmpty", "False"));
}

void SettingsBinding::storeChecks()
{
    m_settings.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, "NoRepeat",
                            TruthValue::toText(m_controls.noRepeatBox()->isChecked()));
    m_settings.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, "SkipEmpty",
                            TruthValue::toText(m_controls.skipEmptyBox()->isChecked()));
}
