/*
 * Keeps the sent chat lines in a list and walks them with a cursor that wraps at both ends. add()
 * leaves the cursor on the line just sent, whether already kept or newly appended, and sets fresh.
 * The following next() returns that line without moving and clears fresh, and later calls step
 * from there.
 */
#include "chatHistory.h"

#include <strings.h>

namespace lobbyClientNS {

chatHistory::line chatHistory::findLine(char const* text)
{
    for (line l = lines.begin(); l != lines.end(); ++l)
        if (strcasecmp(l->c_str(), text) == 0)
            return l;
    return lines.end();
}

std::string const* chatHistory::find(char const* text) const
{
    if (!text)
        return nullptr;
    for (std::string const& l : lines)
        if (strcasecmp(l.c_str(), text) == 0)
            return &l;
    return nullptr;
}

void chatHistory::add(char const* text)
{
    if (!text || !*text)
        return;
    // A repeated line keeps its old place and its old spelling; only the cursor moves to it.
    if (line known = findLine(text); known != lines.end()) {
        cursor = known;
        fresh = true;
        return;
    }
    if (lines.size() >= kLines) {
        if (cursor == lines.begin())
            ++cursor;
        lines.pop_front();
    }
    lines.emplace_back(text);
    cursor = std::prev(lines.end());
    fresh = true;
}

char const* chatHistory::next(bool forward)
{
    if (lines.empty())
        return nullptr;
    line const cur = cursor != lines.end() ? cursor : lines.begin();
    if (cur == cursor && fresh) {
        fresh = false;
        return cur->c_str();
    }
    // With lines A, B, C and the cursor on A, backward gives C and forward gives B.
    line to = cur;
    if (forward)
        to = std::next(cur) == lines.end() ? lines.begin() : std::next(cur);
    else
        to = cur == lines.begin() ? std::prev(lines.end()) : std::prev(cur);
    cursor = to;
    return to->c_str();
}

void chatHistory::clear()
{
    lines.clear();
    cursor = lines.end();
    fresh = true;
}

} // namespace lobbyClientNS
