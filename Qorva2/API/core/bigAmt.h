// Money amounts: a count of cents held in two signed 32-bit parts,
// high × 1,000,000,000 + low cents. Normal form: the low part within
// ±999,999,999 and the two parts never of opposite signs.
#pragma once

#include <cstdint>
#include <string>

namespace Qor {

class bigAmt {
public:
    int32_t low = 0;  // cents below 10^9 in magnitude
    int32_t high = 0; // units of 10^9 cents ($10,000,000)

    constexpr bigAmt() = default;
    constexpr bigAmt(int32_t lowPart, int32_t highPart) : low(lowPart), high(highPart) {}

    // "$1,234" or, with cents, "$1,234.56"; negative amounts in parentheses:
    // "($1,234.56)".
    std::string format(bool withCents) const;
    // format() with cents always (flag false), or only when the amount has
    // cents (flag true).
    std::string formatValue(bool centsOnlyWhenNeeded) const;
    // Short form of large amounts: "$12.345 M", "$1.500 B", "($12.345 M)";
    // below $10,000,000 the same as formatValue(true).
    std::string formatMillions() const;

    // Parses "$1,234.56", "(1,234)", "- $ 7" and the like. True and out set
    // (normalized) for a valid amount; false and out untouched otherwise.
    static bool parseString(const char* text, bigAmt& out);

    // Brings the amount into normal form without changing its value.
    void normalize();
};

} // namespace Qor
