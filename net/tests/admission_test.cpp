// Who may hold a host's sockets before logging in, and how fast server keys
// may be guessed: the per-address cap on connections not yet logged in, the
// short time of a connection that says nothing, wrong key proofs checked at
// once, and the peer lane that keeps a peer server's link free of a crowd
// from its address. Real sockets on loopback.
#include "harness.h"
#include "rawPeer.h"

namespace admission_test_unit {

namespace {

using namespace vorsk;
using nettest::RawPeer;

constexpr const char* kKey = "5f0c2a9e81d4b7364ac0e95d12f8b3a7";

size_t countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (auto& l : lines)
        n += l.find(part) != std::string::npos;
    return n;
}

// Answered "busy" (so that it waits and tries again) and closed.
bool toldBusy(RawPeer& p)
{
    uint8_t type = 0;
    std::string payload;
    return p.readFrame(type, payload) && type == fWelcome && !payload.empty() && payload[0] == char(vorskBusy) &&
           p.closedByPeer();
}

class Admission : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.hooks.clock = [this] { return clock; };
        server.hooks.log = [this](const std::string& l) { logged.push_back(l); };
        server.settings.serverKeys = splitKeys(kKey);
        server.setListenPort(0);
        listening = server.newConnection();
        listening->setKey(kKey);
        ASSERT_EQ(listening->listen("svc", &srv, 0, &codec, &srv), 1);
    }
    // A raw peer that completed the handshake as a player (not logged in).
    std::unique_ptr<RawPeer> player(const char* from = nullptr)
    {
        auto p = std::make_unique<RawPeer>(server, server.boundPort(), from);
        size_t ups = srv.up.size();
        EXPECT_EQ(p->handshake("player", "", "svc"), 0);
        EXPECT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
        return p;
    }

    uint32_t clock = 5000;
    Core server{Mode::online};
    MessageFactory codec;
    Recorder srv;
    Connection3* listening = nullptr;
    std::vector<std::string> logged;
};

// One address holds at most its cap of connections that have not logged in
// (silent, mid-handshake, or through the handshake without a login); past it
// a connection waits unread, and past a second cap's worth of waiting ones
// it is told the host is busy, closed, and logged once a minute. A login, a proved server
// key or a close gives the place to the oldest waiting one, whose hello is
// then answered; other addresses have caps of their own.
TEST_F(Admission, OneAddressHoldsAtMostItsCapOfConnectionsNotYetLoggedIn)
{
    server.settings.maxPendingPerAddress = 3;
    // A proof from this address would make it a peer's, whose newcomers
    // past the caps are read at once; that lane has a test of its own.
    server.limits.peerMemory = 0;
    const struct {
        const char* what;
        std::function<void(std::unique_ptr<RawPeer>&)> giveBack; // by the first of the three held
    } cases[] = {
        {"its server logs it in",
         [&](auto& p) {
             size_t ups = srv.up.size();
             ASSERT_EQ(p->handshake("player", "", "svc"), 0);
             ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
             srv.up.back()->setFrameLimit(0);
         }},
        {"it proves a server key", [&](auto& p) { ASSERT_EQ(p->handshake("#Server", kKey, "svc"), 0); }},
        {"it closes",
         [&](auto& p) {
             size_t sockets = server.socketCount();
             p.reset();
             ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == sockets - 1; }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<RawPeer>> held;
        held.push_back(std::make_unique<RawPeer>(server, server.boundPort())); // silent so far
        held.push_back(player());                                              // no login yet
        held.push_back(std::make_unique<RawPeer>(server, server.boundPort()));
        held.back()->sendRaw(std::string("\0\0", 2)); // mid-frame
        const size_t refusedBefore = server.stats.refusedPerAddress;
        std::vector<std::unique_ptr<RawPeer>> waiting;
        for (int i = 0; i < 3; ++i)
            waiting.push_back(std::make_unique<RawPeer>(server, server.boundPort()));
        waiting[0]->sendHello("player", "svc");
        EXPECT_TRUE(waiting[0]->quietFor(50)) << "no answer while it waits";
        {
            RawPeer over(server, server.boundPort());
            over.sendHello("player", "svc");
            EXPECT_TRUE(toldBusy(over)) << "past the waiting ones";
        }
        EXPECT_EQ(server.stats.refusedPerAddress, refusedBefore + 1);
        EXPECT_TRUE(held[0]->openAfter(20)) << "the ones held are not touched";
        // Another address is not held to this one's count.
        auto elsewhere = player("127.0.0.2");
        EXPECT_TRUE(elsewhere->openAfter(50));

        c.giveBack(held[0]);
        uint8_t type = 0;
        std::string payload;
        ASSERT_TRUE(waiting[0]->readFrame(type, payload)) << "the oldest waiting one took the place";
        EXPECT_EQ(type, fChallenge);
        waiting.push_back(std::make_unique<RawPeer>(server, server.boundPort()));
        EXPECT_TRUE(waiting.back()->openAfter(20)) << "a place to wait in came free";
        {
            RawPeer over(server, server.boundPort());
            EXPECT_TRUE(toldBusy(over)) << "and the caps hold again";
        }
        EXPECT_EQ(server.stats.refusedPerAddress, refusedBefore + 2);

        held.clear();
        waiting.clear();
        elsewhere.reset();
        ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == 0; }));
        srv.up.clear();
    }
    EXPECT_EQ(countContaining(logged, "maxPendingPerAddress"), 1u) << "once a minute";
    clock += DropLog::kIntervalMs;
    server.pump(0);
    EXPECT_EQ(countContaining(logged, "not yet logged in and waiting: 5 times in the last minute"), 1u);
}

