#pragma once

#include <string>

class IEventPump;

// The reversible scrambling that keeps the sample catalogue from being read or edited by hand: each
// character code is shifted by the code of the key letter in turn, wrapping within 1..255.
class TextScrambler
{
public:
    static constexpr const char *CatalogueKey = "mardoven";

    // Both let pending window events run before each character (pump may be null). The result has the
    // text's length. Throws Failure for an empty key.
    static std::string scrambleText(const std::string &text, const std::string &key, IEventPump *pump = nullptr);
    static std::string unscrambleText(const std::string &text, const std::string &key, IEventPump *pump = nullptr);
};
