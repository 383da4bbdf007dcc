// The lines a chat entry sent, for recall with the arrow keys: at most 30,
// oldest first, each once (compared ignoring case). After a line is sent
// the first recall brings back that line itself, then older ones, wrapping
// from the oldest to the newest.
#pragma once

#include <cstddef>
#include <list>
#include <string>

namespace lobbyClientNS {

class chatHistory {
public:
    static constexpr std::size_t kLines = 30;

    // The entry equal to the text ignoring case, or null.
    std::string const* find(char const* text) const;
    std::size_t count() const { return lines.size(); }
    void add(char const* text);
    // The next line forward (newer) or backward (older), or null when empty.
    char const* next(bool forward);
    void clear();

private:
    using line = std::list<std::string>::iterator;
    line findLine(char const* text);

    std::list<std::string> lines;
    line cursor = lines.end();
    bool fresh = true;
};

} // namespace lobbyClientNS