// A connection waits for a place within its handshake time only, counted
// from its accept: past it, it is closed and logged.
TEST_F(Admission, AConnectionWaitsForAPlaceWithinItsHandshakeTimeOnly)
{
    server.settings.maxPendingPerAddress = 1;
    auto first = player(); // through the handshake, not logged in: no deadline of its own
    RawPeer waiting(server, server.boundPort());
    waiting.sendHello("player", "svc");
    EXPECT_TRUE(waiting.quietFor(50)); // accepted, waiting
    clock += server.limits.handshakeMs - 1;
    EXPECT_TRUE(waiting.quietFor(50));
    clock += 1;
    EXPECT_TRUE(waiting.closedByPeer());
    EXPECT_EQ(countContaining(logged, "waited for a place under the per-address cap past its handshake time"), 1u);
    EXPECT_EQ(server.stats.waitedForPlace, 1u);
    EXPECT_TRUE(first->openAfter(20));
    // One that gives up while waiting frees its place in the queue at once.
    server.settings.maxPendingPerAddress = 1;
    {
        RawPeer quitter(server, server.boundPort());
        EXPECT_TRUE(quitter.quietFor(50));
    }
    RawPeer next(server, server.boundPort());
    EXPECT_TRUE(next.openAfter(50)) << "the queue's place came free";
    EXPECT_EQ(server.stats.waitedForPlace, 3u);
}

