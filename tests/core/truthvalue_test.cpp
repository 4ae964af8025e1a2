/*
 * Checks TruthValue::fromText and toText. fromText accepts true or false in any letter case, or a
 * decimal number, where nonzero is true, and throws a TypeMismatch Failure for anything else.
 * toText writes True or False.
 */
#include "core/failure.h"
#include "core/truthvalue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(TruthValue, ConvertsStoredOptionTexts)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"True", true}, {"true", true}, {"TRUE", true}, {"False", false}, {"fAlSe", false}, {"1", true},  {"0", false},
        {"-1", true},   {"2.5", true},  {"0.0", false}, {" +3 ", true},   {"1e3", true},    {".5", true}, {"-0", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TruthValue::fromText(text), expected) << text;
    // Empty text, other words, nan, infinities and hex are rejected.
    for (const std::string text : {"", "yes", "on", "Tru", "nan", "inf", "-Infinity", "0x10"}) {
        try {
            TruthValue::fromText(text);
            ADD_FAILURE() << "converted '" << text << "'";
        } catch (const Failure &failure) {
            EXPECT_EQ(failure.number(), Failure::TypeMismatch);
        }
    }
    EXPECT_EQ(TruthValue::toText(true), "True");
    EXPECT_EQ(TruthValue::toText(false), "False");
}
