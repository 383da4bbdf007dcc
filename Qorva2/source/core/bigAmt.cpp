// Money amounts: text forms, parsing and the normal form.
#include "bigAmt.h"

#include <climits>
#include <cstdint>

#include "mUtil.h"

namespace Qor {

namespace {

constexpr int64_t kBillion = 1000000000;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline const char* skipBlanks(const char* p)
{
    while (isBlank(*p))
        ++p;
    return p;
}

// Wrapping 32-bit step of the high part (amounts beyond its range are not
// detected by the normal form; the step itself must not be undefined).
inline int32_t addWrap(int32_t v, int32_t d)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}

// Decimal digits of v with "," between groups of three.
std::string groupDigits(uint64_t v)
{
    std::string digits = std::to_string(v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    size_t lead = digits.size() % 3;
    if (lead == 0)
        lead = 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out.append(digits, i, 3);
    }
    return out;
}

// An amount being read: high × 10^9 + low cents, low below 10^9. Carries
// what the low part cannot hold into the high part; notes when the high part
// leaves the 32-bit range.
struct Accumulator {
    int64_t high = 0;
    int64_t low = 0;
    bool overflow = false;

    void mulAdd(int64_t mult, int64_t add)
    {
        low = low * mult + add;
        int64_t carry = low / kBillion;
        low %= kBillion;
        high = high * mult + carry;
        if (high > INT32_MAX) {
            overflow = true;
            high = 0; // keep the arithmetic bounded; the result is refused
        }
    }
};

} // namespace

void bigAmt::normalize()
{
    while (low > 999999999) {
        low -= 1000000000;
        high = addWrap(high, 1);
    }
    while (low < -999999999) {
        low += 1000000000;
        high = addWrap(high, -1);
    }
    while (low < 0 && high > 0) {
        low += 1000000000;
        high -= 1;
    }
    while (low > 0 && high < 0) {
        low -= 1000000000;
        high += 1;
    }
}

std::string bigAmt::format(bool withCents) const
{
    // The value is taken whole, so that an amount whose parts disagree in
    // sign still reads as what it holds.
    int64_t cents = static_cast<int64_t>(high) * kBillion + low;
    bool negative = cents < 0;
    uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);

    std::string text = negative ? "($" : "$";
    text += groupDigits(magnitude / 100);
    if (withCents) {
        char buf[8];
        sprintf_s(buf, sizeof buf, ".%02d", static_cast<int>(magnitude % 100));
        text += buf;
    }
    if (negative)
        text += ')';
    return text;
}

std::string bigAmt::formatValue(bool centsOnlyWhenNeeded) const
{
    return format(centsOnlyWhenNeeded ? (low % 100 != 0) : true);
}

std::string bigAmt::formatMillions() const
{
    std::string text = formatValue(true);
    if (high == 0)
        return text;

    // With a high part the dollars have at least eight digits, so there are
    // two commas at least. Keep the leading group and the next three digits;
    // the closing ")" of a negative amount stays.
    size_t first = text.find(',');
    size_t cut = first == std::string::npos ? first : text.find(',', first + 1);
    if (cut == std::string::npos)
        return text;
    bool negative = text.front() == '(';
    text[first] = '.';
    text.erase(cut);
    text += (high >= -99 && high <= 99) ? " M" : " B";
    if (negative)
        text += ')';
    return text;
}

bool bigAmt::parseString(const char* text, bigAmt& out)
{
    if (!text)
        return false;

    const char* p = skipBlanks(text);
    bool negative = false;
    bool paren = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '(') {
        negative = true;
        paren = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    p = skipBlanks(p);
    if (*p == '$')
        ++p;
    p = skipBlanks(p);

    Accumulator acc;
    int digits = 0;
    while (digits < 3 && isDigit(*p)) {
        acc.mulAdd(10, *p++ - '0');
        ++digits;
    }
    if (digits == 0) {
        if (*p != '\0')
            return false;
        out = bigAmt();
        return true;
    }
    if (*p == ',') {
        // Groups of "," and exactly three digits, for as long as they follow.
        while (p[0] == ',' && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3])) {
            for (int i = 1; i <= 3; ++i)
                acc.mulAdd(10, p[i] - '0');
            p += 4;
        }
    } else {
        while (isDigit(*p))
            acc.mulAdd(10, *p++ - '0');
    }

    int cents = 0;
    if (p[0] == '.' && isDigit(p[1]) && isDigit(p[2])) {
        cents = (p[1] - '0') * 10 + (p[2] - '0');
        p += 3;
    }
    acc.mulAdd(100, cents);

    p = skipBlanks(p);
    if (paren && *p == ')')
        ++p;
    p = skipBlanks(p);
    if (*p != '\0' || acc.overflow)
        return false;

    bigAmt value(static_cast<int32_t>(acc.low), static_cast<int32_t>(acc.high));
    if (negative) {
        value.low = -value.low;
        value.high = -value.high;
    }
    value.normalize();
    out = value;
    return true;
}

} // namespace Qor
