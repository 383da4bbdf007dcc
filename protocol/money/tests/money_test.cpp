// The money amount: its display texts, the word pairs of the wire and the
// files, comparison by value, arithmetic that refuses to wrap, and sums that
// a stored pair must still hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "money.h"

namespace money_test_unit {

using qvMoney::Money;
using qvMoney::moneyOverflow;

// The two ends of the 64-bit range, where formatting, negation and arithmetic are most likely to
// wrap.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Money, GroupsPointAndDollarSign)
{
    struct moneyCase {
        int64_t cents;
        bool dollar, thousands, withCents;
        char const* text;
    };
    // Each row pairs an amount and its three switches with the exact text. The amounts below one
    // dollar pin the missing zero before the point, and kMin pins a magnitude that signed 64 bits
    // cannot hold.
    moneyCase const cases[] = {
        {123456789, true, true, true, "$1,234,567.89"},
        {5, true, false, true, "$.05"},
        {100000, false, true, false, "1,000"},
        {1000000000, false, true, false, "10,000,000"},
        {0, true, false, false, "$"},
        {0, true, true, true, "$.00"},
        {12345678, false, true, false, "123,456"}, // cents dropped, no bare point
        {12345678, false, false, true, "123456.78"},
        {100100100, false, true, true, "1,001,001.00"},
        {INT64_C(123456789012345678), false, true, true, "1,234,567,890,123,456.78"},
        {kMax, true, true, true, "$92,233,720,368,547,758.07"},
        {-150, true, true, true, "-$1.50"},
        {-5, true, false, true, "-$.05"},
        {-100000000000, false, true, false, "-1,000,000,000"},
        {kMin, true, true, true, "-$92,233,720,368,547,758.08"},
    };
    for (moneyCase const& c : cases)
        EXPECT_EQ(Money::cents(c.cents).format(c.dollar, c.thousands, c.withCents), c.text) << c.cents;
}

TEST(Money, WirePairsConvertBothWays)
{
    struct wireCase {
        int32_t units, billions;
        int64_t cents;
    };
    // Every pair here is already in normal form, with both words of one sign and units below 10^9
    // in magnitude, so toWords must give back the very words that fromWords read. The last two
    // rows are the largest and smallest such pairs.
    wireCase const cases[] = {
        {0, 0, 0},
        {234567890, 1, 1234567890},
        {-234567890, -1, -1234567890},
        {-5, 0, -5},
        {0, -1, -1000000000},
        {999999999, INT32_MAX, INT64_C(2147483647999999999)},
        {-999999999, INT32_MIN, INT64_C(-2147483648999999999)},
    };
    for (wireCase const& c : cases) {
        Money m = Money::fromWords(c.units, c.billions);
        EXPECT_EQ(m.inCents(), c.cents) << c.units << "/" << c.billions;
        EXPECT_EQ(m.toWords(), (Money::words{c.units, c.billions})) << c.cents;
    }
    // A pair whose low word holds more than 10^9 cents reads as its sum and
    // goes back in normal form.
    EXPECT_EQ(Money::fromWords(1500000000, 0).toWords(), (Money::words{500000000, 1}));
    // The sum is -2147483648000000000 - 2147483648. It fits 64 bits, though its billions come to
    // -2147483650, so such a pair can be read but not split again.
    EXPECT_EQ(Money::fromWords(INT32_MIN, INT32_MIN).inCents(), INT64_C(-2147483650147483648));
    EXPECT_EQ(Money::fromWords(234567890, 1).format(true, true, true), "$12,345,678.90");
    // Past 2^31 - 1 billions no pair holds the amount.
    for (int64_t cents : {INT64_C(2147483648000000000), kMax, kMin, INT64_C(-2147483649000000000)})
        EXPECT_THROW(Money::cents(cents).toWords(), moneyOverflow) << cents;
}

TEST(Money, SingleWordFieldsTakeOnlyWhatTheyHold)
{
    struct fieldCase {
        int64_t cents;
        std::optional<int32_t> signedWord;
        std::optional<uint32_t> unsignedWord;
    };
    // The rows sit on both sides of each limit: 2147483648 fits only the unsigned field, -1 only
    // the signed one, and 4294967296 neither.
    fieldCase const cases[] = {
        {0, 0, 0u},
        {INT32_MAX, INT32_MAX, uint32_t(INT32_MAX)},
        {INT64_C(2147483648), std::nullopt, 2147483648u},
        {UINT32_MAX, std::nullopt, UINT32_MAX},
        {INT64_C(4294967296), std::nullopt, std::nullopt},
        {-1, -1, std::nullopt},
        {INT32_MIN, INT32_MIN, std::nullopt},
        {INT64_C(-2147483649), std::nullopt, std::nullopt},
        {kMax, std::nullopt, std::nullopt},
    };
    for (fieldCase const& c : cases) {
        EXPECT_EQ(Money::cents(c.cents).toInt32(), c.signedWord) << c.cents;
        EXPECT_EQ(Money::cents(c.cents).toUint32(), c.unsignedWord) << c.cents;
    }
}

TEST(Money, ComparesByValueNotByWord)
{
    // The larger low word belongs to the smaller amount.
    EXPECT_LT(Money::fromWords(999999999, 1), Money::fromWords(0, 2));
    // The amounts are 2000000005 and 1000000010 cents, so comparing the units first would give the
    // wrong order.
    EXPECT_GT(Money::fromWords(5, 2), Money::fromWords(10, 1));
    EXPECT_EQ(Money::fromWords(0, 1), Money::cents(1000000000));
    EXPECT_GT(Money::cents(1000000001), Money::cents(1000000000));
    EXPECT_LT(Money::cents(-1), Money());
    EXPECT_LT(Money::cents(kMin), Money::cents(kMax));
}

TEST(Money, ArithmeticRefusesToOverflow)
{
    EXPECT_EQ(Money::cents(150) + Money::cents(250), Money::cents(400));
    EXPECT_EQ(Money::cents(100) - Money::cents(250), Money::cents(-150));
    EXPECT_EQ(Money::cents(25) * 4, Money::cents(100));
    // Starts one cent below the maximum, so the first addition lands exactly on it and the second
    // must throw. The += operator assigns only after the sum has been computed, which is why the
    // total survives the refusal.
    Money total = Money::cents(kMax - 1);
    total += Money::cents(1);
    EXPECT_EQ(total, Money::cents(kMax));
    EXPECT_THROW(total += Money::cents(1), moneyOverflow);
    EXPECT_EQ(total, Money::cents(kMax)); // a refused sum leaves the amount
    EXPECT_THROW(Money::cents(kMin) - Money::cents(1), moneyOverflow);
    // Negating kMin gives 2^63, one more than kMax, so subtracting it from zero overflows although
    // both operands are valid.
    EXPECT_THROW(Money::cents(0) - Money::cents(kMin), moneyOverflow);
    // kMax / 2 + 1 is 2^62, and doubling it gives 2^63, the first value out of range. On the
    // negative side kMin / 2 is exactly -2^62, so its double below is still allowed.
    EXPECT_THROW(Money::cents(kMax / 2 + 1) * 2, moneyOverflow);
    EXPECT_THROW(Money::cents(-1) * kMin, moneyOverflow);
    EXPECT_EQ(Money::cents(kMin / 2) * 2, Money::cents(kMin));
}

TEST(Money, SumsWithinWordsCarryAndRefuseTheEdge)
{
    // Both limits are the outermost billions word joined with 999999999 units of the same sign;
    // one cent further out needs a billions word that 32 bits cannot hold.
    constexpr int64_t kTop = INT64_C(2147483647999999999);     // the largest pair
    constexpr int64_t kBottom = INT64_C(-2147483648999999999); // the smallest
    struct sumCase {
        char const* what;
        int64_t amount, add;
        bool fits;
        Money::words after;
    };
    // Refusals come in two kinds: kTop plus 1 is a valid 64-bit sum that no pair holds, while kTop
    // plus kMax already overflows the addition. The words of a refused row are left at zero and
    // not compared. Among the accepted rows, -1500000000 plus 3000000000 is 1500000000, which must
    // split into 500000000 units and 1 billion.
    sumCase const cases[] = {
        {"up across a billion", 999999000, 1000, true, {0, 1}},
        {"down across a billion", 1000000050, -100, true, {999999950, 0}},
        {"into the negative", 50, -200, true, {-150, 0}},
        {"negative billions", -999999999, -1, true, {0, -1}},
        {"negative plus positive", -1500000000, 3000000000, true, {500000000, 1}},
        {"to the top", kTop - 1, 1, true, {999999999, INT32_MAX}},
        {"past the top", kTop, 1, false, {}},
        {"to the bottom", kBottom + 1, -1, true, {-999999999, INT32_MIN}},
        {"past the bottom", kBottom, -1, false, {}},
        {"past 64 bits", kTop, kMax, false, {}},
        {"below 64 bits", kBottom, kMin, false, {}},
    };
    for (sumCase const& c : cases) {
        std::optional<Money> sum = Money::cents(c.amount).plusWithinWords(Money::cents(c.add));
        // An unexpected outcome ends the test here, so the words below are compared only for a row
        // that was meant to fit.
        ASSERT_EQ(sum.has_value(), c.fits) << c.what;
        if (sum) {
            EXPECT_EQ(sum->toWords(), c.after) << c.what;
        }
    }
    // The same limits asked of fitsWords directly, each with its neighbour one cent outside, so
    // that a shifted bound shows up even without a sum.
    EXPECT_TRUE(Money::cents(kTop).fitsWords());
    EXPECT_FALSE(Money::cents(kTop + 1).fitsWords());
    EXPECT_TRUE(Money::cents(kBottom).fitsWords());
    EXPECT_FALSE(Money::cents(kBottom - 1).fitsWords());
}

} // namespace money_test_unit
