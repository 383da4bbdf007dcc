/*
 * Copies text byte by byte into a new string, spelling control bytes as escapes; tabs, backslashes
 * and bytes from 0x80 up pass unchanged, and null gives "".
 */
#include "srvText.h"

#include <cstdio>

namespace qvsrv {

std::string srvOneLine(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out += char(c);
    }
    return out;
}

} // namespace qvsrv
