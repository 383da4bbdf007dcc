// Peers that break the framing are dropped; every other connection keeps
// working and loses nothing.
#include "harness.h"
#include "rawPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace frames_test_unit {

namespace {

using namespace vorsk;
using nettest::RawPeer;

size_t countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (auto& l : lines)
        n += l.find(part) != std::string::npos;
    return n;
}

class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.hooks.clock = [this] { return clock; };
        server.settings.serverKeys = splitKeys("Qvantorp"); // the fixture's; none is built in
        server.setListenPort(0);
        server.limits.maxFrame = 1024;
        srv.echo = true;
        listening = server.newConnection();
        listening->setKey("Qvantorp");
        ASSERT_EQ(listening->listen("svc", &srv, 0, &codec, &srv), 1);
        good.setNameServer("127.0.0.1", server.boundPort());
        goodConn = good.newConnection();
        goodConn->setName("steady");
        goodConn->connect("svc", &goodRec, &codec, &goodRec, 0, 0);
        ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return goodRec.count("up") == 1; }));
    }
    // The good client sends n records and waits for their echoes.
    void exchange(int n)
    {
        size_t before = goodRec.count("rec");
        for (int i = 0; i < n; ++i) {
            OwnedRec r(seq++, "steady");
            ASSERT_EQ(goodConn->sendMessage(9, r.get()), 1);
        }
        ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return goodRec.count("rec") == before + size_t(n); }));
    }

    uint32_t clock = 5000;
    Core server{Mode::online};
    Core good{Mode::online};
    MessageFactory codec;
    Recorder srv, goodRec;
    Connection3* listening = nullptr;
    Connection3* goodConn = nullptr;
    uint32_t seq = 0;
};

struct BadCase {
    const char* what;
    std::function<void(RawPeer&)> act;
    bool needsClock; // the peer only goes quiet: the stall time-out drops it
    int reason;
};

std::string head(uint32_t len)
{
    std::string h;
    putBE32(h, len);
    return h;
}

TEST_F(Frames, BrokenPeersAreDroppedOthersKeepWorking)
{
    const BadCase cases[] = {
        {"frame over the cap", [](RawPeer& p) { p.sendRaw(head(5 + 1025) + std::string(10, 'x')); }, false,
         vorskBadFrame},
        {"length below the head", [](RawPeer& p) { p.sendRaw(head(3) + "abc"); }, false, vorskBadFrame},
        {"zero length", [](RawPeer& p) { p.sendRaw(head(0)); }, false, vorskBadFrame},
        {"garbage bytes", [](RawPeer& p) { p.sendRaw("GARBAGE GARBAGE GARBAGE"); }, false, vorskBadFrame},
        {"unknown frame type", [](RawPeer& p) { p.sendFrame(99, 0, "x"); }, false, vorskBadFrame},
        {"handshake frame after the handshake", [](RawPeer& p) { p.sendFrame(fHello, 0, "x"); }, false, vorskBadFrame},
        {"routed frame from an untrusted peer", [](RawPeer& p) { p.sendFrame(fRecord, 7, "x"); }, false, vorskBadFrame},
        {"route opened by an untrusted peer", [](RawPeer& p) { p.sendFrame(fRouteOpen, 7, ""); }, false, vorskBadFrame},
        {"stops mid-frame", [](RawPeer& p) { p.sendRaw(head(5 + 100) + std::string(30, 'x')); }, true, vorskStalled},
        {"closes mid-frame",
         [](RawPeer& p) {
             p.sendRaw(head(5 + 100) + std::string(30, 'x'));
             p.close();
         },
         false, vorskStalled},
    };
    exchange(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer(server, server.boundPort());
        ASSERT_EQ(peer.handshake("mallory", "x", "svc"), 0);
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
        c.act(peer);
        size_t downs = srv.count("down");
        exchange(3);
        if (c.needsClock) {
            EXPECT_EQ(srv.count("down"), downs); // silence alone is not yet a fault
            clock += server.limits.stallMs + 1;
        }
        ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == downs + 1; }));
        EXPECT_EQ(srv.latest("down"), "down " + std::to_string(c.reason) + " 0");
        exchange(3);
        srv.up.pop_back();
    }
    // The good client saw every echo, once and in order.
    std::vector<std::string> expect;
    for (uint32_t i = 0; i < seq; ++i)
        expect.push_back("rec 0 9 " + std::to_string(i) + " steady");
    std::vector<std::string> got;
    for (auto& e : goodRec.events)
        if (e.rfind("rec", 0) == 0)
            got.push_back(e);
    EXPECT_EQ(got, expect);
    EXPECT_EQ(goodRec.count("down"), 0u);
}

