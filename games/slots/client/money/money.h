// A money amount of the slots client: cents in one signed 64-bit number,
// with the display forms of the meters and dialogs, exact comparison and
// arithmetic that refuses to overflow. The wire carries a bankroll as two
// 32-bit words (cents below 10^9 and multiples of 10^9 cents); the words
// are turned into a Money where a record is read and back where one is
// filled, nowhere else.
#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace slotsClientNS {

// An amount that no 64-bit count of cents or no pair of wire words holds.
class moneyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Money {
public:
    static constexpr int64_t kBillion = 1000000000;

    constexpr Money() = default;
    static constexpr Money cents(int64_t amount) { return Money(amount); }
    // The wire's pair: `units` cents plus `billions` times 10^9 cents. Any
    // pair fits, whatever the signs and sizes of the two words.
    static constexpr Money fromWords(int32_t units, int32_t billions)
    {
        return Money(int64_t(billions) * kBillion + units);
    }

    struct words {
        int32_t units = 0;    // cents below 10^9 in magnitude, the amount's sign
        int32_t billions = 0; // multiples of 10^9 cents
        bool operator==(words const&) const = default;
    };
    // The pair for the wire; throws moneyOverflow when the billions do not
    // fit in 32 bits.
    words toWords() const;

    constexpr int64_t inCents() const { return amount; }
    constexpr bool negative() const { return amount < 0; }

    // The display text: with `dollarSign` a leading "$"; whole dollars in
    // groups of three (no digits at all for 0), "," between groups with
    // `thousands`; with `withCents` "." and two digits. A negative amount
    // is the same text of its magnitude after a "-".
    std::string format(bool dollarSign, bool thousands, bool withCents) const;

    constexpr auto operator<=>(Money const&) const = default;

    // Arithmetic throws moneyOverflow rather than wrap.
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator*(int64_t times) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }

private:
    constexpr explicit Money(int64_t c) : amount(c) {}
    int64_t amount = 0;
};

} // namespace slotsClientNS
