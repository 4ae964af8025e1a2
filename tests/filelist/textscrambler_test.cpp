/*
 * Tests TextScrambler's byte shifting. Scrambling adds each key letter's code to a byte and
 * unscrambling subtracts it, taking key letters in turn and wrapping results into 1 to 255. An
 * optional event pump is passed once per character, and an empty key throws Failure.
 */
#include "core/failure.h"
#include "fakes/fakeeventpump.h"
#include "filelist/textscrambler.h"

#include <gtest/gtest.h>
#include <string>

namespace {
const std::string Key = "mardoven";
} // namespace

TEST(TextScrambler, ScramblesAKnownCatalogueExactly)
{
    const std::string plain = "/opt/kestrand/Samples/a.txt|/opt/kestrand/Samples/b.txt";
    // The expected bytes are pinned exactly, so any change to the shifting or to Key shows up
    // here.
    const std::string scrambled = "\x9c\xd0\xe2\xd8\x9e\xe1\xca\xe1\xe1\xd3\xd3\xd2\xd3\xa5\xb8\xcf\xda\xd1\xde\xc9"
                                  "\xe2\xa5\xc6\x9c\xe1\xd9\xe6\xe0\x9e\xe5\xd5\xe2\x9c\xcc\xd7\xd7\xe3\xe8\xc6\xdc"
                                  "\xd1\x90\xc5\xc5\xdc\xe6\xd1\xd3\xe0\x90\xd4\x92\xe3\xee\xd9";
    EXPECT_EQ(TextScrambler::scrambleText(plain, Key), scrambled);
    EXPECT_EQ(TextScrambler::unscrambleText(scrambled, Key), plain);
    EXPECT_EQ(TextScrambler::scrambleText("", Key), "");
}

TEST(TextScrambler, WrapsWithinOneTo255)
{
    struct Case
    {
        const char *name;
        bool scramble;
        int code;
        int expected;
    };
    // The key's first letter 'm' is 109.
    const Case cases[] = {
        {"sum of exactly 255 stays", true, 146, 255}, {"sum of 256 becomes 1", true, 147, 1},
        {"largest sum wraps to 109", true, 255, 109}, {"difference of exactly 0 becomes 255", false, 109, 255},
        {"difference of 1 stays", false, 110, 1},     {"negative difference wraps", false, 13, 159},
    };
    for (const Case &c : cases) {
        const std::string text(1, char(c.code));
        const std::string result =
            c.scramble ? TextScrambler::scrambleText(text, Key) : TextScrambler::unscrambleText(text, Key);
        EXPECT_EQ(static_cast<unsigned char>(result[0]), c.expected) << c.name;
    }
    // Every code from 1 to 255 comes back; code 0 comes back as 255.
    std::string all;
    // Every code from 1 to 255 comes back, because wrapping by 255 undoes itself. Code 0 scrambles
    // to 0 + 109 = 109, which unscrambles to 0 and so wraps to 255.
    for (int code = 1; code <= 255; ++code)
        all.push_back(char(code));
    EXPECT_EQ(TextScrambler::unscrambleText(TextScrambler::scrambleText(all, Key), Key), all);
    EXPECT_EQ(TextScrambler::unscrambleText(TextScrambler::scrambleText(std::string(1, '\0'), Key), Key), "\xFF");
}

TEST(TextScrambler, UsesTheKeyLettersInTurnAndYieldsPerCharacter)
{
    FakeEventPump pump;
    const std::string scrambled = TextScrambler::scrambleText(std::string(20, '\x01'), Key, &pump);
    std::string shifted;
    // Twenty bytes use the eight-letter key twice and then its first four letters, so the key
    // restarts from its first letter.
    for (const char letter : Key + Key + Key.substr(0, 4))
        shifted.push_back(char(letter + 1));
    EXPECT_EQ(scrambled, shifted);
    // One pump pass for each of the 20 characters.
    EXPECT_EQ(pump.passes, 20);
    EXPECT_THROW(TextScrambler::scrambleText("x", ""), Failure);
}
