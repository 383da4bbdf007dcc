// Bounded string, memory and time helpers.
#include "mUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace mUtil_test_unit {

namespace {

// Reduces a comparison result to -1, 0 or 1, because the table is about order and not about the
// size of the difference.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(CaseFold, CompareTable)
{
    struct Case {
        const char* a;
        const char* b;
        size_t n; // SIZE_MAX: _stricmp
        int expectSign;
    };
    // The byte 0xe9 is 233 unsigned and sorts after 'e' (101); as a signed char it would be
    // negative and sort before it. With count 3, "abcX" and "ABCy" agree; with 4, 'x' against 'y'
    // decides. Count 0 differs from the standard strncmp, which would call any two strings equal.
    const Case cases[] = {
        {"Abc", "aBC", SIZE_MAX, 0},   {"a", "B", SIZE_MAX, -1},   {"B", "a", SIZE_MAX, 1},
        {"abc", "abcd", SIZE_MAX, -1},                             // a ends first
        {"abcd", "ABC", SIZE_MAX, 1},  {"\xe9", "e", SIZE_MAX, 1}, // bytes above 127 compare as unsigned
        {"[", "a", SIZE_MAX, -1},                                  // '[' is not folded: 0x5b < 'a'
        {"abcX", "ABCy", 3, 0},        {"abcX", "ABCy", 4, -1},    {"a", "b", 0, -1}, // count 0 compares like _stricmp
        {"abcX", "ABCx", 0, 0},        {"ab", "ab", 10, 0},
    };
    for (const Case& c : cases) {
        int got = c.n == SIZE_MAX ? _stricmp(c.a, c.b) : _strnicmp(c.a, c.b, c.n);
        EXPECT_EQ(sign(got), c.expectSign) << c.a << " vs " << c.b << " n=" << c.n;
    }
    // The result is the difference of the folded bytes.
    EXPECT_EQ(_stricmp("a", "C"), 'a' - 'c');
}

TEST(CaseFold, Lower)
{
    // The bracket and the byte 0xc4 must come through unchanged: only A to Z are folded.
    char s[] = "AbC-[Z]\xc4";
    EXPECT_EQ(_strlwr(s), s);
    EXPECT_STREQ(s, "abc-[z]\xc4");

    char t[] = "ABCD";
    errno = 0;
    EXPECT_EQ(strlwr_s(t, 3), 34); // length 4 above size 3
    EXPECT_EQ(errno, 34);
    EXPECT_STREQ(t, "ABCD");
    // Size 4 is enough for "ABCD" although its terminator needs a fifth byte: the size is compared
    // with the length alone.
    EXPECT_EQ(strlwr_s(t, 4), 0);
    EXPECT_STREQ(t, "abcd");
    EXPECT_EQ(strlwr_s(nullptr, 4), 22);
}

TEST(NumberText, XtoaTable)
{
    struct Case {
        uint32_t value;
        int radix;
        const char* expect;
    };
    // The same bits are read as signed in radix 10 only, so -255 becomes ffffff01 in radix 16.
    // 0x80000000 is the edge of the signed case, as its positive counterpart doesn't fit in 32
    // bits. Radix 2 gives the longest text, 32 digits and a terminator.
    const Case cases[] = {
        {static_cast<uint32_t>(-255), 10, "-255"},
        {static_cast<uint32_t>(-255), 16, "ffffff01"},
        {0, 10, "0"},
        {0, 2, "0"},
        {0x80000000u, 10, "-2147483648"},
        {0xffffffffu, 2, "11111111111111111111111111111111"},
        {35, 36, "z"},
        {123456789, 10, "123456789"},
    };
    for (const Case& c : cases) {
        char buf[40];
        // The filling makes a missing terminator show up, because the comparison would run on into
        // the x's.
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(_xtoa(c.value, buf, c.radix), buf);
        EXPECT_STREQ(buf, c.expect) << c.value << " radix " << c.radix;
    }
}

TEST(Format, SprintfFitsAndBadArguments)
{
    char buf[8];
    EXPECT_EQ(sprintf_s(buf, sizeof buf, "%d-%s", 42, "ab"), 5);
    EXPECT_STREQ(buf, "42-ab");

    strcpy(buf, "old");
    errno = 0;
    // A missing format still empties the buffer, so a caller that ignores the result doesn't go on
    // with the old text.
    EXPECT_EQ(sprintf_s(buf, sizeof buf, nullptr), -1);
    EXPECT_EQ(errno, 22);
    EXPECT_STREQ(buf, "");

    strcpy(buf, "old");
    errno = 0;
    EXPECT_EQ(sprintf_s(buf, 0, "%d", 1), -1);
    EXPECT_EQ(errno, 22);
    EXPECT_STREQ(buf, "old"); // size 0: nothing may be written

    errno = 0;
    EXPECT_EQ(sprintf_s(nullptr, 8, "%d", 1), -1);
    EXPECT_EQ(errno, 22);
}

TEST(Format, SprintfOverflowEmptiesAndNeverOverruns)
{
    // A guard zone after the visible size catches any write beyond it.
    char buf[16];
    memset(buf, '#', sizeof buf);
    errno = 0;
    // Eight characters don't fit in six bytes. The result is an empty string and 34, not a
    // shortened text as snprintf would leave.
    EXPECT_EQ(sprintf_s(buf, 6, "%s", "abcdefgh"), -1);
    EXPECT_EQ(errno, 34);
    EXPECT_STREQ(buf, "");
    for (size_t i = 6; i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], '#') << i;

