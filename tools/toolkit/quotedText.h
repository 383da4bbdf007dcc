// Quoted texts in the tools' line-based sources (style sheets, play files):
// "..." keeps blanks, with \" \\ and \xNN (a byte, for ISO 8859-1 texts).
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>

namespace toolcli {

// Reads the text from just after its opening quote; on success `i` is past
// the closing quote. False with `error` set when the text is malformed.
inline bool readQuoted(std::string const& text, std::size_t& i, std::string& out, std::string& error)
{
    std::size_t n = text.size();
    for (;; ++i) {
        if (i >= n) {
            error = "unterminated text";
            return false;
        }
        char c = text[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c == '\\' && i + 1 < n) {
            c = text[++i];
            if (c == 'x') {
                if (i + 2 >= n || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                    !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                    error = "\\x takes two hex digits";
                    return false;
                }
                c = static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            }
        }
        out += c;
    }
}

} // namespace toolcli
