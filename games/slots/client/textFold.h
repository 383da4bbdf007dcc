// Text compared with ASCII letters folded to lower case; other bytes,
// Latin-1 letters included, compare as they stand.
#pragma once

#include <string_view>

namespace slotsClientNS {

constexpr char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

constexpr bool startsWithFolded(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (foldAscii(text[i]) != foldAscii(prefix[i]))
            return false;
    return true;
}

} // namespace slotsClientNS
