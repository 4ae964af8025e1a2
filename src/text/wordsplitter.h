#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The word rule of the word modes: every CR removed, every LF turned into a space, then split at every single
// space (empty words included). Tabs and other white space stay inside words.
class WordSplitter
{
public:
    // The word list; an empty list when nothing is left after removing the CRs.
    static std::vector<std::string> splitIntoWords(std::string_view text);

    // The same rule without building the list: how many words, and the word at a 0-based index.
    static std::uint64_t countWords(std::string_view text);
    static std::string wordAt(std::string_view text, std::uint64_t index);
};
