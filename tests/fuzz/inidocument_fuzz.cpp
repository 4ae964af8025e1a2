// The settings file as the settings store reads and rewrites it: the first part of the input is the file's
// text, the second a value the window writes under one of its keys (chosen by the selector). Reading is stable,
// a written value reads back as it was given, and the other settings stay as they were.
#include "core/failure.h"
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "platform/inidocument.h"

namespace {

// The groups and keys the program reads and writes, and one of neither.
constexpr const char *Sections[] = {"Kestrand", "Other"};
constexpr const char *Keys[] = {"Option", "NoRepeat", "SkipEmpty", "Snapshot", "Folder", "Extension"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::vector<std::string_view> parts = input.parts(2);
    const IniDocument document(parts[0]);
    const std::string text = document.text();
    fuzzPromise(IniDocument(text).text() == text, "a settings text read again is the same");

    const std::string value(parts.size() > 1 ? parts[1] : std::string_view());
    fuzzPromise(IniDocument::decodeValue(IniDocument::encodeValue(value)) == value,
                "an encoded value decodes to itself");
    const std::string section = Sections[input.selector() & 1];
    const std::string key = Keys[(input.selector() >> 1) % 6];

    IniDocument changed(text);
    try {
        changed.setValue(section, key, value);
    } catch (const Failure &) {
        fuzzPromise(false, "a value under the program's own key is written");
    }
    const IniDocument reread(changed.text());
    fuzzPromise(reread.value(section, key) == value, "a written setting reads back as given");
    for (const char *otherSection : Sections)
        for (const char *otherKey : Keys)
            if (otherSection != section || otherKey != key)
                fuzzPromise(reread.value(otherSection, otherKey) == document.value(otherSection, otherKey),
                            "writing a setting leaves the others as they were");
    return 0;
}
