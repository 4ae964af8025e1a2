/*
 * Scrambles or unscrambles text by shifting each byte by the next key byte in turn, with both
 * directions sharing one loop.
 */
#include "filelist/textscrambler.h"

#include "core/failure.h"
#include "platform/ieventpump.h"

namespace {
template <typename Shift>
std::string shiftText(const std::string &text, const std::string &key, IEventPump *pump, Shift &&shift)
{
    // An empty text with an empty key returns empty, because the key is never indexed.
    if (key.empty() && !text.empty())
        throw Failure(Failure::InvalidCall, "Invalid procedure call or argument");
    std::string result;
    result.reserve(text.size());
    size_t keyPosition = 0;
    for (const char character : text) {
        if (pump)
            pump->processEvents();
        const int code = static_cast<unsigned char>(character);
        const int keyCode = static_cast<unsigned char>(key[keyPosition]);
        keyPosition = (keyPosition + 1) % key.size();
        result.push_back(static_cast<char>(shift(code, keyCode)));
    }
    return result;
}
} // namespace

std::string TextScrambler::scrambleText(const std::string &text, const std::string &key, IEventPump *pump)
{
    return shiftText(text, key, pump, [](int code, int keyCode) {
        const int sum = code + keyCode;
        // Code 200 with key byte 100 sums to 300 and wraps to 45. Unscrambling gives 45 - 100 =
        // -55, plus 255 is 200.
        return sum > 255 ? sum - 255 : sum;
    });
}

std::string TextScrambler::unscrambleText(const std::string &text, const std::string &key, IEventPump *pump)
{
    return shiftText(text, key, pump, [](int code, int keyCode) {
        const int difference = code - keyCode;
        return difference < 1 ? difference + 255 : difference;
    });
}
