// How every command-line program of the tree answers its command line:
// "--help" (or "-h") prints the usage on stdout and succeeds; an option the
// program does not take prints the usage on stderr and fails with status 2.
#pragma once

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace toolcli {

// The status of a command line the program does not take.
constexpr int kBadUsage = 2;

// True when an argument asks for the usage.
inline bool asksHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return true;
    return false;
}

// True for an argument written as an option ("-x", "--name"); a lone "-"
// is not one.
inline bool isOption(char const* arg)
{
    return arg[0] == '-' && arg[1] != '\0';
}

// Prints the usage text: asked for, on stdout with status 0; else on stderr
// with kBadUsage.
inline int usage(char const* text, bool asked = false)
{
    std::fputs(text, asked ? stdout : stderr);
    std::fflush(asked ? stdout : stderr);
    return asked ? 0 : kBadUsage;
}

// A whole number from low to high, the whole argument and nothing else
// (base 10; base 0 also takes 0x hexadecimal). False for anything else:
// an empty text, trailing bytes, an overflow, a value out of range.
inline bool parseNumber(char const* text, long long low, long long high, long long& out, int base = 10)
{
    if (!text || !*text || std::isspace(static_cast<unsigned char>(*text)))
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, base);
    if (*end || errno == ERANGE || v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace toolcli