    // Exactly size - 1 characters still fit.
    EXPECT_EQ(sprintf_s(buf, 6, "%s", "abcde"), 5);
    EXPECT_STREQ(buf, "abcde");
}

TEST(Format, SnprintfTable)
{
    // size is the space in the buffer, count the most characters wanted. Both can shorten the
    // text, but only exceeding count makes the result -1.
    struct Case {
        size_t size;
        size_t count;
        int value;
        const char* stored;
        int result;
    };
    // With size 4 and count 100, 12345 is stored as "123" and the result is 5, so a result of 0 or
    // more doesn't prove that the whole text was stored. With count 6, the seven digits of 1234567
    // give -1.
    const Case cases[] = {
        {8, 3, 12345, "123", -1},         // longer than count: cut to count
        {8, 10, 123456789, "1234567", 9}, // within count: full length though cut to size
        {8, 5, 12345, "12345", 5},        {4, 100, 12345, "123", 5}, {8, SIZE_MAX, 123456789, "1234567", 9},
        {4, 6, 1234567, "123", -1}, // cut to count but never beyond size - 1
    };
    for (const Case& c : cases) {
        char buf[16];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(snprintf_s(buf, c.size, c.count, "%d", c.value), c.result) << c.size << "/" << c.count;
        EXPECT_STREQ(buf, c.stored);
        for (size_t i = c.size; i < sizeof buf; ++i)
            EXPECT_EQ(buf[i], '#');
    }

    char buf[8] = "old";
    errno = 0;
    // A count of 0 is treated as a bad argument: 22, and the buffer is emptied.
    EXPECT_EQ(snprintf_s(buf, sizeof buf, 0, "%d", 1), -1);
    EXPECT_EQ(errno, 22);
    EXPECT_STREQ(buf, "");
}

