// The lobby side of the harness, over the lobby server's message table.
#include "lobbyPeer.h"

#include <Connection3.h>

#include <cstring>

// The lobby's table without its codec object (qv_lobby_server_table): the
// session's codec object is the program's one.
#include "lobbyServerCodec.h"

using namespace lobbyServerNS;

namespace {

// Plays one lobby client over a Connection3. The listener turns the connection's callbacks into
// plain fields, and the login function keeps calling its step function until those fields let it
// go on. Records pass through a codec that wraps the message table's functions. The order matters:
// connect, log in, wait for the game list, ask for the game by the index that list gave, then wait
// for the hand-over.
class lobbyCodec final : public MessageCodec {
public:
    std::string* encodeMessage(void* record, unsigned long id) override
    {
        // An exception stops here and becomes a null result, so it does not unwind through the
        // connection that called.
        try {
            return qvEncodeMessage(record, id);
        } catch (...) {
            return nullptr;
        }
    }
    void* decodeMessage(std::string* data, unsigned long* id) override
    {
        try {
            return qvDecodeMessage(data, id);
        } catch (...) {
            return nullptr;
        }
    }
    // Freed as a char array, so the record must come from new char[], and no record destructor
    // runs.
    void releaseMessage(void* record) override { delete[] static_cast<char*>(record); }
};

char const* nameOf(unsigned long id)
{
    size_t n = 0;
    qvCodecEntry const* table = qvCodecTable(&n);
    for (size_t i = 0; i < n; ++i)
        if (table[i].id == id)
            return std::strncmp(table[i].name, "tag_", 4) == 0 ? table[i].name + 4 : table[i].name;
    return "?";
}

class lobbyPlayer final : public MessageListener3, public ConnectionListener3 {
public:
    explicit lobbyPlayer(std::function<void(std::string const&)> const& p) : print(p) {}
    virtual ~lobbyPlayer() = default;
    void onMessageReceived(std::string* text, Connection3*, unsigned long) override { print("lobby < text " + *text); }
    int onMessageReceived(unsigned long id, void* rec, Connection3*, unsigned long) override
    {
        // Pings return before the print, so they leave no line in the log.
        if (id == qvIdOf<tag_lobbyPing>.wire)
            return 1;
        print("lobby < " + std::to_string(id) + " " + nameOf(id));
        qvDispatch(id, rec,
                   qvOverload{[&](tag_lobbyGameList2& r) {
                                  // A null service name is skipped before it can reach
                                  // std::string. If several entries match, the last one wins; if
                                  // none does, gameIndex stays as it was.
                                  for (unsigned i = 0; i < r.gameCount; ++i)
                                      if (r.games[i].serviceName && std::string(r.games[i].serviceName) == "Spindrel")
                                          gameIndex = int(r.games[i].gameIndex);
                              },
                              [&](tag_lobbyGoToGameIx2& r) {
                                  // Null strings become empty ones, and handed is set even then.
                                  handOver.serviceName = r.serviceName ? r.serviceName : "";
                                  handOver.reservationId = r.reservationId ? r.reservationId : "";
                                  handed = true;
                              },
                              [](qvUnhandled) {}});
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int) override { gone = true; }
    void onConnectionDropped(int, Connection3*, unsigned long) override { gone = true; }

    std::function<void(std::string const&)> print;
    lobbyCodec codec;
    bool up = false, gone = false, handed = false;
    // Index 0 is a valid game, so -1 stands for "not listed yet".
    int gameIndex = -1;
    lobbyHandOver handOver;
};

template <typename Record>
void send(Connection3* conn, Record& r, std::function<void(std::string const&)> const& print)
{
    print("lobby > " + std::to_string(qvIdOf<Record>.wire) + " " + nameOf(qvIdOf<Record>.wire));
    conn->sendMessage(qvIdOf<Record>.wire, &r);
}

} // namespace

bool lobbyLogin(Connection3* conn, std::string const& user, std::function<bool()> const& step,
                std::function<void(std::string const&)> const& print, lobbyHandOver& out)
{
    static lobbyPlayer* player = nullptr; // the connection may call it until it is released
    // The previous call's player dies here, so its connection must no longer call it by now.
    delete player;
    player = new lobbyPlayer(print);
    conn->setName("player");
    conn->setKey("pw");
    conn->connect("Hallmoot3", player, &player->codec, player, 0, 0);
    // The flags are tested before step, so step is not called again once the answer or a failure
    // is in.
    while (!player->up && !player->gone && step()) {
    }
    if (!player->up)
        return false;
    // A writable copy, since the record takes a non-const pointer and user is const.
    std::string name = user;
    tag_lobbyUser2 login{0, name.data(), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 3};
    send(conn, login, print);
    while (player->gameIndex < 0 && !player->gone && step()) {
    }
    if (player->gameIndex < 0)
        return false;
    // The lobby sends no one to a game without options.
    char options[] = "slots";
    tag_lobbyRequestGame2 ask{uint32_t(player->gameIndex), options, 0};
    send(conn, ask, print);
    while (!player->handed && !player->gone && step()) {
    }
    // Copied even when the wait failed; out then holds empty strings.
    out = player->handOver;
    return player->handed;
}
