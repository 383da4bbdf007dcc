/*
 * Normalises names and chat lines before they are kept or relayed, and parses byte limits from
 * settings text.
 */
#include "srvNames.h"

#include "srvText.h"

namespace qvsrv {

std::string srvTrimmedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(c);
    }
    // Runs are already collapsed, so at most one space can be left at the end.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string srvCleanChatLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char b = (unsigned char)c;
        // The C1 controls 0x80-0x9F are no letters of ISO 8859-1: a terminal
        // or a client that reads another character set may obey them.
        if (b == '\t')
            out.push_back(' ');
        else if (b >= 0x20 && !(b >= 0x7F && b <= 0x9F))
            out.push_back(c);
    }
    // Trimming comes after the dropping, so spaces that stood before a dropped control character
    // go as well. Leading spaces stay.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool srvReadByteBound(const std::string& text, size_t least, size_t most, size_t& value)
{
    if (text.empty())
        return true;
    size_t v = 0;
    for (char c : text) {
        if (!srvIsDigit(c))
            return false;
        v = v * 10 + size_t(c - '0');
        // Checking after each digit stops a long number before it can overflow, given a modest
        // upper bound. The caller's value is written only once both bounds hold.
        if (v > most)
            return false;
    }
    if (v < least)
        return false;
    value = v;
    return true;
}

} // namespace qvsrv
