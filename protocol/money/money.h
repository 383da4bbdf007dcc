// A money amount: cents in one signed 64-bit number, for the slots server
// (players, journal, player file), the slots client (meters, dialogs) and
// the tools alike. The wire, the files and the client script carry an
// amount as two 32-bit words (cents below 10^9 and multiples of 10^9
// cents), some fields a single 32-bit word; the words are turned into a
// Money where a record is read or a script word bound, and back, checked,
// where one is written, nowhere else.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace qvMoney {

// An amount that no 64-bit count of cents or no pair of words holds.
class moneyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Money {
public:
    static constexpr int64_t kBillion = 1000000000;

    constexpr Money() = default;
    static constexpr Money cents(int64_t amount) { return Money(amount); }
    // The pair: `units` cents plus `billions` times 10^9 cents. Any pair
    // fits, whatever the signs and sizes of the two words.
    static constexpr Money fromWords(int32_t units, int32_t billions)
    {
        return Money(int64_t(billions) * kBillion + units);
    }

    struct words {
        int32_t units = 0;    // cents below 10^9 in magnitude, the amount's sign
        int32_t billions = 0; // multiples of 10^9 cents
        bool operator==(words const&) const = default;
    };
    // Whether a pair holds the amount: its billions fit in 32 bits.
    bool fitsWords() const;
    // The pair in normal form (both words of the amount's sign, split toward
    // zero); throws moneyOverflow when the amount does not fit a pair.
    words toWords() const;

    // The amount as a single 32-bit field of a record or a file carries it;
    // nothing when the field cannot hold it (a negative amount in an
    // unsigned field included).
    std::optional<int32_t> toInt32() const;
    std::optional<uint32_t> toUint32() const;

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
    // The sum when a pair of words still holds it; nothing when it would
    // not (a stored amount is refused a change, never wrapped or clipped).
    std::optional<Money> plusWithinWords(Money other) const;

private:
    constexpr explicit Money(int64_t c) : amount(c) {}
    int64_t amount = 0;
};

} // namespace qvMoney
