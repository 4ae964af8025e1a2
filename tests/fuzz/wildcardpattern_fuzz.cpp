// The extension pattern of a folder walk against file names: the first part of the input is the pattern, each
// further part a name. Every answer must be the plain rule's, worked out here the slow way on the folded
// characters: '*' any run, '?' any one character, a final ".*" also no extension. The pattern's shortcuts (ASCII
// names matched on their bytes, a plain ending compared at the end) must not change an answer.
#include "filelist/namerules.h"
#include "filelist/wildcardpattern.h"
#include "fuzzinput.h"
#include "fuzztarget.h"

#include <vector>

namespace {

// Whether name matches pattern, by the table of which prefixes match which.
bool plainMatch(const std::u32string &name, std::u32string_view pattern)
{
    std::vector<char> row(name.size() + 1, 0), next(name.size() + 1, 0);
    row[0] = 1;
    for (const char32_t p : pattern) {
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t n = 0; n <= name.size(); ++n) {
            if (p == U'*')
                next[n] = row[n] || (n > 0 && next[n - 1]);
            else if (n > 0)
                next[n] = row[n - 1] && (p == U'?' || p == name[n - 1]);
        }
        row.swap(next);
    }
    return row[name.size()];
}

bool plainRule(std::string_view pattern, std::string_view name)
{
    const std::u32string foldedPattern = NameRules::foldedCharacters(pattern);
    const std::u32string foldedName = NameRules::foldedCharacters(name);
    if (plainMatch(foldedName, foldedPattern))
        return true;
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos &&
           plainMatch(foldedName, std::u32string_view(foldedPattern).substr(0, foldedPattern.size() - 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::vector<std::string_view> parts = input.parts(16);
    const WildcardPattern pattern(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i)
        fuzzPromise(pattern.matches(parts[i]) == plainRule(parts[0], parts[i]), "a name matches by the plain rule");
    return 0;
}
