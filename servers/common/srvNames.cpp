#include "srvNames.h"

#include "srvText.h"

namespace QV_SERVER_NS {

namespace {

// Lower case without spaces: how two names are told apart by people.
std::string folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != ' ')
            out.push_back(srvLower(c));
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// ISO 8859-1 bytes no reader can see or tell from a space: C0 and C1
// controls, DEL, the no-break space and the soft hyphen.
bool unseen(unsigned char c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD;
}

bool reservedName(std::string_view name)
{
    static const char* const kReserved[] = {"system", "qxoffice", "qxadmin", "hallmoot3"};
    const std::string f = folded(name);
    for (const char* r : kReserved)
        if (f == r)
            return true;
    // Clients draw "QX " names as staff; "Guest~" names are the servers' own.
    std::string lower;
    for (char c : name.substr(0, 6))
        lower.push_back(srvLower(c));
    return startsWith(lower, "qx ") || startsWith(f, "guest~");
}

} // namespace

bool srvIsGuestName(std::string_view name)
{
    const std::string f = folded(name);
    if (!startsWith(f, "guest"))
        return false;
    size_t at = 5;
    if (at < f.size() && f[at] == '~')
        ++at;
    if (at == f.size())
        return false;
    for (; at < f.size(); ++at)
        if (!srvIsDigit(f[at]))
            return false;
    return true;
}

srvNameFault srvChosenNameFault(std::string_view name, size_t maxBytes)
{
    if (name.empty())
        return srvNameFault::empty;
    if (name.size() > maxBytes)
        return srvNameFault::tooLong;
    for (char c : name)
        if (unseen((unsigned char)c))
            return srvNameFault::control;
    if (name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos)
        return srvNameFault::spacing;
    if (reservedName(name))
        return srvNameFault::reserved;
    if (srvIsGuestName(name))
        return srvNameFault::guestLike;
    return srvNameFault::none;
}

std::string srvCleanChatLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char b = (unsigned char)c;
        if (b == '\t')
            out.push_back(' ');
        else if (b >= 0x20 && b != 0x7F)
            out.push_back(c);
    }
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
        if (v > most)
            return false;
    }
    if (v < least)
        return false;
    value = v;
    return true;
}

} // namespace QV_SERVER_NS
