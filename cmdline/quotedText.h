// Words and quoted texts in the tools' line-based sources (dialog sources,
// style sheets, play files, machine data files). One line is split into
// words at blanks (space, tab, a stray CR of a CRLF file); a '#' where a word
// would begin ends the line. Where a format quotes, "..." keeps blanks with
// the escapes \" \\ and \xNN (a byte, for ISO 8859-1 texts); the formats
// differ only where wordRules says.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace toolcli {

struct wordRules {
    // "..." is a text that keeps blanks; off, a quote is an ordinary byte.
    bool quotes = true;
    // \n \r \t in texts: dialog texts break lines and tabulate.
    bool controlEscapes = false;
    // A text is a word of its own, marked with a leading '"', so that a
    // command word in quotes is no command (play files). Otherwise a text
    // joins the bytes around it into one word (key="a b").
    bool markTexts = false;
};

// Reads the text from just after its opening quote; on success `i` is past
// the closing quote. False with `error` set when the text is malformed.
inline bool readQuoted(std::string const& text, std::size_t& i, std::string& out, std::string& error,
                       bool controlEscapes = false)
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
            } else if (controlEscapes && (c == 'n' || c == 'r' || c == 't')) {
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : '\t';
            }
        }
        out += c;
    }
}

// Calls each(line, number) for every line of the text, numbered from 1;
// lines end with LF, CRLF or CR alone.
template <class Each>
void forEachLine(std::string_view text, Each&& each)
{
    std::size_t at = 0;
    for (int n = 1; at < text.size(); ++n) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        each(std::string(text.substr(at, end - at)), n);
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

inline bool isWordBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's words; false with `error` set at a malformed text.
inline bool splitWords(std::string const& line, wordRules const& rules, std::vector<std::string>& out,
                       std::string& error)
{
    out.clear();
    std::size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && isWordBlank(line[i]))
            ++i;
        if (i >= n || line[i] == '#')
            break;
        std::string w;
        if (rules.markTexts && line[i] == '"') {
            ++i;
            if (!readQuoted(line, i, w, error, rules.controlEscapes))
                return false;
            out.push_back("\"" + w);
            continue;
        }
        while (i < n && !isWordBlank(line[i])) {
            if (line[i] != '"' || !rules.quotes || rules.markTexts) {
                w += line[i++];
                continue;
            }
            ++i;
            if (!readQuoted(line, i, w, error, rules.controlEscapes))
                return false;
        }
        out.push_back(w);
    }
    return true;
}

} // namespace toolcli
