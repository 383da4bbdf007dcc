/*
 * Converts text between UTF-8 and Latin-1, where each byte is its own code point, and tests bytes
 * for UTF-8 form, with both readers of UTF-8 taking sequence lengths from continuations().
 */
#include "mLatin1.h"

namespace Qor {

std::string latin1ToUtf8(std::string const& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The top two bits go into the lead byte and the low six into the continuation: 0xE9
            // becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// The count of continuation bytes a lead byte announces; -1 for a byte that
// cannot lead.
int continuations(unsigned c)
{
    return c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
}

} // namespace

std::string utf8ToLatin1(char const* text, char missing)
{
    std::string out;
    auto const* p = reinterpret_cast<unsigned char const*>(text ? text : "");
    while (*p) {
        unsigned c = *p;
        int extra = continuations(c);
        if (extra < 0) { // a stray continuation or invalid lead byte
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuations.
        unsigned code = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i)
            code = (code << 6) | (p[i] & 0x3F);
        // A broken sequence stops at the first byte that does not continue it, so that byte is
        // read again as a lead; the final zero stops it too.
        p += i;
        if (i != extra + 1)
            continue;
        if (code < 0x100)
            out += static_cast<char>(code);
        else if (missing)
            out += missing;
    }
    return out;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        int extra = continuations(static_cast<unsigned char>(text[at]));
        if (extra < 0 || at + std::size_t(extra) >= text.size())
            return false;
        for (int i = 1; i <= extra; ++i)
            if ((static_cast<unsigned char>(text[at + std::size_t(i)]) & 0xC0) != 0x80)
                return false;
        at += std::size_t(extra) + 1;
    }
    return true;
}

} // namespace Qor
