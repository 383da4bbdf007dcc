// Peers that break the framing are dropped; every other connection keeps
// working and loses nothing.
#include "auth.h"
#include "harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace vorsk;

// A hand-driven TCP peer: raw bytes, and the handshake done step by step.
class RawPeer {
public:
    RawPeer(Core& server, int port) : server_(server) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~RawPeer() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    void sendRaw(const std::string& b) { ASSERT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
    void sendFrame(uint8_t type, uint32_t rid, const std::string& payload) {
        std::string f;
        appendFrame(f, type, rid, payload);
        sendRaw(f);
    }
    // Reads one frame, pumping the server meanwhile; false on time-out or close.
    bool readFrame(uint8_t& type, std::string& payload, uint32_t* rid = nullptr) {
        FrameReader::Result res;
        uint32_t r;
        bool ok = pumpUntil({&server_}, [&] {
            res = in_.next(type, r, payload);
            if (res != FrameReader::needMore) return true;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n == 0) {
                res = FrameReader::badFrame;
                return true;
            }
            if (n > 0) in_.append(buf, size_t(n));
            return false;
        });
        if (rid) *rid = r;
        return ok && res == FrameReader::gotFrame;
    }
    // Hello, challenge, proof, welcome; returns the welcome status.
    int handshake(const std::string& name, const std::string& key, const std::string& service) {
        std::string p;
        p.push_back(char(kProtocolVersion));
        putStr(p, name);
        putStr(p, service);
        sendFrame(fHello, 0, p);
        uint8_t type;
        std::string payload;
        if (!readFrame(type, payload)) return -1;
        if (type == fWelcome) return uint8_t(payload[0]);
        EXPECT_EQ(type, fChallenge);
        sendFrame(fProof, 0, makeProof(key, payload, name, service));
        if (!readFrame(type, payload)) return -1;
        EXPECT_EQ(type, fWelcome);
        return uint8_t(payload[0]);
    }
    bool closedByPeer() {
        char buf[256];
        return pumpUntil({&server_}, [&] {
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            return n == 0 || (n < 0 && errno != EAGAIN);
        });
    }

private:
    Core& server_;
    int fd_ = -1;
    FrameReader in_{1 << 20};
};

class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        server.hooks.clock = [this] { return clock; };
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
    void exchange(int n) {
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

std::string head(uint32_t len) {
    std::string h;
    putBE32(h, len);
    return h;
}

TEST_F(Frames, BrokenPeersAreDroppedOthersKeepWorking) {
    const BadCase cases[] = {
        {"frame over the cap", [](RawPeer& p) { p.sendRaw(head(5 + 1025) + std::string(10, 'x')); }, false, vorskBadFrame},
        {"length below the head", [](RawPeer& p) { p.sendRaw(head(3) + "abc"); }, false, vorskBadFrame},
        {"zero length", [](RawPeer& p) { p.sendRaw(head(0)); }, false, vorskBadFrame},
        {"garbage bytes", [](RawPeer& p) { p.sendRaw("GARBAGE GARBAGE GARBAGE"); }, false, vorskBadFrame},
        {"unknown frame type", [](RawPeer& p) { p.sendFrame(99, 0, "x"); }, false, vorskBadFrame},
        {"handshake frame after the handshake", [](RawPeer& p) { p.sendFrame(fHello, 0, "x"); }, false, vorskBadFrame},
        {"routed frame from an untrusted peer", [](RawPeer& p) { p.sendFrame(fRecord, 7, "x"); }, false, vorskBadFrame},
        {"route opened by an untrusted peer", [](RawPeer& p) { p.sendFrame(fRouteOpen, 7, ""); }, false, vorskBadFrame},
        {"stops mid-frame", [](RawPeer& p) { p.sendRaw(head(5 + 100) + std::string(30, 'x')); }, true, vorskStalled},
        {"closes mid-frame", [](RawPeer& p) { p.sendRaw(head(5 + 100) + std::string(30, 'x')); p.close(); }, false, vorskStalled},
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
        EXPECT_EQ(srv.events.back(), "down " + std::to_string(c.reason) + " 0");
        exchange(3);
        srv.up.pop_back();
    }
    // The good client saw every echo, once and in order.
    std::vector<std::string> expect;
    for (uint32_t i = 0; i < seq; ++i) expect.push_back("rec 0 9 " + std::to_string(i) + " steady");
    std::vector<std::string> got;
    for (auto& e : goodRec.events)
        if (e.rfind("rec", 0) == 0) got.push_back(e);
    EXPECT_EQ(got, expect);
    EXPECT_EQ(goodRec.count("down"), 0u);
}

TEST_F(Frames, GarbageBeforeTheHandshakeClosesTheSocketSilently) {
    const std::string junk[] = {
        "GET / HTTP/1.1\r\n\r\n",                          // length far over the cap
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
TEST_F(Frames, LargeFrameBeforeTheHandshakeIsRefusedAtItsLength) {
    server.limits.maxFrame = 8u << 20;
    const std::string heads[] = {
        head(5 + kMaxHandshakeFrame + 1) + std::string(100, 'h'),   // a hello too big to be one
        head(5 + (1u << 20)) + std::string(100, 'h'),              // a record-sized frame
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

TEST_F(Frames, SilentHandshakeIsClosedOnTheClock) {
    RawPeer peer(server, server.boundPort());
    pumpUntil({&server}, [&] { return server.socketCount() == 2; });
    ASSERT_EQ(server.socketCount(), 2u);
    clock += server.limits.handshakeMs + 1;
    EXPECT_TRUE(peer.closedByPeer());
    exchange(1);
}

TEST_F(Frames, TrustedProxyCarriesRoutedUsers) {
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

TEST_F(Frames, PeerThatDoesNotReadIsDroppedAtTheOutputCap) {
    server.limits.maxQueuedOutput = 256 << 10;
    server.limits.maxFrame = 64 << 10;
    RawPeer sink(server, server.boundPort());
    ASSERT_EQ(sink.handshake("sink", "", "svc"), 0);
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
    Connection3* c = srv.up.back();
    OwnedRec big(1, std::string(60000, 'b'));
    int sent = 0;
    while (sent < 5000 && c->sendMessage(5, big.get()) == 1) ++sent;
    EXPECT_LT(sent, 5000);
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.events.back(), "down 3 0");
    EXPECT_EQ(server.stats.droppedOverflow, 1u);
    exchange(2);
}

} // namespace

namespace {

// A peer that stops reading is dropped once its output makes no progress for
// the output time-out, even below the size cap.
TEST_F(Frames, PeerThatStopsReadingIsDroppedOnTheClock) {
    server.limits.maxFrame = 64 << 10;
    RawPeer sink(server, server.boundPort());
    ASSERT_EQ(sink.handshake("sink", "", "svc"), 0);
    ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == 2; }));
    Connection3* c = srv.up.back();
    OwnedRec big(1, std::string(60000, 'b'));
    for (int i = 0; i < 150; ++i) ASSERT_EQ(c->sendMessage(5, big.get()), 1); // 9 MB, under the 16 MB cap
    for (int i = 0; i < 20; ++i) server.pump(1);
    EXPECT_EQ(srv.count("down"), 0u);
    clock += server.limits.outputStallMs + 1;
    ASSERT_TRUE(pumpUntil({&server, &good}, [&] { return srv.count("down") == 1; }));
    EXPECT_EQ(srv.events.back(), "down 3 0");
    exchange(2);
}

} // namespace
