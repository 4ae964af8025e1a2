/*
 * Applies the word rule in three ways. splitIntoWords builds the whole list from a cleaned copy of
 * the text. countWords and wordAt work on the raw bytes through ByteScanner, so no copy of the
 * text is made.
 */
#include "text/wordsplitter.h"

#include "input/bytescanner.h"

namespace {

// Drops each CR as the piece is appended; every other byte passes unchanged.
void appendWithoutCarriageReturns(std::string &word, std::string_view piece)
{
    for (const char c : piece)
        if (c != '\r')
            word.push_back(c);
}

} // namespace

std::vector<std::string> WordSplitter::splitIntoWords(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            continue;
        // CRs are dropped first and LFs become spaces, so "a\r\nb" cleans to "a b" and gives two
        // words.
        cleaned.push_back(c == '\n' ? ' ' : c);
    }
    std::vector<std::string> words;
    // Text of nothing but CRs gives no words at all, not one empty word.
    if (cleaned.empty())
        return words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = cleaned.find(' ', start);
        if (space == std::string::npos) {
            // The tail after the last space is a word even when empty, so "a " gives "a" and "".
            words.push_back(cleaned.substr(start));
            return words;
        }
        words.push_back(cleaned.substr(start, space - start));
        start = space + 1;
    }
}

std::uint64_t WordSplitter::countWords(std::string_view text)
{
    const ByteScanner::WordBytes counts = ByteScanner::countWordBytes(text.data(), text.size());
    // Removing the CRs moves no separator, so the words are the separators plus one, unless nothing is left.
    if (counts.carriageReturns == text.size())
        return 0;
    return counts.separators + 1;
}

std::string WordSplitter::wordAt(std::string_view text, std::uint64_t index)
{
    // Word n begins one byte after the nth separator; a start past the text's end means there is
    // no such word, and an empty string is returned.
    const std::size_t start = index == 0 ? 0 : ByteScanner::findNthSeparator(text.data(), text.size(), index) + 1;
    if (start > text.size())
        return {};
    const std::size_t length = ByteScanner::findNthSeparator(text.data() + start, text.size() - start, 1);
    std::string word;
    word.reserve(length);
    appendWithoutCarriageReturns(word, text.substr(start, length));
    return word;
}
