// The values the window reads from its settings file, read through the store the window uses: the input is the
// file's text. The four mode options are restored as the window restores them at start-up (a value that is no
// truth value is refused and leaves its option as it was); the mode is then one of the four, or none when every
// option is off, and what was stored for them restores the same mode again. The check boxes, the folder
// extension, the last folder and the sample catalogue each read back, once written, as they were read.
#include "app/modeselection.h"
#include "core/failure.h"
#include "core/productinfo.h"
#include "core/truthvalue.h"
#include "filelist/samplefiles.h"
#include "filelist/textscrambler.h"
#include "fuzzscratch.h"
#include "fuzztarget.h"
#include "qt/displaytext.h"
#include "qt/qtsettingsstore.h"

#include <array>
#include <filesystem>

namespace {

std::string read(QtSettingsStore &store, const std::string &key, const std::string &defaultValue)
{
    return store.readSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key, defaultValue);
}

void write(QtSettingsStore &store, const std::string &key, const std::string &value)
{
    try {
        store.writeSetting(ProductInfo::SettingsApplication, ProductInfo::SettingsSection, key, value);
    } catch (const Failure &) {
        fuzzPromise(false, "a setting is written to a settings file the window may write");
    }
}

// The start-up's four statements: each option's stored state, or its default when there is none; turning one on
// is the user's click on it, which stores all four.
ModeSelection restored(QtSettingsStore &store)
{
    static constexpr const char *defaults[] = {"1", "0", "0", "0"};
    ModeSelection modes(store);
    for (int option = 1; option <= 4; ++option) {
        bool on = false;
        try {
            on = TruthValue::fromText(read(store, "Option" + std::to_string(option), defaults[option - 1]));
        } catch (const Failure &) {
            continue;
        }
        if (modes.setOption(option, on)) {
            try {
                modes.selectMode(option);
            } catch (const Failure &) {
                fuzzPromise(false, "the chosen mode is stored");
            }
        }
    }
    return modes;
}

std::array<bool, 4> selection(const ModeSelection &modes)
{
    return {modes.isSelected(1), modes.isSelected(2), modes.isSelected(3), modes.isSelected(4)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string folder = [] {
        const std::string made = FuzzScratch::folder() + "/settings";
        std::filesystem::create_directories(made);
        return made;
    }();
    QtSettingsStore store(DisplayText::fromPath(folder));
    const std::string file = DisplayText::toPath(store.filePath(ProductInfo::SettingsApplication));
    FuzzScratch::write("settings/" + file.substr(file.rfind('/') + 1),
                       std::string_view(reinterpret_cast<const char *>(data), size));

    const ModeSelection modes = restored(store);
    const std::array<bool, 4> selected = selection(modes);
    int on = 0;
    for (int option = 0; option < 4; ++option)
        on += selected[std::size_t(option)];
    fuzzPromise(on <= 1, "at most one mode option is on");
    const std::optional<ExtractMode> mode = modes.selectedMode();
    fuzzPromise(mode.has_value() == (on == 1), "a mode is selected exactly when an option is on");
    if (mode)
        fuzzPromise(int(*mode) >= 0 && int(*mode) < 4 && selected[std::size_t(*mode)],
                    "the selected mode is the option that is on");
    fuzzPromise(selection(restored(store)) == selected, "the stored mode restores the same mode");

    // NoRepeat and SkipEmpty: a truth value, as the check box shows it and stores it again.
    for (const char *key : {"NoRepeat", "SkipEmpty"}) {
        bool checked = false;
        try {
            checked = TruthValue::fromText(read(store, key, "False"));
        } catch (const Failure &) {
            continue;
        }
        write(store, key, TruthValue::toText(checked));
        fuzzPromise(TruthValue::fromText(read(store, key, "False")) == checked, "a check box's state reads back");
    }

    // The extension offered for a folder and the last folder are taken as they are, and stored again as given.
    for (const char *key : {"Extension", "LastFolder"}) {
        const std::string value = read(store, key, "");
        if (value.empty())
            continue;
        write(store, key, value);
        fuzzPromise(read(store, key, "") == value, "a text setting reads back as it was read");
    }

    // The sample catalogue: whatever it holds unscrambles to a list of paths that, catalogued again, reads back.
    const std::string catalogue = TextScrambler::unscrambleText(
        SampleFiles::fromStoredText(read(store, "Snapshot", "")), TextScrambler::CatalogueKey);
    write(store, "Snapshot",
          SampleFiles::toStoredText(TextScrambler::scrambleText(catalogue, TextScrambler::CatalogueKey)));
    fuzzPromise(TextScrambler::unscrambleText(SampleFiles::fromStoredText(read(store, "Snapshot", "")),
                                              TextScrambler::CatalogueKey) == catalogue,
                "a sample catalogue stored again reads back the same");
    return 0;
}