TEST_F(Frames, GarbageBeforeTheHandshakeClosesTheSocketSilently)
{
    const std::string junk[] = {
        "GET / HTTP/1.1\r\n\r\n",                                 // length far over the cap
        std::string("\x00\x00\x00\x06\x63\x00\x00\x00\x00z", 10), // unknown type
        std::string("\x00\x00\x00\x05\x01\x00\x00\x00\x00", 9),   // hello without a body
        std::string("\x00\x00\x00\x05\x03\x00\x00\x00\x00", 9),   // proof before hello
    };
    for (const auto& j : junk) {
        SCOPED_TRACE(j.size());
        RawPeer peer(server, server.boundPort());
        peer.sendRaw(j);
        EXPECT_TRUE(peer.closedByPeer());
    }
    exchange(2);
    EXPECT_EQ(srv.up.size(), 1u);
    EXPECT_EQ(srv.count("down"), 0u);
}

// Before the handshake only small frames are accepted, whatever the record
// cap: a peer that proved nothing is closed at the length, not buffered up to
// a record-sized frame.
TEST_F(Frames, LargeFrameBeforeTheHandshakeIsRefusedAtItsLength)
{
    server.limits.maxFrame = 8u << 20;
    const std::string heads[] = {
        head(5 + kMaxHandshakeFrame + 1) + std::string(100, 'h'), // a hello too big to be one
        head(5 + (1u << 20)) + std::string(100, 'h'),             // a record-sized frame
    };
    for (const auto& h : heads) {
        RawPeer peer(server, server.boundPort());
        peer.sendRaw(h);
        EXPECT_TRUE(peer.closedByPeer()); // at once, without the handshake clock
    }
    // A frame up to the record cap still passes once the handshake is done
    // and the server raised the client's cap.
    Recorder big;
    Core client{Mode::online};
    client.limits.maxFrame = 8u << 20;
    client.setNameServer("127.0.0.1", server.boundPort());
    Connection3* c = client.newConnection();
    c->setName("bulky");
    c->connect("svc", &big, &codec, &big, 0, 0);
    size_t before = srv.up.size();
    ASSERT_TRUE(pumpUntil({&server, &client, &good}, [&] { return big.count("up") == 1 && srv.up.size() > before; }));
    srv.up.back()->setFrameLimit(0);
    ASSERT_EQ(c->sendMessage(new std::string(200000, 't'), 0, true), 1);
    ASSERT_TRUE(pumpUntil({&server, &client, &good}, [&] { return big.count("text") == 1; }));
    EXPECT_EQ(srv.count("down"), 0u);
    c->release();
    exchange(1);
}

TEST_F(Frames, SilentHandshakeIsClosedOnTheClock)
{
    RawPeer peer(server, server.boundPort());
    pumpUntil({&server}, [&] { return server.socketCount() == 2; });
    ASSERT_EQ(server.socketCount(), 2u);
    clock += server.limits.handshakeMs + 1;
    EXPECT_TRUE(peer.closedByPeer());
    exchange(1);
}

TEST_F(Frames, TrustedProxyCarriesRoutedUsers)
{
    RawPeer proxy(server, server.boundPort());
    ASSERT_EQ(proxy.handshake("#Proxy", "Qvantorp", "svc"), 0);
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
    Connection3* pc = srv.up.back();
    EXPECT_TRUE(pc->isTrusted());
    proxy.sendFrame(fRouteOpen, 17, "");
    std::string rec = "wKzR";
    testcodec::put32(rec, 3);
    testcodec::put32(rec, 1);
    testcodec::put32(rec, 2);
    rec += "hi";
    proxy.sendFrame(fRecord, 17, rec);
    proxy.sendFrame(fRecord, 18, rec); // a route never opened: ignored
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.count("rec") == 1; }));
    EXPECT_EQ(srv.events[srv.events.size() - 2], "up 17");
    EXPECT_EQ(srv.events.back(), "rec 17 3 1 hi");
    // The echo went back on route 17.
    uint8_t type;
    uint32_t rid = 0;
    std::string payload;
    ASSERT_TRUE(proxy.readFrame(type, payload, &rid));
    EXPECT_EQ(type, fRecord);
    EXPECT_EQ(rid, 17u);
    // The server closes the routed user: the proxy is told, no callback.
    pc->disconnect(17);
    ASSERT_TRUE(proxy.readFrame(type, payload, &rid));
    EXPECT_EQ(type, fRouteClose);
    EXPECT_EQ(rid, 17u);
    EXPECT_EQ(pc->sendMessage(new std::string("x"), 17, true), 0);
    proxy.sendFrame(fRouteOpen, 20, "");
    proxy.sendFrame(fRouteClose, 20, "");
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.events.back(), "down 1 20");
}

