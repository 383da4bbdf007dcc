// The money amount shared by the slots server, the slots client and the tools.
#include "money.h"

#include <cstdio>
#include <limits>

namespace qvMoney {

bool Money::fitsWords() const
{
    // Division drops the remainder toward zero, so 2147483647999999999 still gives 2147483647
    // billions and fits, while one cent more gives 2147483648 and does not.
    int64_t billions = amount / kBillion;
    return billions >= std::numeric_limits<int32_t>::min() && billions <= std::numeric_limits<int32_t>::max();
}

Money::words Money::toWords() const
{
    if (!fitsWords())
        throw moneyOverflow("money amount too large for a pair of words");
    // The remainder takes the sign of the amount: -1234567890 splits into units -234567890 and
    // billions -1, which fromWords adds back exactly.
    return words{int32_t(amount % kBillion), int32_t(amount / kBillion)};
}

std::optional<int32_t> Money::toInt32() const
{
    if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(amount);
}

std::optional<uint32_t> Money::toUint32() const
{
    if (amount < 0 || amount > int64_t(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    return uint32_t(amount);
}

std::string Money::format(bool dollarSign, bool thousands, bool withCents) const
{
    std::string out;
    if (amount < 0)
        out += '-';
    if (dollarSign)
        out += '$';
    // The magnitude in unsigned arithmetic: the most negative amount has no
    // positive counterpart in 64 signed bits.
    uint64_t magnitude = amount < 0 ? 0 - uint64_t(amount) : uint64_t(amount);
    uint64_t dollars = magnitude / 100;
    char buf[8];
    bool started = false;
    // Walks the groups of three from the highest down: 1234567 dollars yield 1, 234 and 567. The
    // loop ends because 1 / 1000 is 0.
    for (uint64_t groupSize = 1000000000000000000ULL; groupSize >= 1; groupSize /= 1000) {
        uint64_t group = (dollars / groupSize) % 1000;
        // Only leading zero groups are skipped; a later one prints as "000". Zero dollars
        // therefore leave no digits, and 5 cents read ".05".
        if (!started && group == 0)
            continue;
        std::snprintf(buf, sizeof buf, started ? "%03llu" : "%llu", static_cast<unsigned long long>(group));
        out += buf;
        started = true;
        if (groupSize > 1 && thousands)
            out += ',';
    }
    if (withCents) {
        std::snprintf(buf, sizeof buf, ".%02llu", static_cast<unsigned long long>(magnitude % 100));
        out += buf;
    }
    return out;
}

Money Money::operator+(Money other) const
{
    int64_t sum = 0;
    // The builtin reports overflow through its result, where a plain signed addition would be
    // undefined behaviour.
    if (__builtin_add_overflow(amount, other.amount, &sum))
        throw moneyOverflow("money sum overflows");
    return Money(sum);
}

Money Money::operator-(Money other) const
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(amount, other.amount, &difference))
        throw moneyOverflow("money difference overflows");
    return Money(difference);
}

std::optional<Money> Money::plusWithinWords(Money other) const
{
    int64_t sum = 0;
    // The pair check runs only if the 64-bit addition succeeded, so it never judges a wrapped sum.
    if (__builtin_add_overflow(amount, other.amount, &sum) || !Money(sum).fitsWords())
        return std::nullopt;
    return Money(sum);
}

Money Money::operator*(int64_t times) const
{
    int64_t product = 0;
    if (__builtin_mul_overflow(amount, times, &product))
        throw moneyOverflow("money product overflows");
    return Money(product);
}

} // namespace qvMoney
