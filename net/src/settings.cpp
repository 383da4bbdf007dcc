/*
 * Turns configuration text into values the transport can use. One part cuts comma lists into keys
 * or IPv4 addresses, the address splitter building on the key splitter and then trimming and
 * normalising each entry. The other scans an ini file for a single value and keeps nothing between
 * calls, so each look-up opens and reads the file afresh. Keys are wiped when the settings holding
 * them go.
 */
#include "settings.h"

#include "auth.h"

#include <arpa/inet.h>

#include <algorithm>
#include <fstream>

namespace vorsk {

Settings::~Settings()
{
    for (auto& k : serverKeys)
        wipe(k);
}

std::vector<std::string> splitKeys(const std::string& list)
{
    // Entries are not trimmed here: "a, b" gives "a" and " b". An empty list gives no keys.
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        std::string k = list.substr(start, comma - start);
        if (!k.empty())
            keys.push_back(std::move(k));
        start = comma + 1;
    }
    return keys;
}

std::vector<std::string> splitAddresses(const std::string& list, std::vector<std::string>& bad)
{
    std::vector<std::string> out;
    for (std::string entry : splitKeys(list)) {
        while (!entry.empty() && entry.front() == ' ')
            entry.erase(0, 1);
        while (!entry.empty() && entry.back() == ' ')
            entry.pop_back();
        in_addr a{};
        char text[INET_ADDRSTRLEN] = "";
        // The longest dotted IPv4 address has 15 characters.
        if (entry.empty() || entry.size() > 15 || inet_pton(AF_INET, entry.c_str(), &a) != 1 ||
            !inet_ntop(AF_INET, &a, text, sizeof text)) {
            // The report is bounded too: at most 8 entries, each cut to 40 characters.
            if (!entry.empty() && bad.size() < 8)
                bad.push_back(entry.substr(0, 40));
            continue;
        }
        // Duplicates, and addresses past the maximum, are dropped without being named in bad.
        if (std::find(out.begin(), out.end(), text) == out.end() && out.size() < kMaxPeerAddresses)
            out.push_back(text);
    }
    return out;
}

std::string readIniValue(const std::string& file, const std::string& wantSection, const std::string& wantKey,
                         const std::string& def)
{
    std::ifstream f(file, std::ios::binary);
    if (!f)
        return def;
    // Lines end with LF, CRLF or a bare CR; the file is read in bounded
    // pieces and overlong lines are skipped.
    std::string line, section;
    bool overlong = false;
    size_t lines = 0;
    auto take = [&]() -> bool { // true when the wanted key was found (left in line)
        std::string l;
        // The swap leaves line empty for the next one, whatever this one turns out to be.
        l.swap(line);
        bool skip = overlong;
        overlong = false;
        // CRLF ends a line twice, the second one empty but counted, so such a file reaches the
        // bound after 5000 lines.
        if (skip || ++lines > 10000)
            return false;
        while (!l.empty() && l.back() == ' ')
            l.pop_back();
        if (l.empty() || l[0] == ';' || l[0] == '#')
            return false;
        if (l[0] == '[') {
            size_t e = l.find(']');
            // Keys before any header belong to the section "".
            section = e == std::string::npos ? "" : l.substr(1, e - 1);
            return false;
        }
        size_t eq = l.find('=');
        if (eq == std::string::npos || section != wantSection)
            return false;
        std::string key = l.substr(0, eq), value = l.substr(eq + 1);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        if (key != wantKey)
            return false;
        line = std::move(value);
        return true;
    };
    char buf[4096];
    // The last piece is usually short: read fails on it, yet gcount still tells how much came.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        std::streamsize n = f.gcount();
        for (std::streamsize i = 0; i < n; ++i) {
            char c = buf[i];
            if (c == '\r' || c == '\n') {
                if (take())
                    return line;
                continue;
            }
            if (line.size() >= 4096)
                overlong = true;
            else
                line.push_back(c);
        }
        if (lines > 10000)
            return def;
    }
    // The last line may lack a line end.
    return take() ? line : def;
}

} // namespace vorsk
