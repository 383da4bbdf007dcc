// Who may hold a host's sockets before logging in, and how fast server keys
// may be guessed: the per-address cap on connections not yet logged in, the
// short time of a connection that says nothing, and the back-off of an
// address whose key proofs fail. Real sockets on loopback.
#include "harness.h"
#include "rawPeer.h"

namespace admission_test_unit {

namespace {

using namespace vorsk;
using nettest::RawPeer;

constexpr const char* kKey = "5f0c2a9e81d4b7364ac0e95d12f8b3a7";

size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

class Admission : public ::testing::Test {
protected:
    void SetUp() override {
        server.hooks.clock = [this] { return clock; };
        server.hooks.log = [this](const std::string& l) { logged.push_back(l); };
        server.settings.serverKeys = splitKeys(kKey);
        server.setListenPort(0);
        listening = server.newConnection();
        listening->setKey(kKey);
        ASSERT_EQ(listening->listen("svc", &srv, 0, &codec, &srv), 1);
    }
    // A raw peer that completed the handshake as a player (not logged in).
    std::unique_ptr<RawPeer> player(const char* from = nullptr) {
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
// a connection is closed at once and logged once a minute. A login, a proved
// server key or a close gives the place back, and other addresses have caps
// of their own.
TEST_F(Admission, OneAddressHoldsAtMostItsCapOfConnectionsNotYetLoggedIn) {
    server.settings.maxPendingPerAddress = 3;
    const struct {
        const char* what;
        std::function<void(std::unique_ptr<RawPeer>&)> giveBack; // by the first of the three held
    } cases[] = {
        {"its server logs it in", [&](auto& p) {
             size_t ups = srv.up.size();
             ASSERT_EQ(p->handshake("player", "", "svc"), 0);
             ASSERT_TRUE(pumpUntil({&server}, [&] { return srv.up.size() == ups + 1; }));
             srv.up.back()->setFrameLimit(0);
         }},
        {"it proves a server key", [&](auto& p) { ASSERT_EQ(p->handshake("#Server", kKey, "svc"), 0); }},
        {"it closes", [&](auto& p) {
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
        held.back()->sendRaw(std::string("\0\0", 2));                          // mid-frame
        const size_t refusedBefore = server.stats.refusedPerAddress;
        for (int i = 0; i < 2; ++i) {
            RawPeer over(server, server.boundPort());
            EXPECT_TRUE(over.closedByPeer());
        }
        EXPECT_EQ(server.stats.refusedPerAddress, refusedBefore + 2);
        EXPECT_TRUE(held[0]->openAfter(20)) << "the ones held are not touched";
        // Another address is not held to this one's count.
        auto elsewhere = player("127.0.0.2");
        EXPECT_TRUE(elsewhere->openAfter(50));

        c.giveBack(held[0]);
        auto next = std::make_unique<RawPeer>(server, server.boundPort());
        EXPECT_TRUE(next->openAfter(100)) << "a place came free";
        RawPeer over(server, server.boundPort());
        EXPECT_TRUE(over.closedByPeer()) << "and the cap holds again";
        EXPECT_EQ(server.stats.refusedPerAddress, refusedBefore + 3);

        held.clear();
        next.reset();
        elsewhere.reset();
        ASSERT_TRUE(pumpUntil({&server}, [&] { return server.socketCount() == 0; }));
        srv.up.clear();
    }
    EXPECT_EQ(countContaining(logged, "maxPendingPerAddress"), 1u) << "once a minute";
    clock += DropLog::kIntervalMs;
    server.pump(0);
    EXPECT_EQ(countContaining(logged, "not yet logged in: 8 times in the last minute"), 1u);
}

// A connection that has sent nothing is closed after the short silent time;
// one whose handshake has begun keeps the whole handshake time.
TEST_F(Admission, ASilentConnectionIsClosedSoonerThanAHandshakeUnderWay) {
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

// Key guessing: the first failed proofs of an address are checked at once;
// after them each failure makes the address wait twice as long before its
// next proof is even looked at (the right key too), up to the lock-out; a
// player from the same address is not held up, and the right key after the
// wait clears the record.
TEST_F(Admission, FailedKeyProofsFromOneAddressAreSlowedThenRefused) {
    server.limits.proofLockoutMs = 4000;
    const uint32_t firstWait = server.limits.proofBackoffMs;
    struct Try {
        const char* what;
        uint32_t after; // ms on the clock since the previous try
        const char* key;
        bool checked;   // got a challenge
        int status;
    };
    std::vector<Try> tries;
    for (uint32_t i = 0; i < server.limits.proofFailuresFree; ++i)
        tries.push_back({"a free guess", 0, "guess", true, vorskKeyRejected});
    const Try rest[] = {
        {"the guess that starts the wait", 0, "guess", true, vorskKeyRejected},
        {"the right key, too soon", 0, kKey, false, vorskKeyRejected},
        {"a guess, too soon", firstWait - 1, "guess", false, vorskKeyRejected},
        {"a guess after the wait", 1, "guess", true, vorskKeyRejected},
        {"the right key within the doubled wait", 2 * firstWait - 1, kKey, false, vorskKeyRejected},
        {"a guess after it", 1, "guess", true, vorskKeyRejected},
        {"a guess after the doubled wait", 4 * firstWait, "guess", true, vorskKeyRejected},
        {"a guess at the lock-out, less a little", 4000 - 1, "guess", false, vorskKeyRejected},
        {"the right key after the lock-out", 1, kKey, true, 0},
        {"a guess after the right key: free again", 0, "guess", true, vorskKeyRejected},
    };
    tries.insert(tries.end(), std::begin(rest), std::end(rest));
    for (const Try& t : tries) {
        SCOPED_TRACE(t.what);
        clock += t.after;
        // A player from the same address is never held up.
        RawPeer bystander(server, server.boundPort());
        bool challenged = false;
        EXPECT_EQ(bystander.handshake("player", "", "svc", &challenged), 0);
        RawPeer guesser(server, server.boundPort());
        EXPECT_EQ(guesser.handshake("#Guesser", t.key, "svc", &challenged), t.status);
        EXPECT_EQ(challenged, t.checked);
    }
    // Each kind reached the log once; the rest are counted for the minute's line.
    EXPECT_EQ(countContaining(logged, "rejected a server key proof"), 1u);
    EXPECT_EQ(countContaining(logged, "too many failed proofs"), 1u);
    EXPECT_EQ(server.stats.rejectedProofs, server.limits.proofFailuresFree + 5);
    EXPECT_EQ(server.stats.refusedBackoff, 4u);
}

// Refusals of server keys reach the log through the drop log only: a burst
// of bad proofs makes one line, and one more with its count a minute later.
TEST_F(Admission, KeyRejectionsReachTheLogOnceAMinute) {
    server.limits.proofFailuresFree = 1000; // no back-off: every proof is checked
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