TEST_F(Frames, PeerThatDoesNotReadIsDroppedAtTheOutputCap)
{
    server.limits.maxQueuedOutput = 256 << 10;
    server.limits.maxFrame = 64 << 10;
    RawPeer sink(server, server.boundPort());
    ASSERT_EQ(sink.handshake("sink", "", "svc"), 0);
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
    Connection3* c = srv.up.back();
    c->setFrameLimit(0); // logged in: past the small bound of a client before its login
    OwnedRec big(1, std::string(60000, 'b'));
    int sent = 0;
    while (sent < 5000 && c->sendMessage(5, big.get()) == 1)
        ++sent;
    EXPECT_LT(sent, 5000);
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.latest("down"), "down 3 0");
    EXPECT_EQ(server.stats.droppedOverflow, 1u);
    exchange(2);
}

} // namespace

namespace {

// A peer that stops reading is dropped once its output makes no progress for
// the output time-out, even below the size cap.
TEST_F(Frames, PeerThatStopsReadingIsDroppedOnTheClock)
{
    server.limits.maxFrame = 64 << 10;
    RawPeer sink(server, server.boundPort());
    ASSERT_EQ(sink.handshake("sink", "", "svc"), 0);
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
    Connection3* c = srv.up.back();
    c->setFrameLimit(0); // logged in: past the small bound of a client before its login
    OwnedRec big(1, std::string(60000, 'b'));
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(c->sendMessage(5, big.get()), 1); // 9 MB, under the 16 MB cap
    for (int i = 0; i < 20; ++i)
        server.pump(1);
    EXPECT_EQ(srv.count("down"), 0u);
    clock += server.limits.outputStallMs + 1;
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.latest("down"), "down 3 0");
    exchange(2);
}

// Output to a client that proved no server key is bounded small until its
// server accepts a login (and raises its frame limit); peers that never read
// are then held to the per-connection bound.
TEST_F(Frames, UnprovedClientsGetLittleOutputBeforeTheirLogin)
{
    server.limits.maxFrame = 64 << 10;
    server.limits.maxQueuedOutput = 64 << 20;
    OwnedRec big(1, std::string(60000, 'b'));
    const size_t sixteenMB = (16u << 20) / 60000;
    const struct {
        const char* what;
        bool loggedIn;
        bool dropped;
    } cases[] = {{"before its login", false, true}, {"after its login", true, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        size_t ups = srv.up.size();
        RawPeer sink(server, server.boundPort());
        ASSERT_EQ(sink.handshake("sink", "", "svc"), 0);
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
        Connection3* c = srv.up.back();
        if (k.loggedIn)
            c->setFrameLimit(0);
        size_t sent = 0;
        while (sent < sixteenMB && c->sendMessage(5, big.get()) == 1)
            ++sent;
        EXPECT_EQ(sent < sixteenMB, k.dropped) << sent << " records";
        if (k.dropped) {
            ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
            EXPECT_EQ(srv.latest("down"), "down 3 0");
            EXPECT_EQ(server.stats.droppedOverflow, 1u);
        }
    }
    exchange(2);
}

// The output queued for all connections together has a bound of its own:
// past it the peers holding the most are dropped (and logged), the others
// keep working.
TEST_F(Frames, QueuedOutputOfTheWholeHostIsBounded)
{
    std::vector<std::string> logged;
    server.hooks.log = [&](const std::string& l) { logged.push_back(l); };
    server.limits.maxFrame = 64 << 10;
    server.limits.maxQueuedOutput = 64 << 20;
    server.settings.maxHostOutput = 8 << 20;
    std::vector<std::unique_ptr<RawPeer>> sinks;
    std::vector<Connection3*> conns;
    for (int i = 0; i < 6; ++i) {
        sinks.push_back(std::make_unique<RawPeer>(server, server.boundPort()));
        ASSERT_EQ(sinks.back()->handshake("sink", "", "svc"), 0);
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == size_t(i) + 2; }));
        conns.push_back(srv.up.back());
        conns.back()->setFrameLimit(0);
    }
    OwnedRec big(1, std::string(60000, 'b'));
    size_t peak = 0;
    for (Connection3* c : conns) {
        for (int i = 0; i < 100 && c->sendMessage(5, big.get()) == 1; ++i) // 6 MB each
            peak = std::max(peak, server.queuedOutput());
    }
    EXPECT_LE(peak, size_t(8) << 20);
    EXPECT_GE(server.stats.droppedOutputBound, 1u);
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == server.stats.droppedOutputBound; }));
    EXPECT_LT(srv.count("down"), conns.size());
    EXPECT_EQ(countContaining(logged, "host's queued output within its bound"), 1u);
    exchange(2);
}

} // namespace

