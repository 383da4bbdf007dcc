// A line the lobby chat showed, as the session keeps it to show again in a
// new window (after a game, after a lost server).
#pragma once

#include <string>

namespace lobbyClientNS {

struct chatLineKept {
    bool named = false;
    std::string name, text;
    bool red = false, green = false;
};

} // namespace lobbyClientNS