TEST(Copy, StrcpyStrcatMemcpyTable)
{
    // start is the buffer's content before the call and after its content once the call returns,
    // also when it fails.
    struct Case {
        const char* op;
        const char* start;
        size_t size;
        const char* src;
        int result;
        const char* after;
    };
    // On failure, cpy and cat leave the old text in place, while ncpy empties it. "abc" plus "d"
    // needs five bytes and is refused at size 4; appending nothing to an empty string fits in size
    // 1, which the terminator fills.
    const Case cases[] = {
        {"cpy", "zz", 4, "abc", 0, "abc"},  {"cpy", "zz", 4, "abcd", 34, "zz"}, {"cpy", "zz", 0, "", 34, "zz"},
        {"cat", "abc", 4, "d", 34, "abc"},  {"cat", "ab", 4, "c", 0, "abc"},    {"cat", "", 1, "", 0, ""},
        {"ncpy", "zz", 4, "abcd", 22, ""}, // count 10: does not fit, emptied, 22 not 34
        {"ncpy", "zz", 4, "abc", 0, "abc"},
    };
    for (const Case& c : cases) {
        char buf[8];
        memset(buf, '#', sizeof buf);
        strcpy(buf, c.start);
        errno = 0;
        int r = 0;
        std::string op = c.op;
        if (op == "cpy")
            r = strcpy_s(buf, c.size, c.src);
        else if (op == "cat")
            r = strcat_s(buf, c.size, c.src);
        else
            r = strncpy_s(buf, c.size, c.src, 10);
        EXPECT_EQ(r, c.result) << c.op << " " << c.start << " + " << c.src;
        // errno is compared only after a failure, where it has to equal the returned code.
        if (r) {
            EXPECT_EQ(errno, r);
        }
        EXPECT_STREQ(buf, c.after) << c.op;
    }

    char buf[4] = "ab";
    EXPECT_EQ(strcpy_s(nullptr, 4, "a"), 22);
    EXPECT_EQ(strcpy_s(buf, 4, nullptr), 22);
    EXPECT_EQ(strcat_s(buf, 4, nullptr), 22);
    EXPECT_STREQ(buf, "ab");

    // memcpy_s: bounds checked before anything is copied.
    char dst[4] = {1, 2, 3, 4};
    const char src[6] = {9, 9, 9, 9, 9, 9};
    errno = 0;
    // Six bytes into four are refused as a whole. The first byte is still 1 afterwards, so no part
    // was copied.
    EXPECT_EQ(memcpy_s(dst, 4, src, 6), 34);
    EXPECT_EQ(errno, 34);
    EXPECT_EQ(dst[0], 1);
    EXPECT_EQ(memcpy_s(dst, 4, nullptr, 2), 22);
    EXPECT_EQ(memcpy_s(nullptr, 4, src, 2), 22);
    EXPECT_EQ(memcpy_s(dst, 4, src, 4), 0);
    EXPECT_EQ(dst[3], 9);
}

TEST(Copy, StrcatDestinationWithoutTerminatorIsRefused)
{
    char buf[8];
    memset(buf, 'a', sizeof buf); // no terminator within size
    // The search for the end of the text has to stop at the given size of 4, though the array goes
    // on.
    EXPECT_EQ(strcat_s(buf, 4, "b"), 34);
    EXPECT_EQ(buf[4], 'a');
}

TEST(Copy, StrncpyTruncatingMode)
{
    char buf[8];
    memset(buf, '#', sizeof buf);
    errno = 0;
    // With QV_TRUNCATE a text that is too long is cut to three characters and a terminator, and 80
    // reports the loss. The plain mode would empty the buffer and return 22.
    EXPECT_EQ(strncpy_s(buf, 4, "abcd", QV_TRUNCATE), 80);
    EXPECT_EQ(errno, 80); // the literal 80, whatever the host's table says
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], '#');

    EXPECT_EQ(strncpy_s(buf, 4, "ab", QV_TRUNCATE), 0);
    EXPECT_STREQ(buf, "ab");
    // The count limits what is copied.
    EXPECT_EQ(strncpy_s(buf, 4, "abcdef", 2), 0);
    EXPECT_STREQ(buf, "ab");
    // Size 0 gives 22 here, whereas strcpy_s answers 34.
    EXPECT_EQ(strncpy_s(buf, 0, "a", 1), 22);
    EXPECT_EQ(strncpy_s(buf, 4, nullptr, 1), 22);
}

TEST(Tokens, StrtokKeepsItsStateInTheContext)
{
    // The leading comma and the double comma yield no empty tokens, so only "a" and "b" come out.
    char text[] = ",a,,b";
    char* ctx = nullptr;
    char* t = strtok_s(text, ",", &ctx);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "a");

    // A second tokenizer in between must not disturb the first.
    char other[] = "x y";
    char* ctx2 = nullptr;
    EXPECT_STREQ(strtok_s(other, " ", &ctx2), "x");

    t = strtok_s(nullptr, ",", &ctx);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "b");
    // "b" reaches the end of the text, so the context is set to null at once. Another call with a
    // null string then has nothing to continue from and fails with 22.
    EXPECT_EQ(ctx, nullptr);
    errno = 0;
    EXPECT_EQ(strtok_s(nullptr, ",", &ctx), nullptr);
    EXPECT_EQ(errno, 22);

    EXPECT_STREQ(strtok_s(nullptr, " ", &ctx2), "y");

    char delimsOnly[] = ",,,";
    // Starting from a non-null dummy shows that the null found afterwards was written by the call.
    ctx = reinterpret_cast<char*>(1);
    EXPECT_EQ(strtok_s(delimsOnly, ",", &ctx), nullptr);
    EXPECT_EQ(ctx, nullptr);

    char trailing[] = "a,";
    EXPECT_STREQ(strtok_s(trailing, ",", &ctx), "a");
    EXPECT_EQ(strtok_s(nullptr, ",", &ctx), nullptr); // only the empty rest
    EXPECT_EQ(ctx, nullptr);

    errno = 0;
    EXPECT_EQ(strtok_s(text, nullptr, &ctx), nullptr);
    EXPECT_EQ(errno, 22);
    EXPECT_EQ(strtok_s(text, ",", nullptr), nullptr);
}