namespace {

// A client that proved no server key may send only what a login needs until
// the server raises its cap; a proved server may send full frames at once.
TEST_F(Frames, UnprovedClientsHaveALoginSizedCapUntilTheServerRaisesIt)
{
    server.limits.maxFrame = 64 << 10;
    const struct {
        const char* what;
        const char* name;
        const char* key;
        unsigned long raiseTo; // setFrameLimit after the handshake; ~0: not called
        size_t size;
        bool dropped;
    } cases[] = {
        {"login-sized text", "mallory", "", ~0ul, vorskLoginFrameLimit, false},
        {"one byte over the login cap", "mallory", "", ~0ul, vorskLoginFrameLimit + 1, true},
        {"raised to the full cap", "mallory", "", 0, 60000, false},
        {"raised to a chosen cap", "mallory", "", 8000, 8000, false},
        {"over a chosen cap", "mallory", "", 8000, 8001, true},
        {"a proved server", "#Proxy", "Qvantorp", ~0ul, 60000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer peer(server, server.boundPort());
        size_t ups = srv.up.size();
        ASSERT_EQ(peer.handshake(c.name, c.key, "svc"), 0);
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
        Connection3* conn = srv.up.back();
        if (c.raiseTo != ~0ul)
            conn->setFrameLimit(c.raiseTo);
        size_t texts = srv.count("text"), downs = srv.count("down");
        peer.sendFrame(fText, 0, std::string(c.size, 't'));
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.count("text") > texts || srv.count("down") > downs; }));
        EXPECT_EQ(srv.count("down") - downs, c.dropped ? 1u : 0u);
        if (c.dropped) {
            EXPECT_EQ(srv.events.back(), "down 2 0");
        }
        if (!c.dropped)
            conn->disconnect(0);
        exchange(1);
    }
}

// A frame's time runs from its first byte: trickling bytes does not keep an
// unfinished frame alive, but each new frame gets its own time.
TEST_F(Frames, AFrameMustFinishInTimeHoweverSlowlyItTrickles)
{
    const uint32_t quarter = server.limits.stallMs / 4;
    RawPeer peer(server, server.boundPort());
    ASSERT_EQ(peer.handshake("slow", "", "svc"), 0);
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
    // A whole frame at 0.9 of the time, and the next one begun with it.
    std::string first;
    appendFrame(first, fText, 0, std::string(100, 'a'));
    peer.sendRaw(first.substr(0, 20));
    exchange(1);
    clock += quarter * 3 + quarter / 2;
    peer.sendRaw(first.substr(20) + head(5 + 100) + "b");
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.count("text") == 1; }));
    for (int i = 0; i < 3; ++i) { // one byte every quarter: still within the second frame's time
        clock += quarter;
        peer.sendRaw("c");
        exchange(1);
        EXPECT_EQ(srv.count("down"), 0u) << i;
    }
    clock += quarter + 1;
    peer.sendRaw("d");
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.events.back(), "down 4 0");
    exchange(1);
}

