// The text displays' formatter.
#include "displayFormat.h"

#include <cstdio>
#include <cstring>

#include "money.h"

namespace slotsClientNS {

using qvMoney::Money;

namespace {

constexpr int kMaxWidth = 32;
constexpr int kMaxConversions = 2;

struct conversion {
    std::string flags;
    // -1 means the format gave none, which differs from 0: "%.0d" prints nothing for zero, while
    // "%d" prints "0".
    int width = -1, precision = -1;
    char kind = 0;
    std::size_t end = 0; // index just past the conversion
};

// Reads a conversion starting at the '%' at `i`; false when it is not one
// this formatter honours.
bool readConversion(std::string const& f, std::size_t i, conversion& c)
{
    std::size_t k = i + 1;
    // strchr also finds the terminating zero of its list, so a zero byte in the format has to be
    // ruled out by itself.
    while (k < f.size() && std::strchr("-+ 0#", f[k]) && f[k] != '\0')
        c.flags += f[k++];
    // Leaves `out` as it was when no digit follows, so a missing width stays -1 and "%.d" keeps
    // the precision 0 set before the call.
    auto number = [&](int& out) {
        if (k >= f.size() || f[k] < '0' || f[k] > '9')
            return true;
        int v = 0;
        while (k < f.size() && f[k] >= '0' && f[k] <= '9') {
            v = v * 10 + (f[k++] - '0');
            // Testing after each digit stops a long run of digits before v can overflow: "%999d"
            // fails at 99.
            if (v > kMaxWidth)
                return false;
        }
        out = v;
        return true;
    };
    if (!number(c.width))
        return false;
    if (k < f.size() && f[k] == '.') {
        ++k;
        c.precision = 0;
        if (!number(c.precision))
            return false;
    }
    // Length letters are skipped and not stored, since printInteger passes a plain int or
    // unsigned; "%ld" prints as "%d".
    while (k < f.size() && (f[k] == 'l' || f[k] == 'h'))
        ++k;
    if (k >= f.size() || !std::strchr("diuxXo", f[k]) || f[k] == '\0')
        return false;
    c.kind = f[k];
    c.end = k + 1;
    return true;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The pieces are built here from checked parts only.
std::string printInteger(conversion const& c, int32_t v)
{
    std::string spec = "%" + c.flags + (c.width >= 0 ? std::to_string(c.width) : "") +
                       (c.precision >= 0 ? "." + std::to_string(c.precision) : "");
    // Width and precision are at most 32, so the longest piece, such as "%#.32x" with its 0x, is
    // 34 characters.
    char out[96];
    if (c.kind == 'd' || c.kind == 'i')
        std::snprintf(out, sizeof out, (spec + 'd').c_str(), int(v));
    else
        std::snprintf(out, sizeof out, (spec + c.kind).c_str(), unsigned(v));
    return out;
}

std::string printText(conversion const& c, char const* text)
{
    // Of the flags only '-' has a defined meaning for a string, and the precision is dropped
    // because it could cut the amount short.
    std::string spec = "%" + std::string(c.flags.find('-') != std::string::npos ? "-" : "") +
                       (c.width >= 0 ? std::to_string(c.width) : "") + "s";
    char out[kDisplayTextMax + 64];
    std::snprintf(out, sizeof out, spec.c_str(), text);
    return out;
}
#pragma GCC diagnostic pop

} // namespace

std::string formatDisplayText(std::string const& format, int32_t p1, int32_t p2, char const* money)
{
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < format.size() && out.size() < kDisplayTextMax;) {
        conversion c;
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
        } else if (format[i] == '%' && used < kMaxConversions && readConversion(format, i, c)) {
            if (used == 0 && money)
                out += printText(c, money);
            else
                out += printInteger(c, used == 0 ? p1 : p2);
            ++used;
            i = c.end;
        } else {
            // A refused conversion gives up just its '%' here; the following turns copy the rest,
            // so "%s" and a third "%d" come out unchanged.
            out += format[i++];
        }
    }
    // The loop tests the length before it adds a piece, so the last piece can run past the limit.
    if (out.size() > kDisplayTextMax)
        out.resize(kDisplayTextMax);
    return out;
}

std::string wholeUnitsText(int32_t amount)
{
    // The money text with neither sign nor cents; a display shows "0" where
    // the money text of nothing has no digits.
    return amount == 0 ? "0" : Money::cents(int64_t(amount) * 100).format(false, true, false);
}

} // namespace slotsClientNS