// Logged in or not, one address holds at most maxPerAddress connections,
// and never more than half the host's sockets; a proved server is no
// player of its address, and other addresses keep their room.
TEST_F(Admission, OneAddressHoldsAtMostItsShareOfTheHostLoggedInOrNot)
{
    server.settings.maxPendingPerAddress = 0;
    const struct {
        const char* what;
        size_t maxPerAddress, maxSockets, held;
    } cases[] = {
        {"the setting", 4, 100, 4},
        {"half the sockets, under a larger setting", 50, 8, 4},
        {"half the sockets, no setting", 0, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.settings.maxPerAddress = c.maxPerAddress;
        server.limits.maxSockets = c.maxSockets;
        std::vector<std::unique_ptr<RawPeer>> in;
        for (size_t i = 0; i < c.held; ++i) {
            in.push_back(player());
            srv.up.back()->setFrameLimit(0); // logged in
        }
        const size_t refusedBefore = server.stats.refusedPerAddress;
        {
            RawPeer over(server, server.boundPort());
            EXPECT_TRUE(over.closedByPeer());
        }
        EXPECT_EQ(server.stats.refusedPerAddress, refusedBefore + 1);
        auto elsewhere = player("127.0.0.2");
        EXPECT_TRUE(elsewhere->openAfter(20));
        in[0].reset();
        ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == c.held; }));
        in[0] = player();
        EXPECT_TRUE(in[0]->openAfter(20)) << "a place came free";
        in.clear();
        elsewhere.reset();
        ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == 0; }));
        srv.up.clear();
    }
    EXPECT_EQ(countContaining(logged, "(maxPerAddress)"), 1u) << "once a minute";
}

// Wrong key proofs, however many and from wherever, never hold up the key's
// owner: every proof is checked (the right one passes at once, from the
// guessers' own address or a fresh one), and a player is never held up.
TEST_F(Admission, WrongKeyProofsNeverHoldUpTheRightKey)
{
    const struct {
        const char* what;
        std::function<std::string(int)> guessFrom; // the address of the i-th guess
    } floods[] = {
        {"from the owner's own address", [](int) { return std::string("127.0.0.1"); }},
        {"spread over many addresses",
         [](int i) { return "127.0." + std::to_string(1 + i / 50) + "." + std::to_string(1 + i % 50); }},
    };
    bool challenged = false;
    for (const auto& f : floods) {
        SCOPED_TRACE(f.what);
        const size_t rejectedBefore = server.stats.rejectedProofs;
        for (int i = 0; i < 100; ++i) {
            RawPeer guesser(server, server.boundPort(), f.guessFrom(i).c_str());
            ASSERT_EQ(guesser.handshake("#Guesser", "guess", "svc", &challenged), vorskKeyRejected);
            ASSERT_TRUE(challenged) << "guess " << i << " was checked";
        }
        EXPECT_EQ(server.stats.rejectedProofs, rejectedBefore + 100);
        for (const char* from : {"127.0.0.1", "127.0.0.250", "127.9.9.9"}) {
            SCOPED_TRACE(from);
            RawPeer owner(server, server.boundPort(), from);
            EXPECT_EQ(owner.handshake("#Owner", kKey, "svc", &challenged), 0);
            EXPECT_TRUE(challenged);
            RawPeer player(server, server.boundPort(), from);
            EXPECT_EQ(player.handshake("player", "", "svc"), 0);
        }
    }
    EXPECT_EQ(countContaining(logged, "rejected a server key proof"), 1u) << "once a minute";
}

