#include "filelist/pathcleanup.h"

namespace {
constexpr char Separator = '/';

std::string replacePairs(const std::string &text, size_t from)
{
    // Nearly every path has no pair at all; copy those whole.
    if (text.find("//", from) == std::string::npos)
        return text.substr(from);
    std::string result;
    result.reserve(text.size() - from);
    for (size_t i = from; i < text.size(); ++i) {
        result.push_back(text[i]);
        if (text[i] == Separator && i + 1 < text.size() && text[i + 1] == Separator)
            ++i; // the pair's second separator goes; the scan goes on after the pair
    }
    return result;
}
} // namespace

std::string PathCleanup::collapseDoubledSeparators(const std::string &path)
{
    if (path.empty() || path[0] != Separator)
        return replacePairs(path, 0);
    size_t afterRun = 0;
    while (afterRun < path.size() && path[afterRun] == Separator)
        ++afterRun;
    // Every absolute path here starts with one separator, and that one must stay one; only a run of two
    // or more is a network-style prefix, which is kept as exactly two.
    if (afterRun == 1)
        return replacePairs(path, 0);
    return std::string(2, Separator) + replacePairs(path, afterRun);
}
