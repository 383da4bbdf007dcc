#include "playerNames.h"

namespace lobbyNames {

namespace {

// ASCII case and classes, independent of the C locale.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lower case without spaces: how two names are told apart by people.
std::string folded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != ' ')
            out.push_back(lower(c));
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

// How a name looks to a reader: letters in one case without their accents,
// the letters and digits people mistake for each other as one (I, l, 1 and
// | as l; O and 0 as o), and no spaces or punctuation. Two names with the
// same look are one name to the people who read them.
std::string lookOf(std::string_view name)
{
    // ISO 8859-1 0xC0-0xFF without accents; 0 for signs that are no letter.
    static const char kLatin1[] =
        "aaaaaaaceeeeiiii"
        "dnooooo\0ouuuuyps"
        "aaaaaaaceeeeiiii"
        "dnooooo\0ouuuuypy";
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        unsigned char c = (unsigned char)ch;
        char k = 0;
        if (c >= 0xC0)
            k = kLatin1[c - 0xC0];
        else if (isDigit(ch) || isAlpha(ch))
            k = lower(ch);
        else if (ch == '|')
            k = 'l';
        if (k == 'i' || k == '1')
            k = 'l';
        else if (k == '0')
            k = 'o';
        if (k)
            out.push_back(k);
    }
    return out;
}

bool reservedName(std::string_view name)
{
    static const char* const kReserved[] = {"system", "qxoffice", "qxadmin", "hallmoot3"};
    const std::string look = lookOf(name);
    for (const char* r : kReserved)
        if (look == lookOf(r))
            return true;
    // Clients draw "QX " names as staff, and a "QX" name with any other
    // mark after it is read as one; "#" names are the servers'; "Guest~"
    // names are the servers' own.
    std::string low;
    for (char c : name.substr(0, 6))
        low.push_back(lower(c));
    const bool staffLike =
        low.size() > 2 && startsWith(lookOf(low.substr(0, 2)), "qx") && lookOf(low.substr(2, 1)).empty();
    return staffLike || name.front() == '#' || startsWith(folded(name), "guest~");
}

} // namespace

std::string nameLook(std::string_view name)
{
    return lookOf(name);
}

bool isGuestName(std::string_view name)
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
        if (!isDigit(f[at]))
            return false;
    return true;
}

nameFault chosenNameFault(std::string_view name, std::size_t maxBytes)
{
    if (name.empty())
        return nameFault::empty;
    if (name.size() > maxBytes)
        return nameFault::tooLong;
    for (char c : name)
        if (unseen((unsigned char)c))
            return nameFault::control;
    if (name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string_view::npos)
        return nameFault::spacing;
    if (reservedName(name))
        return nameFault::reserved;
    if (isGuestName(name))
        return nameFault::guestLike;
    return nameFault::none;
}

} // namespace lobbyNames