// A crowd of more than its address's pending and waiting connections cannot
// keep a peer server out: from an address that proved a server key before
// or that the operator lists, the peer's newcomer past the caps is read at
// once in the peer lane and its proof checked (promptly, the crowd still
// standing), while a player from there is still told busy and a crowd's
// garbage is closed; the lane stays bounded, and silent or stalled
// connections give way in it. An address that is no peer's gets what any
// address gets.
TEST_F(Admission, APeerIsNeverHeldUpByACrowdFromItsOwnAddress)
{
    const struct {
        const char* what;
        const char* from;
        std::function<void()> makePeer;
        bool peer;
    } cases[] = {
        {"it proved a server key before", "127.0.0.1",
         [&] {
             RawPeer before(server, server.boundPort(), "127.0.0.1");
             ASSERT_EQ(before.handshake("#Lobby", kKey, "svc"), 0);
         },
         true},
        {"the operator lists it", "127.0.0.3", [&] { server.settings.peerAddresses = {"127.0.0.3"}; }, true},
        {"neither", "127.0.0.4", [] {}, false},
    };
    const size_t cap = server.settings.maxPendingPerAddress;
    ASSERT_EQ(cap, kDefaultPendingPerAddress);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.makePeer();
        std::vector<std::unique_ptr<RawPeer>> crowd;
        // Its pending and waiting places filled, the lane too, and more.
        const size_t crowdSize = 2 * cap + server.limits.peerLane + 12;
        for (size_t i = 0; i < crowdSize; ++i)
            crowd.push_back(std::make_unique<RawPeer>(server, server.boundPort(), c.from));
        ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() >= crowdSize; }));
        EXPECT_EQ(server.peerLaneCount(), c.peer ? server.limits.peerLane : 0u);

        // The peer, beside the standing crowd: no time passes on the host's clock.
        const size_t ups = srv.up.size();
        bool challenged = false;
        RawPeer lobby(server, server.boundPort(), c.from);
        const int status = lobby.handshake("#Lobby", kKey, "svc", &challenged);
        if (!c.peer) {
            EXPECT_EQ(status, vorskBusy) << "what any address gets";
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(challenged);
            ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
            EXPECT_TRUE(srv.up.back()->isTrusted());
            EXPECT_TRUE(lobby.openAfter(20));
            // A wrong proof there is checked at once and refused, as anywhere.
            const size_t rejected = server.stats.rejectedProofs;
            RawPeer guesser(server, server.boundPort(), c.from);
            EXPECT_EQ(guesser.handshake("#Lobby", "guess", "svc", &challenged), vorskKeyRejected);
            EXPECT_TRUE(challenged);
            EXPECT_EQ(server.stats.rejectedProofs, rejected + 1);
            // The look-up a peer makes first is answered there too.
            RawPeer lookup(server, server.boundPort(), c.from);
            std::string service;
            putStr(service, "svc");
            lookup.sendFrame(fLookup, 0, service);
            uint8_t type = 0;
            std::string reply;
            EXPECT_TRUE(lookup.readFrame(type, reply));
            EXPECT_EQ(type, fLookupReply);
        }
        // The crowd gains nothing: a player and garbage from there are told busy.
        {
            RawPeer player(server, server.boundPort(), c.from);
            EXPECT_EQ(player.handshake("player", "", "svc"), vorskBusy);
        }
        for (const std::string& garbage :
             {std::string("GET / HTTP/1.1\r\n\r\n"), std::string(64, '\xff'), std::string("\0\0\0\x0f\x03....", 9)}) {
            RawPeer sender(server, server.boundPort(), c.from);
            sender.sendRaw(garbage);
            EXPECT_TRUE(toldBusy(sender));
        }
        if (c.peer) {
            // Server handshakes that stall fill the lane and no more: the
            // silent ones there give way first, then the oldest; the peer
            // still passes, and the lane's time ends every one of them.
            const size_t laneBusy = server.stats.laneBusy;
            std::vector<std::unique_ptr<RawPeer>> stalled;
            for (size_t i = 0; i < 2 * server.limits.peerLane; ++i) {
                stalled.push_back(std::make_unique<RawPeer>(server, server.boundPort(), c.from));
                stalled.back()->sendHello("#Stalled", "svc");
            }
            ASSERT_TRUE(
                pumpUntil({&server}, [&] { return server.stats.laneBusy == laneBusy + server.limits.peerLane; }));
            EXPECT_EQ(server.peerLaneCount(), server.limits.peerLane);
            RawPeer again(server, server.boundPort(), c.from);
            EXPECT_EQ(again.handshake("#Lobby", kKey, "svc"), 0);
            EXPECT_EQ(server.stats.laneBusy, laneBusy + server.limits.peerLane + 1) << "the oldest gave way";
            EXPECT_EQ(server.peerLaneCount(), server.limits.peerLane - 1) << "and the peer left the lane";
            clock += server.limits.peerLaneMs;
            server.pump(0);
            EXPECT_EQ(server.peerLaneCount(), 0u);
            EXPECT_TRUE(again.openAfter(20));
        }
        crowd.clear();
        clock += server.limits.closingMs;
        ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() <= 2; }));
    }
    EXPECT_LE(countContaining(logged, "peer lane"), 1u) << "once a minute";
}