TEST(Scan, NullArgumentsAndPlainScan)
{
    int a = 0, b = 0;
    EXPECT_EQ(sscanf_s("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
    errno = 0;
    EXPECT_EQ(sscanf_s(nullptr, "%d", &a), -1);
    EXPECT_EQ(errno, 22);
}

TEST(Files, FopenS)
{
    // The dummy pointer tells two failures apart: a null name leaves it untouched, a file that
    // can't be opened sets it to null.
    FILE* f = reinterpret_cast<FILE*>(1);
    errno = 0;
    EXPECT_EQ(fopen_s(&f, nullptr, "r"), 22);
    EXPECT_EQ(errno, 22);
    EXPECT_EQ(f, reinterpret_cast<FILE*>(1)); // nothing written
    EXPECT_EQ(fopen_s(&f, "/nonexistent-dir/x", "r"), 22);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(fopen_s(&f, "/dev/null", "r"), 0);
    // The failed open before this one left errno set, so 0 shows that success clears it.
    EXPECT_EQ(errno, 0);
    ASSERT_NE(f, nullptr);
    fclose(f);
}

TEST(Time, TextsAndRecords)
{
    time_t t = 0;
    char buf[32];
    EXPECT_EQ(asctime_s(buf, sizeof buf, gmtime(&t)), 0);
    EXPECT_STREQ(buf, "Thu Jan  1 00:00:00 1970\n");
    EXPECT_EQ(strlen(buf), 25u);

    // Too small: emptied, 22.
    strcpy(buf, "old");
    errno = 0;
    // The text has 25 characters, so 26 bytes are the least that will do, and 25 is one too few.
    EXPECT_EQ(asctime_s(buf, 25, gmtime(&t)), 22);
    EXPECT_EQ(errno, 22);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(asctime_s(nullptr, 26, gmtime(&t)), 22);

    EXPECT_EQ(ctime_s(buf, 26, &t), 0);
    // ctime_s uses the local time zone, so only the length and the line end can be checked, not
    // the date.
    EXPECT_EQ(strlen(buf), 25u);
    EXPECT_EQ(buf[24], '\n');
    strcpy(buf, "old");
    EXPECT_EQ(ctime_s(buf, 25, &t), 22);
    EXPECT_STREQ(buf, "");
    strcpy(buf, "old");
    EXPECT_EQ(ctime_s(buf, 26, nullptr), 22);
    EXPECT_STREQ(buf, "");

    struct tm rec;
    // 1970 had 365 days, so this is the first second of 1971: tm_year counts from 1900 and gives
    // 71, and tm_yday counts from 0.
    time_t day = 86400 * 365; // 1 Jan 1971
    errno = 0;
    EXPECT_EQ(gmtime_s(&rec, &day), 0);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(rec.tm_year, 71);
    EXPECT_EQ(rec.tm_yday, 0);
    EXPECT_EQ(rec.tm_gmtoff, 0);

    time_t negative = -1;
    // The record is zeroed first, so each -1 found below must come from the call, which marks all
    // nine fields when it refuses a time before 1970.
    memset(&rec, 0, sizeof rec);
    EXPECT_EQ(localtime_s(&rec, &negative), 22);
    EXPECT_EQ(errno, 22);
    const int fields[] = {rec.tm_sec,  rec.tm_min,  rec.tm_hour, rec.tm_mday, rec.tm_mon,
                          rec.tm_year, rec.tm_wday, rec.tm_yday, rec.tm_isdst};
    for (int f : fields)
        EXPECT_EQ(f, -1);
    EXPECT_EQ(gmtime_s(&rec, nullptr), 22);
    EXPECT_EQ(gmtime_s(nullptr, &day), 22);
}

} // namespace

} // namespace mUtil_test_unit
