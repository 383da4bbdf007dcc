// Small text helpers of the server framework: ASCII case folding and
// case-insensitive comparison, independent of the C locale, and the escape
// that keeps outside text on one line of a file or log.
#pragma once

#include <string>

#include "srvNamespace.h"

namespace qvsrv {

inline char srvLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline bool srvIsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool srvIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline int srvStricmp(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = (unsigned char)srvLower(*a);
        unsigned char y = (unsigned char)srvLower(*b);
        if (x != y || x == 0)
            return int(x) - int(y);
    }
}

inline int srvStricmp(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = (unsigned char)srvLower(a[i]);
        unsigned char y = (unsigned char)srvLower(b[i]);
        if (x != y)
            return int(x) - int(y);
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline bool srvIequal(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (srvLower(a[i]) != srvLower(b[i]))
            return false;
    return true;
}

// Makes an outside text safe for one line of a text file or the log: CR, LF
// and the other control characters become visible escapes (\r, \n, \xNN),
// so a text can never end a line or start a new record.
std::string srvOneLine(const char* text);
inline std::string srvOneLine(const std::string& text)
{
    return srvOneLine(text.c_str());
}

} // namespace qvsrv