// In the peer lane what is no server's handshake is placed as any other
// connection of its address would have been: a player's hello waits for a
// place, unread, as does one that said nothing within the lane's time, and
// the oldest of them takes the first place that frees.
TEST_F(Admission, WhatIsNoPeerInTheLaneWaitsAsAnyOther)
{
    server.settings.maxPendingPerAddress = 2;
    server.settings.peerAddresses = {"127.0.0.1"};
    auto first = player();
    auto second = player();
    RawPeer waiting(server, server.boundPort());
    waiting.sendHello("player", "svc");
    EXPECT_TRUE(waiting.quietFor(50)) << "no answer while it waits";
    EXPECT_EQ(server.peerLaneCount(), 0u);
    RawPeer silent(server, server.boundPort());
    ASSERT_TRUE(pumpUntil({&server}, [&] { return server.peerLaneCount() == 1; }));
    clock += server.limits.peerLaneMs;
    EXPECT_TRUE(silent.quietFor(50)) << "waiting now";
    EXPECT_EQ(server.peerLaneCount(), 0u);
    EXPECT_EQ(server.stats.waitedForPlace, 2u);
    EXPECT_EQ(server.stats.refusedPerAddress, 0u);
    first.reset();
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(waiting.readFrame(type, payload)) << "the oldest waiting one took the place";
    EXPECT_EQ(type, fChallenge);
    EXPECT_TRUE(silent.quietFor(50));
}

// A connection that has sent nothing is closed after the short silent time;
// one whose handshake has begun keeps the whole handshake time.
TEST_F(Admission, ASilentConnectionIsClosedSoonerThanAHandshakeUnderWay)
{
    ASSERT_LT(server.settings.silentMs, server.limits.handshakeMs);
    RawPeer silent(server, server.boundPort());
    RawPeer talking(server, server.boundPort());
    talking.sendRaw(std::string("\0\0\0", 3)); // the start of a hello
    ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == 2; }));
    clock += server.settings.silentMs - 1;
    EXPECT_TRUE(silent.openAfter(50));
    clock += 2;
    EXPECT_TRUE(silent.closedByPeer());
    EXPECT_TRUE(talking.openAfter(50));
    EXPECT_EQ(server.stats.droppedSilent, 1u);
    EXPECT_EQ(countContaining(logged, "sent nothing in time"), 1u);
    clock += server.limits.handshakeMs - server.settings.silentMs;
    EXPECT_TRUE(talking.closedByPeer());
    EXPECT_EQ(countContaining(logged, "handshake not finished in time"), 1u);
    EXPECT_EQ(server.stats.droppedSilent, 1u);
}

// Refusals of server keys reach the log through the drop log only: a burst
// of bad proofs makes one line, and one more with its count a minute later.
TEST_F(Admission, KeyRejectionsReachTheLogOnceAMinute)
{
    for (int i = 0; i < 60; ++i) {
        RawPeer guesser(server, server.boundPort());
        ASSERT_EQ(guesser.handshake("#Guesser", "z7", "svc"), vorskKeyRejected);
    }
    EXPECT_EQ(countContaining(logged, "rejected a server key proof"), 1u);
    EXPECT_EQ(countContaining(logged, "#Guesser from 127.0.0.1:"), 1u);
    clock += DropLog::kIntervalMs;
    server.pump(0);
    EXPECT_EQ(countContaining(logged, "rejected a server key proof: 59 times in the last minute"), 1u);
    EXPECT_EQ(logged.size(), 2u);
}

} // namespace

} // namespace admission_test_unit
