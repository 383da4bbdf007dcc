// Small text helpers of the server framework: ASCII case folding and
// case-insensitive comparison, independent of the C locale.
#pragma once

#include <string>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

inline char srvLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline bool srvIsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool srvIsDigit(char c) { return c >= '0' && c <= '9'; }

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

} // namespace QV_SERVER_NS
