// Records of the lobby family through the program's real codec object, both
// ways and in order, interleaved with raw text lines, in one process and over
// TCP.
#include "core.h"
#include "lobbyServerCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "testWait.h"

namespace realcodec_test_unit {

namespace {

using namespace vorsk;
using namespace lobbyServerNS;

// Stands for one end of the link as both message and connection listener. Each event becomes one
// line in seen, in arrival order, so comparing two such lists checks content and order together,
// and a failed or dropped connection shows up as an extra line.
struct Side final : MessageListener3, ConnectionListener3 {
    std::vector<std::string> seen;
    std::vector<Connection3*> up;
    bool echo = false;
    void onMessageReceived(std::string* text, Connection3* c, unsigned long rid) override
    {
        seen.push_back("text " + *text);
        if (echo)
            c->sendMessage(text, rid);
    }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
    {
        // The id decides which type rec is read as. An id with no arm of its own ends in
        // qvUnhandled and is written as a line too, so an unexpected record breaks the comparison
        // instead of passing unseen.
        seen.push_back(qvDispatch(
            id, rec,
            qvOverload{
                [](tag_lobbyPing& p) {
                    return "ping " + std::to_string(p.pingNumber) + " " + std::to_string(p.sendTime);
                },
                [](tag_lobbyChat& p) { return "chat " + std::to_string(p.number) + " " + p.userName + ": " + p.text; },
                [](tag_lobbyKeepAlive&) { return std::string("keepalive"); },
                [](qvUnhandled m) { return "id " + std::to_string(m.id); }}));
        // Sends back the very record just received, with its rid, so what the client gets is built
        // from the fields the server read.
        if (echo)
            c->sendMessage(id, rec, rid);
        return 1;
    }
    void onConnectionSucceeded(Connection3* c, unsigned long, std::string const*) override { up.push_back(c); }
    void onConnectionFailed(int reason) override { seen.push_back("failed " + std::to_string(reason)); }
    void onConnectionDropped(int reason, Connection3*, unsigned long) override
    {
        seen.push_back("down " + std::to_string(reason));
    }
};

bool pumpUntil(std::vector<Core*> cores, const std::function<bool()>& pred)
{
    // Both ends live in this one thread and move only when pumped, so cores must hold each core
    // that takes part.
    return testwait::until(pred, [&] {
        for (auto* c : cores)
            c->pump(1);
    });
}

class RealCodec : public ::testing::TestWithParam<bool> {};

TEST_P(RealCodec, LobbyRecordsAndTextBothWays)
{
    const bool tcp = GetParam();
    std::unique_ptr<Core> server = std::make_unique<Core>(tcp ? Mode::online : Mode::offline);
    std::unique_ptr<Core> clientOwned;
    // In process one offline core plays both ends: clientOwned stays empty and cores keeps a
    // single entry. Over TCP a second core takes the client's part.
    Core* client = server.get();
    std::vector<Core*> cores = {server.get()};
    if (tcp) {
        server->setListenPort(0);
        clientOwned = std::make_unique<Core>(Mode::online);
        client = clientOwned.get();
        cores.push_back(client);
    }
    MessageFactory* serverCodec = new MessageFactory; // one per connection owner, plain new
    MessageFactory* clientCodec = new MessageFactory;
    Side srv, cli;
    srv.echo = true;
    Connection3* l = server->newConnection();
    l->setName("#Lobby");
    l->setKey("Qvantorp");
    ASSERT_EQ(l->listen("lobbyServer", &srv, 0, serverCodec, &srv), 1);
    // Port 0 lets the system choose, so the real port can be read only after listen, and the
    // client needs it before it connects.
    if (tcp)
        client->setNameServer("127.0.0.1", server->boundPort());
    Connection3* c = client->newConnection();
    c->setName("alice");
    c->setKey("her password");
    c->connect("lobbyServer", &cli, clientCodec, &cli, 0, 0);
    ASSERT_TRUE(pumpUntil(cores, [&] { return cli.up.size() == 1 && srv.up.size() == 1; }));

    std::vector<std::string> expect;
    // Twelve rounds send each of the four kinds three times, with a text line after every three
    // records, so a text overtaking a record or the reverse would show.
    for (uint32_t i = 0; i < 12; ++i) {
        switch (i % 4) {
        case 0: {
            tag_lobbyPing p{};
            p.pingNumber = i;
            // Values above the signed 32-bit range, so a sign slip on the way would change the
            // printed number: i = 4 gives "ping 4 4275878548".
            p.sendTime = 0xFEDCBA98u - i;
            EXPECT_EQ(c->sendMessage(qvIdOf<tag_lobbyPing>.wire, &p), 1);
            expect.push_back("ping " + std::to_string(i) + " " + std::to_string(0xFEDCBA98u - i));
            break;
        }
        case 1: {
            std::string name = "alice", text = "hello " + std::to_string(i);
            tag_lobbyChat m{};
            m.number = i;
            // The record only points into name and text, which end with this case. The test relies
            // on sendMessage being done with the characters when it returns.
            m.userName = name.data();
            m.text = text.data();
            EXPECT_EQ(c->sendMessage(qvIdOf<tag_lobbyChat>.wire, &m), 1);
            expect.push_back("chat " + std::to_string(i) + " alice: " + text);
            break;
        }
        case 2: {
            tag_lobbyKeepAlive k{};
            EXPECT_EQ(c->sendMessage(qvIdOf<tag_lobbyKeepAlive>.wire, &k), 1);
            expect.push_back("keepalive");
            break;
        }
        default: {
            std::string line = "~!$system line " + std::to_string(i);
            EXPECT_EQ(c->sendMessage(&line, 0), 1);
            expect.push_back("text " + line);
        }
        }
    }
    tag_lobbyPing p{};
    // Refused at the sender with 0. Nothing is added to expect, so a record that slipped through
    // would make the lists differ.
    EXPECT_EQ(c->sendMessage(8000, &p), 0); // not an id of this program's codec
    // A line reaches the client only after the server has noted and echoed it, so waiting for the
    // client's list covers the server's as well.
    ASSERT_TRUE(pumpUntil(cores, [&] { return cli.seen.size() == expect.size(); }));
    EXPECT_EQ(srv.seen, expect);
    EXPECT_EQ(cli.seen, expect);
    // The connections go before the codecs they were given; the test owns both codecs and deletes
    // them itself.
    c->release();
    l->release();
    delete serverCodec;
    delete clientCodec;
}

INSTANTIATE_TEST_SUITE_P(Transports, RealCodec, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Tcp" : "InProcess"; });

} // namespace

} // namespace realcodec_test_unit
