// The tools' line reading: lines of any ending, and the tokenizer under each
// format's rules (blanks and comments, texts that keep blanks, the escapes
// each format takes, and the faults).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quotedText.h"

namespace {

using words = std::vector<std::string>;

// The braces fill quotes, controlEscapes and markTexts by position, so reordering the fields of
// wordRules would change these sets without a compile error. The empty braces take the defaults:
// true, false, false.
toolcli::wordRules const sheet{};                   // style sheets
toolcli::wordRules const dialog{true, true, false}; // dialog sources
toolcli::wordRules const play{true, false, true};   // play files
toolcli::wordRules const data{false, false, false}; // machine data files

TEST(LineWords, SplitUnderEachFormatsRules)
{
    struct Case {
        char const* what;
        toolcli::wordRules rules;
        std::string line;
        words want;
    };
    using namespace std::string_literals;
    // In key="a b" c the bytes key= are already in the word when the quote opens; readQuoted
    // appends to that same word, and the blank after the closing quote ends it, giving key=a b.
    // Under play the quoted text keeps one leading quote, which tells it from the bare word quit.
    Case const cases[] = {
        {"blanks, tabs and a CRLF's CR", sheet, " a\tb  c\r", {"a", "b", "c"}},
        {"a comment where a word begins", sheet, "a b # c d", {"a", "b"}},
        {"a hash inside a word is a byte", sheet, "a#b", {"a#b"}},
        {"an empty line", sheet, "", {}},
        {"a text keeps blanks and joins key=", sheet, "key=\"a b\" c", {"key=a b", "c"}},
        {"a text's quote, backslash and byte", sheet, R"("q\"\\\x41\xe9")", {"q\"\\A\xe9"}},
        {"an empty text is a word", sheet, "\"\" x", {"", "x"}},
        {"a hash inside a text", sheet, "\"#1\"", {"#1"}},
        {"style sheets keep \\n as n", sheet, R"("a\nb")", {"anb"}},
        {"dialog texts break lines and tabulate", dialog, R"(text="a\nb\tc\r")", {"text=a\nb\tc\r"}},
        {"play files mark texts", play, "say \"quit now\" quit", {"say", "\"quit now", "quit"}},
        {"a play file's quote inside a word is a byte", play, "a\"b", {"a\"b"}},
        {"data files quote nothing", data, "x \"a b\"", {"x", "\"a", "b\""}},
        {"data file words", data, "1 x 0FFF 2", {"1", "x", "0FFF", "2"}},
    };
    for (Case const& c : cases) {
        words got;
        // Fresh for each case, because splitWords clears the words but never the error.
        std::string error;
        EXPECT_TRUE(toolcli::splitWords(c.line, c.rules, got, error)) << c.what << ": " << error;
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(LineWords, MalformedTextsAreRefusedWithTheFault)
{
    struct Case {
        toolcli::wordRules rules;
        std::string line;
        char const* fault;
    };
    // A backslash as the last byte has nothing to escape, so it is kept as a byte and the text
    // then runs out unterminated. In "\x4" the second digit would be the closing quote, which is
    // no hex digit; the last case ends before any digit.
    Case const cases[] = {
        {sheet, "a \"open", "unterminated text"},
        {play, "\"open", "unterminated text"},
        {sheet, "\"ends in a backslash\\", "unterminated text"},
        {sheet, R"("\xZ1")", "\\x takes two hex digits"},
        {dialog, R"("\x4")", "\\x takes two hex digits"},
        {dialog, R"("\x)", "\\x takes two hex digits"},
    };
    for (Case const& c : cases) {
        words got;
        std::string error;
        EXPECT_FALSE(toolcli::splitWords(c.line, c.rules, got, error)) << c.line;
        // Only the fault is compared: words split before it stay in the output, as the a of the
        // first case does.
        EXPECT_EQ(error, c.fault) << c.line;
    }
}

TEST(LineWords, LinesEndWithLfCrlfOrCrAlone)
{
    struct Case {
        std::string text;
        std::vector<std::pair<int, std::string>> want;
    };
    Case const cases[] = {
        {"a\nb\r\nc\rd", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}},
        {"a\n\r\n\rb\n", {{1, "a"}, {2, ""}, {3, ""}, {4, "b"}}},
        {"\r\n", {{1, ""}}},
        {"", {}},
    };
    for (Case const& c : cases) {
        std::vector<std::pair<int, std::string>> got;
        toolcli::forEachLine(c.text, [&](std::string const& line, int n) { got.push_back({n, line}); });
        EXPECT_EQ(got, c.want) << testing::PrintToString(c.text);
    }
}

} // namespace
