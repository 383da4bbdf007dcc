// Text between the program's one byte a character (ISO 8859-1) and UTF-8.
#include "mLatin1.h"

#include <gtest/gtest.h>

#include <string>

namespace mLatin1_test_unit {

namespace {

TEST(Latin1, TextCrossesBetweenUtf8AndOneBytePerCharacter)
{
    struct Case {
        char const* utf8;
        std::string latin1; // characters without a byte dropped
        std::string marked; // ... or standing as the substitute
    } const cases[] = {
        {"abc", "abc", "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", "\xE9t\xE9"},
        {"\xE2\x82\xAC", "", "\x1A"},           // the euro sign has no byte
        {"a\xF0\x9F\x98\x80z", "az", "a\x1Az"}, // nor has an emoji
        {"\xC5\x81ukasz", "ukasz",
         "\x1A"
         "ukasz"},           // nor a Polish L with a stroke
        {"\xC3", "", ""},    // cut short: not a character
        {"\x80x", "x", "x"}, // a stray continuation byte
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Qor::utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
        EXPECT_EQ(Qor::utf8ToLatin1(c.utf8, Qor::kNoLatin1Char), c.marked) << c.utf8;
    }
    EXPECT_EQ(Qor::latin1ToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
}

TEST(Latin1, Utf8IsToldFromOneBytePerCharacter)
{
    struct Case {
        std::string text;
        bool utf8;
    } const cases[] = {
        {"", true},
        {"/u=Ann /o", true},
        {"Zo\xC3\xAB", true},
        {"\xF0\x9F\x98\x80", true},
        {"Zo\xEB", false},    // ISO 8859-1
        {"Zo\xEB /o", false}, // a lead byte without its continuation
        {"\xC3", false},      // cut short at the end
        {"\x80", false},      // a continuation without a lead
        {"caf\xE9 cr\xE8me", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Qor::isUtf8(c.text), c.utf8) << c.text;
}

} // namespace

} // namespace mLatin1_test_unit
