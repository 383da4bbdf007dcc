// The slots server's per-player allowances in the server host, over TCP on
// loopback: every new connection gets its machine list however many came
// before it, one asking over the rate is told (and asks again later), and
// each guest has ten machine choosings a minute of his own, and the guests
// of one address a hundred together, across a restart of the host.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace limits_test_unit {

using testkit::loopUntil;

namespace {

using namespace wire;
using namespace slotsmodtest;

enum : unsigned long { kError = 8018, kAskList = 8020, kList = 8021, kChoose = 8022, kLayout = 8030 };
// The choosings of all the guests of one address in a minute.
constexpr size_t kAddressBound = 100;

// A direct guest: a login with no GUID name and no reservation.
std::string guestLogin()
{
    return u32(0) + str("") + str("") + str("") + str("") + str("") + str("") + std::string(1, '\0') + str("");
}

struct guest {
    rawCodec codec;
    std::unique_ptr<Peer> peer;

    bool connect(testkit::NetLibrary& net)
    {
        peer = std::make_unique<Peer>(net.newConnection());
        peer->raw = true;
        peer->conn->setName("player");
        peer->conn->setKey("pw");
        peer->conn->connect("Spindrel", peer.get(), &codec, peer.get(), 0, 0);
        if (!loopUntil([&] { return peer->up || peer->failed; }) || !peer->up)
            return false;
        peer->sendRaw(8003, guestLogin());
        return true;
    }
    void leave()
    {
        if (!peer)
            return;
        peer->conn->disconnect(0);
        peer->conn->release();
        peer.reset();
    }
    ~guest() { leave(); }
};

TEST_F(SlotsOverTcp, EveryNewGuestGetsTheMachineList)
{
    ASSERT_GT(startHost({"--port", "0", "SpindrelTest"}), 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    // One after another, each asking once: a connection never inherits the
    // count of one that went before it.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        guest g;
        ASSERT_TRUE(g.connect(net)) << host.printed;
        g.peer->sendRaw(kAskList, u16(0));
        ASSERT_TRUE(loopUntil([&] { return g.peer->count(kList) + g.peer->count(kError) > 0; }));
        EXPECT_EQ(g.peer->count(kList), 1u);
        EXPECT_EQ(g.peer->count(kError), 0u);
        g.leave();
    }
    // Over the rate on one connection: a refusal that is not fatal, never
    // silence.
    guest g;
    ASSERT_TRUE(g.connect(net));
    for (int i = 0; i < 5; ++i)
        g.peer->sendRaw(kAskList, u16(0));
    ASSERT_TRUE(loopUntil([&] { return g.peer->count(kList) + g.peer->count(kError) >= 5; }));
    EXPECT_EQ(g.peer->count(kList), 4u);
    const received* refusal = g.peer->last(kError);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->body.back(), '\0'); // not fatal
    EXPECT_NE(refusal->body.find("Machine list busy"), std::string::npos);
    g.leave();
    net.unload();
}

TEST_F(SlotsOverTcp, EachGuestHasHisOwnChoosingsAndTheAddresssBoundOutlastsARestart)
{
    std::vector<std::string> args = {"--port", "0", "SpindrelTest"};
    ASSERT_GT(startHost(args), 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    // One choosing of another machine than the last; true when the layout came.
    auto choose = [&](guest& g, uint32_t machine) {
        size_t layouts = g.peer->count(kLayout), before = layouts + g.peer->count(kError);
        g.peer->sendRaw(kChoose, u32(machine) + u32(0));
        EXPECT_TRUE(loopUntil([&] { return g.peer->count(kLayout) + g.peer->count(kError) > before; }));
        return g.peer->count(kLayout) > layouts;
    };
    // Every guest here comes from loopback, as under scripts/run. The first
    // spends his ten; the guest beside him still gets his machine.
    guest first, second;
    ASSERT_TRUE(first.connect(net));
    ASSERT_TRUE(second.connect(net));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(choose(first, i % 2 ? 3001 : 1001)) << i;
    EXPECT_FALSE(choose(first, 1001));
    EXPECT_NE(first.peer->last(kError)->body.find("chosen too often"), std::string::npos);
    EXPECT_TRUE(choose(second, 1001)) << "the other guest's first machine";
    // Guest after guest from the address: its bound is reached ...
    size_t spent = 11;
    for (int g = 0; g < 9 && spent < kAddressBound; ++g) {
        guest next;
        ASSERT_TRUE(next.connect(net));
        for (int i = 0; i < 10; ++i)
            spent += choose(next, i % 2 ? 3001 : 1001);
    }
    EXPECT_EQ(spent, kAddressBound);
    // ... and outlasts the host's stop and start.
    first.leave();
    second.leave();
    ASSERT_EQ(kill(host.pid, SIGTERM), 0);
    ASSERT_EQ(host.waitExit(), 0);
    host.printed.clear();
    ASSERT_GT(startHost(args), 0);
    {
        guest third;
        ASSERT_TRUE(third.connect(net));
        EXPECT_FALSE(choose(third, 1001));
    }
    net.unload();
}

} // namespace

} // namespace limits_test_unit
