// Port numbers as people write them (command lines, profiles): the one reading
// shared by the library and the server host, so both refuse the same text.
#ifndef VORSK_PORT_H
#define VORSK_PORT_H

#include <string>

namespace vorsk {

// A port number: decimal digits only, 0..65535. False for anything else.
inline bool parsePort(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > 65535)
        return false;
    port = v;
    return true;
}

} // namespace vorsk

#endif
