// How every command-line program of the tree answers its command line:
// "--help" (or "-h") prints the usage on stdout and succeeds; an option the
// program does not take prints the usage on stderr and fails with status 2.
#pragma once

#include <cstdio>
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

} // namespace toolcli