// Unfinished frames across all connections share one bound; past it the
// largest is dropped first, and the drop is logged.
TEST_F(Frames, BufferedInputAcrossConnectionsIsBounded)
{
    std::vector<std::string> logged;
    server.hooks.log = [&](const std::string& l) { logged.push_back(l); };
    server.limits.maxFrame = 64 << 10;
    server.limits.maxBufferedInput = 100 << 10;
    const size_t parts[] = {10000, 60000, 50000}; // of 64000-byte frames
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::vector<Connection3*> conns;
    for (size_t part : parts) {
        peers.push_back(std::make_unique<RawPeer>(server, server.boundPort()));
        size_t ups = srv.up.size();
        ASSERT_EQ(peers.back()->handshake("bulk", "", "svc"), 0);
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
        conns.push_back(srv.up.back());
        conns.back()->setFrameLimit(0);
        std::string frame;
        appendFrame(frame, fText, 0, std::string(64000 - 5, 'p'));
        peers.back()->sendRaw(frame.substr(0, part));
        exchange(1);
    }
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.latest("down"), "down 3 0");
    EXPECT_EQ(server.stats.droppedMemoryBound, 1u);
    // The others finish their frames.
    for (size_t i : {size_t(0), size_t(2)}) {
        std::string frame;
        appendFrame(frame, fText, 0, std::string(64000 - 5, 'p'));
        peers[i]->sendRaw(frame.substr(parts[i]));
    }
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.count("text") == 2; }));
    EXPECT_EQ(srv.count("down"), 1u);
    size_t lines = 0;
    for (auto& l : logged)
        lines += l.find("buffered input") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    exchange(1);
}

// Every kind of drop is logged, but at most once a minute per kind; what came
// in between is reported with its count.
TEST_F(Frames, DropsAreLoggedOnceAMinutePerKindWithACount)
{
    std::vector<std::string> logged;
    server.hooks.log = [&](const std::string& l) { logged.push_back(l); };
    for (int i = 0; i < 3; ++i) {
        RawPeer peer(server, server.boundPort());
        peer.sendRaw("GET / HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(peer.closedByPeer());
    }
    const std::string garbage = "no valid handshake";
    EXPECT_EQ(countContaining(logged, garbage), 1u);
    {
        RawPeer peer(server, server.boundPort());
        ASSERT_EQ(peer.handshake("mallory", "x", "svc"), 0);
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
        peer.sendFrame(fRouteOpen, 7, "");
        ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.count("down") == 1; }));
    }
    EXPECT_EQ(countContaining(logged, "untrusted peer that acted as a proxy"), 1u); // a kind of its own
    EXPECT_EQ(countContaining(logged, garbage), 1u);
    clock += DropLog::kIntervalMs;
    server.pump(0);
    EXPECT_EQ(countContaining(logged, garbage), 2u);
    EXPECT_EQ(countContaining(logged, garbage + ": 2 times in the last minute"), 1u);
    clock += DropLog::kIntervalMs; // nothing new: nothing more to say
    server.pump(0);
    EXPECT_EQ(countContaining(logged, garbage), 2u);
    exchange(1);
}

// At the open-file limit a waiting client is refused (closed) and logged,
// instead of leaving the listener readable for a poll loop to spin on.
TEST_F(Frames, ConnectionsAtTheOpenFileLimitAreRefusedAndLogged)
{
    std::vector<std::string> logged;
    server.hooks.log = [&](const std::string& l) { logged.push_back(l); };
    RawPeer peer(server, server.boundPort()); // waits in the listener's queue
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    int lowest = dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(lowest); // no new descriptor can be made
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    bool closed = peer.closedByPeer();
    size_t sockets = server.socketCount();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(sockets, 1u); // only the good client's
    EXPECT_EQ(countContaining(logged, "open-file"), 1u);
    // Once descriptors are free again, clients are served as before.
    RawPeer next(server, server.boundPort());
    EXPECT_EQ(next.handshake("later", "", "svc"), 0);
    exchange(1);
}

