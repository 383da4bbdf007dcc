// Small helpers shared by the files that handle the lobby's messages.
#pragma once

#include <cstdint>
#include <string>

#include "srvEnv.h"

namespace lobbyServerNS {

inline uint32_t now()
{
    return srvEnv().curTime();
}

// A deadline `ms` from now; 0 means "none" to the user list, so never 0.
inline uint32_t deadlineIn(uint32_t ms)
{
    uint32_t t = now() + ms;
    return t ? t : 1;
}

inline const char* str(const char* s)
{
    return s ? s : "";
}

inline char* cstr(const std::string& s)
{
    return const_cast<char*>(s.c_str());
}

} // namespace lobbyServerNS
