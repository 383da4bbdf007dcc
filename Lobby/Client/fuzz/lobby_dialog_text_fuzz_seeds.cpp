// Seeds for lobby_dialog_text_fuzz: a player list with a header, players
// and a long line, a rejoin question with plain and with format-like
// strings, join requests and found-player notices with and without names.
#include "qvSeedWriter.h"

#include <string>

namespace {

std::string input(char dialog, char button, std::string const& a, std::string const& b = {}, std::string const& c = {})
{
    return std::string{dialog, button} + a + std::string(1, '\0') + b + std::string(1, '\0') + c;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    seeds.put("players", input(0, 1, "Game: Slots\n    ann\n     bob\n    \n", std::string(200, 'x')));
    seeds.put("players_join", input(0, 7, "    ann\n\x01\xff    bob\r\n"));
    seeds.put("rejoin", input(1, 8, "slots-7", "Main Lobby", "Lucky Sevens"));
    seeds.put("rejoin_formats", input(1, 0x16, "%s%n", "%d%d%s", std::string(600, '%')));
    seeds.put("join_request", input(2, 9, "ann", "friends", std::string(400, 'n')));
    seeds.put("found", input(3, 3, "bob is playing Slots.", "bob"));
    seeds.put("found_nameless", input(3, 7, "nobody"));
    return seeds.finish();
}