// Past the socket cap a client is closed at once and counted, not left
// waiting in the listener's queue with no answer.
TEST_F(Frames, ConnectionsPastTheSocketCapAreClosedAndCounted)
{
    std::vector<std::string> logged;
    server.hooks.log = [&](const std::string& l) { logged.push_back(l); };
    const size_t cap = server.socketCount() + 1;
    server.limits.maxSockets = cap;
    // Each from an address of its own: one address may hold only half the
    // sockets, and the client of the fixture holds 127.0.0.1's.
    auto first = std::make_unique<RawPeer>(server, server.boundPort(), "127.0.0.2");
    ASSERT_EQ(first->handshake("first", "", "svc"), 0);
    RawPeer second(server, server.boundPort(), "127.0.0.3");
    EXPECT_TRUE(second.closedByPeer());
    EXPECT_EQ(server.stats.refusedAtCap, 1u);
    EXPECT_EQ(server.drops.total(DropLog::acceptRefused), 1u);
    EXPECT_EQ(countContaining(logged, "maxSockets"), 1u);
    EXPECT_EQ(server.socketCount(), cap);
    // A socket that closes makes room for the next client.
    first.reset();
    ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == cap - 1; }));
    RawPeer third(server, server.boundPort(), "127.0.0.2");
    EXPECT_EQ(third.handshake("third", "", "svc"), 0);
    exchange(1);
}

// Output queued for a peer leaves in one send however many records it
// holds, unless enough gathered to go early; no peer's order changes. A
// record for all three is encoded once by the sender and its bytes go to
// each as they stand, in their place among the lines.
TEST_F(Frames, QueuedRecordsLeaveTogetherInOrderPerPeer)
{
    struct Case {
        const char* what;
        size_t sendAtOnce;
        size_t sends; // send calls for 3 peers x 10 lines, and 6 records to all three
    } const cases[] = {
        {"gathered until the end of the pump", 64u << 10, 3},
        {"each record past the bound at once", 1, 48},
    };
    auto shared = [](int n) { return OwnedRec(uint32_t(n), "all " + std::to_string(n)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.limits.sendAtOnce = c.sendAtOnce;
        std::vector<std::unique_ptr<RawPeer>> peers;
        std::vector<Connection3*> conns;
        for (int i = 0; i < 3; ++i) {
            size_t ups = srv.up.size();
            peers.push_back(std::make_unique<RawPeer>(server, server.boundPort()));
            ASSERT_EQ(peers.back()->handshake("p" + std::to_string(i), "", "svc"), 0);
            ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
            conns.push_back(srv.up.back());
        }
        // A record of the good client makes the server write to the three,
        // interleaved, from within its callback.
        bool fired = false;
        srv.echo = false;
        srv.onRecord = [&](Connection3*) {
            for (int n = 0; n < 30; ++n) {
                std::string text = "line " + std::to_string(n);
                EXPECT_EQ(conns[size_t(n % 3)]->sendMessage(&text, 0, false), 1);
                if (n % 5 != 4)
                    continue;
                OwnedRec rec = shared(n);
                std::unique_ptr<std::string> bytes(codec.encodeMessage(rec.get(), 7));
                const int encodedBefore = testcodec::encodedCount;
                for (Connection3* to : conns)
                    EXPECT_EQ(to->sendEncoded(7, rec.get(), *bytes, 0), 1);
                EXPECT_EQ(testcodec::encodedCount, encodedBefore);
            }
            fired = true;
        };
        const size_t before = server.stats.sendCalls;
        OwnedRec trigger(seq++, "go");
        ASSERT_EQ(goodConn->sendMessage(9, trigger.get()), 1);
        ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return fired; }));
        EXPECT_EQ(server.stats.sendCalls - before, c.sends);
        srv.onRecord = nullptr;
        srv.echo = true;
        for (size_t p = 0; p < 3; ++p) {
            for (size_t n = 0; n < 30; ++n) {
                uint8_t type = 0;
                std::string payload;
                if (n % 3 == p) {
                    ASSERT_TRUE(peers[p]->readFrame(type, payload));
                    EXPECT_EQ(type, fText);
                    EXPECT_EQ(payload, "line " + std::to_string(n));
                }
                if (n % 5 == 4) {
                    ASSERT_TRUE(peers[p]->readFrame(type, payload));
                    EXPECT_EQ(type, fRecord);
                    OwnedRec rec = shared(int(n));
                    std::unique_ptr<std::string> expected(codec.encodeMessage(rec.get(), 7));
                    EXPECT_EQ(payload, *expected) << "peer " << p << ", record after line " << n;
                }
            }
        }
        for (size_t i = 0; i < 3; ++i)
            srv.up.pop_back();
    }
    exchange(1);
}

} // namespace

} // namespace frames_test_unit
