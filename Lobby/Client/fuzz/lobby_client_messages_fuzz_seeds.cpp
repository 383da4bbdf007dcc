// Seeds for lobby_client_messages_fuzz: short exchanges in its byte code
// built from the codec's golden frames: a login, pings, a chat level, keep
// alives, challenges (well formed and not), raw lines, answers and drops.
#include "qvSeedWriter.h"

#include <cstdint>
#include <string>

#include "lobbyClientFuzzSteps.h"

namespace {

using namespace clientfuzz;

std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s += char(v);
    return s;
}

std::string u32(uint32_t v)
{
    return bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}
std::string u16(uint16_t v)
{
    return bytes({v >> 8, v & 0xFF});
}
std::string str(std::string const& s)
{
    return u16(uint16_t(s.size())) + s + std::string(1, '\0');
}
std::string head(uint32_t id)
{
    return "wKzR" + u32(id);
}

std::string flag(bool b)
{
    return std::string(1, char(b ? 1 : 0));
}

// One game-list entry: id, server, module, versions, package, title, button
// archive and picture, name, group flag.
std::string game(uint32_t id, std::string const& title, std::string const& name, bool group)
{
    return u32(id) + str("Spindrel") + str("slots_client") + u32(0) + u32(0x03020000) + str("slots") + str(title) +
           str(group ? "Lobby/GameButtonsN.SUI" : "") + u32(27) + str(name) + flag(group);
}

std::string op(Step s, std::string const& payload = std::string())
{
    return std::string(1, char(s)) + u16(uint16_t(payload.size())) + payload;
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string ping = op(frame, head(1000) + u32(7) + u32(1234));
    std::string level = op(frame, head(1033) + u32(2));
    std::string keep = op(frame, head(1059));
    // A challenge of one whole block holding three bytes (not enciphered
    // with the session's password: the answer carries what comes out).
    std::string challenge = head(1021) + str("code?") + u16(12) + bytes({3, 0, 0, 0}) + std::string(8, 'c');
    seeds.put("login_pings", op(login) + ping + level + keep + op(clock, bytes({50})) + ping);
    seeds.put("challenge_asked", op(login) + op(frame, challenge + bytes({1})) + op(answer, "1234") + op(answer, "x"));
    seeds.put("challenge_at_once", op(login) + op(frame, challenge + bytes({0})));
    seeds.put("challenge_short", op(frame, head(1021) + str("") + u16(3) + bytes({1, 2, 3, 0})));
    seeds.put("challenge_long_length",
              op(frame, head(1021) + str("") + u16(12) + bytes({0xFF, 0, 0, 0}) + std::string(8, 'c') + bytes({0})));
    seeds.put("raw_lines",
              op(line, "~!mhello") + op(line, "~!$") + op(line, "~!@gone") + op(line, "Authentication Failure: no"));
    seeds.put("drop_restart", op(login) + op(drop) + op(clock, bytes({10})));
    seeds.put("bodies",
              op(body, bytes({0, 12}) + u32(1)) + op(body, bytes({0, 3}) + u32(1) + u32(2) + u16(0) + u16(2)));
    seeds.put("cut_frame", op(frame, head(1042)) + op(frame, bytes({0x77, 0x4B, 0x7A})));
    // Lobby records of groups, tables, the game list and the hand-over.
    std::string members = head(1010) + str("testers") + u16(2) + u32(0) + str("ann") + flag(false) + u32(1) + u32(0) +
                          str("bob") + flag(false) + u32(1);
    seeds.put("group_list", op(login) + op(frame, members));
    std::string tables = head(1056) + u32(2) + str("") + str("~") + flag(false) + u32(0) + u32(3) + str("ann") +
                         u16(0) + u16(0) + str("bob") + u16(2) + u16(0) + str("ann") + u16(4) + u16(0) + str("") +
                         str("slots") + flag(false) + u32(0) + u32(1) + str("cy") + u16(0) + u16(0);
    seeds.put("table_update", op(login) + op(frame, tables));
    std::string list = head(1057) + u16(4) + game(1, "Casino", "grp", true) +
                       game(2, "Tavrel Slots", "default", false) + game(3, "Tables", "", true) +
                       game(4, "Test Game", "test", false);
    std::string handOver =
        head(1042) + str("Spindrel") + str("slots_client") + u32(100001) + str("0123456789abcdef0123456789abcdef");
    seeds.put("game_list_hand_over", op(login) + op(frame, list) + op(frame, handOver) + op(frame, list) +
                                         op(frame, head(1031) + str("Spindrel") + str("x") + u32(3)));
    seeds.put("game_list_one", op(login) + op(frame, head(1057) + u16(1) + game(9, "Only", "one", false)));
    return seeds.finish();
}
