// Tests of the built module bin/Hallmoot3.so as others load it: a lobby
// client of the test program connects through the networking library, which
// loads the module (offline) or reaches it in the server host (TCP).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <Connection3.h>

#include "lobbyServerCodec.h"
#include "testApp.h"

namespace lobbymod {

using namespace lobbyServerNS;
using testkit::writeFile;

inline char* cs(const std::string& s)
{
    return const_cast<char*>(s.c_str());
}
// Literals stay where they are (no temporary string to outlive).
inline char* cs(const char* s)
{
    return const_cast<char*>(s);
}

inline uint32_t packVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// One add-on file with one game.
inline const char* kAddon = "1\n500\nSlotsService\nslots_client\nModule Slots\n1\n2\n\n\n0\n\n0\n";

// A lobby client; every record or raw line received becomes one line.
class Client final : public MessageListener3, public ConnectionListener3 {
public:
    explicit Client(Connection3* c) : conn(c) {}
    void start(const char* service = "Hallmoot3")
    {
        conn->setName("player");
        conn->setKey("pw");
        conn->connect(service, this, &codec, this, 0, 0);
    }
    void onMessageReceived(std::string* text, Connection3*, unsigned long) override { got.push_back("text " + *text); }
    int onMessageReceived(unsigned long id, void* rec, Connection3*, unsigned long) override
    {
        // The heartbeat's pings come on the lobby's own clock; a slow run
        // sees them between any two records, so they are only counted.
        if (id == qvIdOf<tag_lobbyPing>.wire) {
            ++pings;
            return 1;
        }
        // Who is here comes to everyone in the lobby: kept apart.
        if (id == qvIdOf<tag_lobbyUser>.wire || id == qvIdOf<tag_lobbyUserLeft>.wire) {
            ++presence;
            return 1;
        }
        std::string s = std::to_string(id);
        qvDispatch(id, rec,
                   qvOverload{[&](tag_lobbyReady& r) { s += " " + std::to_string(r.ready); },
                              [&](tag_lobbyChatLevel& r) { s += " " + std::to_string(r.chatLevel); },
                              [&](tag_lobbyGameList2& r) {
                                  s += " " + std::to_string(r.gameCount);
                                  for (unsigned i = 0; i < r.gameCount; ++i)
                                      s += std::string(i ? "," : ":") + r.games[i].title + "/" + r.games[i].serviceName;
                              },
                              [](qvUnhandled) {}});
        got.push_back(s);
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { up = true; }
    void onConnectionFailed(int r) override { got.push_back("failed " + std::to_string(r)); }
    void onConnectionDropped(int, Connection3*, unsigned long) override { dropped = true; }

    void login(const std::string& name)
    {
        tag_lobbyUser2 u{0, cs(name), false, packVersion(3, 2, 1, 9), 3};
        conn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &u);
    }

    MessageFactory codec;
    Connection3* conn;
    std::vector<std::string> got;
    bool up = false;
    int pings = 0;
    int presence = 0;
    bool dropped = false;
};

inline const std::vector<std::string> kLoginLines = {"1019 1", "1033 1", "1057 1:Module Slots/SlotsService"};

} // namespace lobbymod
