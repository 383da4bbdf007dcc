// Many clients on loopback: every record is echoed exactly once and in order,
// the server's buffers stay bounded, and the run ends by itself.
#include "harness.h"

#include <unordered_map>

namespace load_test_unit {

namespace {

using namespace vorsk;

struct EchoServer final : MessageListener3, ConnectionListener3 {
    size_t clients = 0, drops = 0, records = 0;
    void onMessageReceived(std::string* text, Connection3* c, unsigned long rid) override { c->sendMessage(text, rid); }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long rid) override
    {
        ++records;
        c->sendMessage(id, rec, rid);
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { ++clients; }
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override { ++drops; }
};

struct Clients final : MessageListener3, ConnectionListener3 {
    std::unordered_map<Connection3*, uint32_t> next; // next expected echo
    size_t up = 0, failed = 0, dropped = 0, faults = 0, done = 0;
    uint32_t perClient = 0;
    void onMessageReceived(std::string*, Connection3*, unsigned long) override { ++faults; }
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long) override
    {
        auto* r = static_cast<TestRec*>(rec);
        uint32_t& n = next[c];
        if (r->seq != n || id != 100 + r->seq % 5 || std::string(r->text, r->length) != "load" + std::to_string(r->seq))
            ++faults;
        if (++n == perClient)
            ++done;
        return 1;
    }
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override { ++up; }
    void onConnectionFailed(int) override { ++failed; }
    void onConnectionDropped(int, Connection3*, unsigned long) override { ++dropped; }
};

TEST(Load, FiveHundredClientsTwoHundredRecordsEach)
{
    constexpr int kClients = 500;
    constexpr uint32_t kRecords = 200;
    Core server(Mode::online), client(Mode::online);
    server.setListenPort(0);
    // All from one address, and none logs in: past the per-address cap
    // unless this crowd is allowed for.
    server.settings.maxPendingPerAddress = kClients;
    MessageFactory serverCodec, clientCodec;
    EchoServer echo;
    Connection3* l = server.newConnection();
    ASSERT_EQ(l->listen("echo", &echo, 0, &serverCodec, &echo), 1);
    client.setNameServer("127.0.0.1", server.boundPort());

    Clients cl;
    cl.perClient = kRecords;
    std::vector<Connection3*> conns;
    for (int i = 0; i < kClients; ++i) {
        Connection3* c = client.newConnection();
        c->setName(("user" + std::to_string(i)).c_str());
        c->connect("echo", &cl, &clientCodec, &cl, 0, 0);
        conns.push_back(c);
    }
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return cl.up + cl.failed == kClients; }));
    ASSERT_EQ(cl.up, size_t(kClients));
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return echo.clients == kClients; }));

    // Every client sends in bursts of 20 while the echoes flow back.
    for (uint32_t burst = 0; burst < kRecords / 20; ++burst) {
        for (Connection3* c : conns)
            for (uint32_t k = 0; k < 20; ++k) {
                uint32_t seq = burst * 20 + k;
                OwnedRec r(seq, "load" + std::to_string(seq));
                ASSERT_EQ(c->sendMessage(100 + seq % 5, r.get()), 1);
            }
        server.pump(0);
        client.pump(0);
    }
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return cl.done == kClients; }))
        << "done " << cl.done << " records at server " << echo.records;
    EXPECT_EQ(cl.faults, 0u);
    EXPECT_EQ(echo.records, size_t(kClients) * kRecords);
    for (auto& [c, n] : cl.next)
        EXPECT_EQ(n, kRecords);
    // Buffers stay small: a few kilobytes per client at the peak.
    RecordProperty("peakBufferedBytes", std::to_string(server.stats.peakBufferedBytes));
    EXPECT_LT(server.stats.peakBufferedBytes, size_t(kClients) * (16u << 10));
    EXPECT_EQ(server.stats.droppedBadFrame + server.stats.droppedOverflow + server.stats.droppedStalled, 0u);

    // Everybody leaves; the server ends with its listening connection only.
    for (Connection3* c : conns) {
        c->disconnect(0);
        c->release();
    }
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return echo.drops == kClients; }));
    server.pump(0);
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_EQ(server.socketCount(), 0u);
    EXPECT_EQ(cl.dropped, 0u);
    l->release();
}

TEST(Load, IdleClientsHoldNoBufferAfterABurst)
{
    // A login brings a burst (the lobby's list of who is here) and then the
    // client idles for hours: the buffers that burst grew must not stay with
    // each of thousands of idle clients.
    constexpr int kClients = 100;
    constexpr uint32_t kBurst = 250; // of some 40 bytes: 10 KB each way
    Core server(Mode::online), client(Mode::online);
    server.setListenPort(0);
    server.settings.maxPendingPerAddress = kClients;
    MessageFactory serverCodec, clientCodec;
    EchoServer echo;
    Connection3* l = server.newConnection();
    ASSERT_EQ(l->listen("echo", &echo, 0, &serverCodec, &echo), 1);
    client.setNameServer("127.0.0.1", server.boundPort());
    Clients cl;
    cl.perClient = kBurst;
    std::vector<Connection3*> conns;
    for (int i = 0; i < kClients; ++i) {
        Connection3* c = client.newConnection();
        c->setName(("idle" + std::to_string(i)).c_str());
        c->connect("echo", &cl, &clientCodec, &cl, 0, 0);
        conns.push_back(c);
    }
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return echo.clients == kClients && cl.up == kClients; }));
    const size_t before = server.bufferBytes();
    for (Connection3* c : conns)
        for (uint32_t seq = 0; seq < kBurst; ++seq) {
            OwnedRec r(seq, "load" + std::to_string(seq));
            ASSERT_EQ(c->sendMessage(100 + seq % 5, r.get()), 1);
        }
    // Every echo came back and the server has nothing left to send.
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return cl.done == kClients; }));
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return server.queuedOutput() == 0; }));
    EXPECT_EQ(cl.faults, 0u);
    const size_t after = server.bufferBytes();
    RecordProperty("bufferBytesAfterBurst", std::to_string(after));
    EXPECT_LE(after, before + size_t(kClients) * kIdleBufferKeep * 2)
        << "the burst's buffers stayed: " << after / kClients << " bytes a client";
    for (Connection3* c : conns) {
        c->disconnect(0);
        c->release();
    }
    ASSERT_TRUE(pumpUntil({&server, &client}, [&] { return echo.drops == kClients; }));
    l->release();
}

} // namespace

} // namespace load_test_unit
