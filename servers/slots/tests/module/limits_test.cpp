// The slots server's per-player allowances in the server host, over TCP on
// loopback: every new connection gets its machine list however many came
// before it, one asking over the rate is told (and asks again later), and
// each guest has ten machine choosings a minute of his own, and the guests
// of one address a hundred together, across a restart of the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace limits_test_unit {

using testkit::loopUntil;

namespace {

using namespace wire;
using namespace slotsmodtest;

enum : unsigned long {
    kError = 8018,
    kResult = 8023,
    kAskList = 8020,
    kList = 8021,
    kChoose = 8022,
    kLayout = 8030,
    kScript = 8031
};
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

// The host's processor time so far, in clock ticks (user and system).
long hostTicks(pid_t pid)
{
    std::string stat = testkit::readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t at = stat.rfind(')');
    if (at == std::string::npos)
        return -1;
    std::istringstream in(stat.substr(at + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Four connections that ask for machine lists two hundred at a time, beside
// an honest player who spins: past its lists each flooder is told once and
// then ignored, and closed when it goes on (a refusal answered each time
// cost the host a core and the honest spin a hundredfold); the honest spin's round trip
// stays within twice its quiet figure of the same run, and the host spends
// under a quarter of a core meanwhile (the player spinning at a hand's pace
// for over a second while the flooders write).
TEST_F(SlotsOverTcp, AMachineListFloodCostsTheHostWhatIgnoringItCosts)
{
    ASSERT_GT(startHost({"--port", "0", "SpindrelTest"}), 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    guest honest;
    ASSERT_TRUE(honest.connect(net)) << host.printed;
    honest.peer->sendRaw(kChoose, u32(1001) + u32(0));
    ASSERT_TRUE(loopUntil([&] { return honest.peer->count(kResult) >= 10; }));
    // Each spin at a player's pace, so that the host's share of a core is
    // measured over a second or more, not over a few clock ticks, and the
    // quiet figure and the one beside the flood are taken alike.
    auto spins = [&](int n, const std::function<void()>& first) {
        std::vector<double> ms;
        for (int i = 0; i < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            first();
            const size_t before = honest.peer->count(kResult);
            const auto t0 = std::chrono::steady_clock::now();
            honest.peer->sendRaw(kScript, u16(3) + u32(110) + u32(0) + u32(1));
            EXPECT_TRUE(loopUntil([&] { return honest.peer->count(kResult) > before; }));
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        return medianOf(ms);
    };
    const double quiet = spins(40, [] {});

    std::vector<std::unique_ptr<guest>> flooders;
    for (int i = 0; i < 4; ++i) {
        flooders.push_back(std::make_unique<guest>());
        ASSERT_TRUE(flooders.back()->connect(net));
        ASSERT_TRUE(loopUntil([&] { return flooders.back()->peer->count(8010) > 0; })) << "seated";
    }
    const long ticks0 = hostTicks(host.pid);
    const auto wall0 = std::chrono::steady_clock::now();
    size_t asked = 0;
    // Each flooder that is still open writes two hundred requests just
    // before each of the player's spins.
    const double flooded = spins(40, [&] {
        for (auto& f : flooders) {
            if (f->peer->dropped)
                continue;
            for (int k = 0; k < 200; ++k)
                f->peer->sendRaw(kAskList, u16(0));
            asked += 200;
        }
    });
    const double wallTicks =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count() * double(sysconf(_SC_CLK_TCK));
    const double coreShare = double(hostTicks(host.pid) - ticks0) / wallTicks;
    std::printf("spin round trip: quiet %.3f ms, beside the flood %.3f ms; host %.1f %% of a core; %zu asked\n", quiet,
                flooded, 100 * coreShare, asked);
    for (auto& f : flooders) {
        EXPECT_LE(f->peer->count(kList), size_t(4));
        // Told once at most: the notice may be lost with the close.
        EXPECT_LE(f->peer->count(kError), 1u) << "told once";
        EXPECT_TRUE(loopUntil([&] { return f->peer->dropped; })) << "closed for asking on and on";
    }
    EXPECT_LE(flooded, 2 * quiet + 0.05) << "within twice the quiet round trip";
    EXPECT_LT(coreShare, 0.25);
    // The honest player is still served.
    EXPECT_GT(spins(1, [] {}), 0);
    for (auto& f : flooders)
        f->leave();
    honest.leave();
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
