// Money amounts: text forms, parsing, normal form.
#include "bigAmt.h"

#include <gtest/gtest.h>

#include <climits>

namespace bigAmt_test_unit {

namespace {

using Qor::bigAmt;

// Splits an amount in cents into the two parts, where one unit of the high part is 1,000,000,000
// cents or $10,000,000. Division cuts toward zero, so both parts share a sign: -1234567890 gives
// low -234567890 and high -1.
bigAmt cents(long long c)
{
    return bigAmt(static_cast<int32_t>(c % 1000000000), static_cast<int32_t>(c / 1000000000));
}

TEST(Money, FormatTable)
{
    struct Case {
        bigAmt amt;
        const char* withCents;
        const char* without;
    };
    // For low 345678900 and high 12 the total is 12,345,678,900 cents, or $123,456,789.00. A
    // negative amount keeps its parentheses even when cutting the cents leaves "($0)".
    const Case cases[] = {
        {cents(123456), "$1,234.56", "$1,234"},
        {cents(199), "$1.99", "$1"}, // cents are cut, not rounded
        {cents(0), "$0.00", "$0"},
        {cents(5), "$0.05", "$0"},
        {cents(-123456), "($1,234.56)", "($1,234)"},
        {cents(-5), "($0.05)", "($0)"},
        {bigAmt(0, 1), "$10,000,000.00", "$10,000,000"},
        {bigAmt(1, 1), "$10,000,000.01", "$10,000,000"},
        {bigAmt(345678900, 12), "$123,456,789.00", "$123,456,789"},
        {bigAmt(0, 100), "$1,000,000,000.00", "$1,000,000,000"},
        {bigAmt(-999999999, -2147483647 - 1), "($21,474,836,489,999,999.99)",
         "($21,474,836,489,999,999)"}, // the most negative high part
        {cents(99999999), "$999,999.99", "$999,999"},
        {cents(100000), "$1,000.00", "$1,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.amt.format(true), c.withCents) << c.amt.high << "/" << c.amt.low;
        EXPECT_EQ(c.amt.format(false), c.without) << c.amt.high << "/" << c.amt.low;
    }
}

TEST(Money, FormatValueAndMillions)
{
    // With true, cents are left out when they are zero and shown otherwise; with false they are
    // shown even when zero.
    EXPECT_EQ(cents(1500).formatValue(true), "$15");
    EXPECT_EQ(cents(1550).formatValue(true), "$15.50");
    EXPECT_EQ(cents(1500).formatValue(false), "$15.00");
    EXPECT_EQ(cents(-1550).formatValue(true), "($15.50)");

    struct Case {
        bigAmt amt;
        const char* text;
    };
    // The three decimals are cut, not rounded: $12,345,678.90 becomes 12.345 M, and one cent below
    // a billion dollars stays at 999.999 M. From a high part of 100, which is $1,000,000,000, the
    // unit changes to B.
    const Case cases[] = {
        {bigAmt(0, 1), "$10.000 M"},           {bigAmt(345678900, 12), "$123.456 M"},
        {cents(150000000000LL), "$1.500 B"},   {cents(-1234567890LL), "($12.345 M)"},
        {bigAmt(999999999, 99), "$999.999 M"}, {bigAmt(0, 100), "$1.000 B"},
        {bigAmt(0, -100), "($1.000 B)"},       {cents(123456), "$1,234.56"}, // below $10,000,000: formatValue(true)
        {cents(99999900), "$999,999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.amt.formatMillions(), c.text) << c.amt.high << "/" << c.amt.low;
}

TEST(Money, ParseAcceptTable)
{
    struct Case {
        const char* text;
        int32_t low;
        int32_t high;
    };
    // "12,345,678,901.23" is 1,234,567,890,123 cents, so high is 1234 and low 567890123. The
    // closing parenthesis may be missing, and text without digits, such as "" or "-", counts as
    // zero.
    const Case cases[] = {
        {"$1,234.56", 123456, 0},
        {"1234.56", 123456, 0},
        {"(1,234.56)", -123456, 0},
        {"($1,234)", -123400, 0},
        {" + $ 7 ", 700, 0},
        {"(5", -500, 0},
        {"-5", -500, 0},
        {"\t-$5.01\t", -501, 0},
        {"( 5 ) ", -500, 0},
        {"12,345,678,901.23", 567890123, 1234},
        {"1,000,000,000", 0, 100},
        {"123,456,789.00", 345678900, 12},
        {"10000000", 0, 1},
        {"0.00", 0, 0},
        {"", 0, 0},
        {"  $ ", 0, 0},
        {"-", 0, 0},
        {"21,474,836,479,999,999.99", 999999999, 2147483647},
    };
    for (const Case& c : cases) {
        // Starts with values that no case expects, so a zero result proves that the parser really
        // wrote it.
        bigAmt out(11, 22);
        ASSERT_TRUE(bigAmt::parseString(c.text, out)) << "'" << c.text << "'";
        EXPECT_EQ(out.low, c.low) << c.text;
        EXPECT_EQ(out.high, c.high) << c.text;
    }
}

TEST(Money, ParseRejectTableLeavesOutUntouched)
{
    // Commas must set off groups of three, cents need exactly two digits, and a sign goes before
    // the dollar sign: "-$5.01" is accepted, "$-5" is not.
    const char* bad[] = {"-5)", "1,23", "1234,567", "1,2345", "1.5", "5.", "1.555", "$-5", "$$5", "abc", "5 x", "($)",
                         "$.50", "--5", "5)",
                         // beyond the high part's range
                         "21,474,836,480,000,000.00", "99999999999999999999999999"};
    for (const char* text : bad) {
        // The parser may store its result only once the whole text is accepted, so both parts must
        // still hold these values.
        bigAmt out(11, 22);
        EXPECT_FALSE(bigAmt::parseString(text, out)) << "'" << text << "'";
        EXPECT_EQ(out.low, 11) << text;
        EXPECT_EQ(out.high, 22) << text;
    }
    bigAmt out(11, 22);
    EXPECT_FALSE(bigAmt::parseString(nullptr, out));
}

TEST(Money, ParseFormatRoundTrip)
{
    // The texts are spelled just as format writes them, so plain string comparison works. Those
    // without cents go through format(false), the others through format(true).
    const char* texts[] = {"$1,000,000,000", "$123,456,789", "$0", "$999", "($12,345,678)"};
    for (const char* t : texts) {
        bigAmt a;
        ASSERT_TRUE(bigAmt::parseString(t, a)) << t;
        EXPECT_EQ(a.format(false), t);
    }
    const char* withCents[] = {"$12,345,678,901.23", "($0.01)", "$10,000,000.00"};
    for (const char* t : withCents) {
        bigAmt a;
        ASSERT_TRUE(bigAmt::parseString(t, a)) << t;
        EXPECT_EQ(a.format(true), t);
    }
}

TEST(Money, NormalizeTable)
{
    struct Case {
        int32_t low, high, wantLow, wantHigh;
    };
    // In normal form low lies within 999999999 either way and never has the opposite sign to high.
    // Low -5 with high 2 is 1,999,999,995 cents, which becomes 999999995 and 1. Low 2000000000
    // with high -3 is -1,000,000,000, which becomes 0 and -1.
    const Case cases[] = {
        {1500000000, 0, 500000000, 1},
        {-5, 2, 999999995, 1},
        {5, -1, -999999995, 0},
        {2000000000, -3, 0, -1},
        {-2000000000, 0, 0, -2},
        {-1500000000, 5, 500000000, 3},
        {999999999, 0, 999999999, 0},
        {-999999999, 0, -999999999, 0},
        {0, 0, 0, 0},
        {0, -7, 0, -7},
        {INT_MAX, 0, 147483647, 2},
        {INT_MIN, 0, -147483648, -2},
    };
    for (const Case& c : cases) {
        bigAmt a(c.low, c.high);
        // The copy is changed in place, while c keeps the original parts for comparing the totals.
        // Those are computed in long long, because they do not fit 32 bits.
        a.normalize();
        EXPECT_EQ(a.low, c.wantLow) << c.low << "/" << c.high;
        EXPECT_EQ(a.high, c.wantHigh) << c.low << "/" << c.high;
        // The value does not change.
        EXPECT_EQ(static_cast<long long>(a.high) * 1000000000 + a.low,
                  static_cast<long long>(c.high) * 1000000000 + c.low);
    }
}

} // namespace

} // namespace bigAmt_test_unit
