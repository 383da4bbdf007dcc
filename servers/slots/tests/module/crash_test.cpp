// The host killed with SIGKILL under load and started again, over and over:
// three players spin (one on a machine whose jackpot hits often), each
// client keeps its own ledger of its money from what the server told it
// (the results it was sent, the jackpot bankroll), and after every restart
// each player's money equals that ledger. A spin in flight at the kill is
// settled by the results the server makes again: they start after the
// oldest unplayed result, so the client sees whether it was played.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <memory>
#include <random>

#include "rawPeer.h"

namespace crash_test_unit {

using testkit::loopUntil;

namespace {

using namespace slotsmodtest;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 2;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kKills = 2;
#else
constexpr int kKills = 5;
#endif
#else
constexpr int kKills = 5;
#endif

constexpr int kMostSpinsPerRun = 60;
constexpr uint32_t kBlank = 0x10000000;
// The test machine's strips: every reel the same eight symbols.
constexpr uint32_t kStrip[8] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, kBlank, kBlank};

uint32_t symbolAt(const std::string& result, int reel)
{
    int16_t stop = int16_t(uint16_t(uint8_t(result[2 * reel])) << 8 | uint8_t(result[2 * reel + 1]));
    return kStrip[((stop % 8) + 8) % 8];
}

// What a client knows: the results queued for it and its money.
struct player {
    std::string name;
    uint32_t machine;
    int64_t credit = 0, bankroll = 0, denomination = 0;
    std::deque<std::string> queue; // result bodies without the running number
    bool inFlight = false;
    int spins = 0;
    size_t seen = 0; // messages of the slots peer handled
    std::unique_ptr<Peer> lobby, slots;
    std::unique_ptr<MessageFactory> lobbyCodec;

    // The oldest queued result played at one coin, as the test machine pays it.
    void play()
    {
        const std::string r = queue.front();
        queue.pop_front();
        credit -= 1;
        bankroll -= denomination;
        const uint32_t a = symbolAt(r, 0), b = symbolAt(r, 1), c = symbolAt(r, 2);
        if (machine == 2001) {
            if (a == 0x1 || a == 0x2)
                bankroll += 50000;
        } else if (a == 0x4 && b == 0x8 && c == 0x2) {
            bankroll += 1000 * denomination;
        } else if (a == b && b == c && a != kBlank) {
            credit += 10;
            bankroll += 10 * denomination;
        }
    }
};

class HostKills : public SlotsOverTcp {
protected:
    testkit::NetLibrary net;
    rawCodec codec;
    std::vector<player> players;

    int restart()
    {
        if (host.out >= 0)
            close(host.out);
        host.out = -1;
        host.pid = -1;
        host.printed.clear();
        int port = host.start({"--port", "0", "Hallmoot3", "SpindrelTest"});
        if (port > 0)
            testkit::pointClientsAt(port);
        return port;
    }

    // Logs the player in through the lobby, picks its machine and reads its
    // money; the new queue settles a spin that was in flight.
    void join(player& p, bool first)
    {
        p.lobbyCodec = std::make_unique<MessageFactory>();
        p.lobby = std::make_unique<Peer>(net.newConnection());
        p.lobby->conn->setName("player");
        p.lobby->conn->setKey("pw");
        p.lobby->conn->connect("Hallmoot3", p.lobby.get(), p.lobbyCodec.get(), p.lobby.get(), 0, 0);
        ASSERT_TRUE(loopUntil([&] { return p.lobby->up || p.lobby->failed; })) << host.printed;
        tag_lobbyUser2 login{0, p.name.data(), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 3};
        p.lobby->conn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &login);
        ASSERT_TRUE(loopUntil([&] { return p.lobby->count(qvIdOf<tag_lobbyGameList2>.wire) > 0; }));
        tag_lobbyRequestGame2 ask{0, const_cast<char*>("x"), 0};
        p.lobby->conn->sendMessage(qvIdOf<tag_lobbyRequestGame2>.wire, &ask);
        ASSERT_TRUE(loopUntil([&] { return !p.lobby->reservation.empty(); })) << host.printed;

        p.slots = std::make_unique<Peer>(net.newConnection());
        p.slots->raw = true;
        p.slots->conn->setName("player");
        p.slots->conn->setKey("pw");
        p.slots->conn->connect("Spindrel", p.slots.get(), &codec, p.slots.get(), 0, 0);
        ASSERT_TRUE(loopUntil([&] { return p.slots->up; }));
        p.slots->sendRaw(8003, user3(p.name, p.lobby->reservation));
        ASSERT_TRUE(loopUntil([&] { return p.slots->count(8010) > 0; })) << host.printed;
        p.slots->sendRaw(8022, u32(p.machine) + u32(0));
        ASSERT_TRUE(loopUntil([&] { return p.slots->count(8023) >= 10; }));
        p.slots->sendRaw(8032, u32(slotsUserInfoFlag::askAll) + std::string(54, '\0') + str("") + str(""));
        ASSERT_TRUE(loopUntil([&] { return p.slots->count(8032) > 0; }));
        std::deque<std::string> fresh;
        for (const received& m : p.slots->got)
            if (m.id == 8023)
                fresh.push_back(m.body.substr(4));
        p.seen = p.slots->got.size();
        const received* info = p.slots->last(8032);
        ASSERT_NE(info, nullptr);
        ASSERT_GE(info->body.size(), 32u);
        const int64_t credit = int32_t(read32(info->body, 16));
        const int64_t bankroll =
            int64_t(int32_t(read32(info->body, 28))) * 1000000000 + int32_t(read32(info->body, 20));
        if (!first && p.inFlight) {
            ASSERT_GE(p.queue.size(), 2u);
            if (fresh.front() == p.queue[1])
                p.play();
            else
                ASSERT_TRUE(fresh.front() == p.queue.front())
                    << p.name << ": the results made again are not the unplayed ones";
        } else if (!first) {
            ASSERT_TRUE(fresh.front() == p.queue.front()) << p.name << ": results were skipped or lost";
        }
        p.inFlight = false;
        if (first) {
            p.credit = credit;
            p.bankroll = bankroll;
            p.denomination = int32_t(read32(info->body, 12));
        }
        EXPECT_EQ(credit, p.credit) << p.name;
        EXPECT_EQ(bankroll, p.bankroll) << p.name;
        p.queue = std::move(fresh);
        p.spins = 0;
    }

    void spin(player& p)
    {
        p.slots->sendRaw(8031, u16(3) + u32(110) + u32(0) + u32(1));
        p.inFlight = true;
        ++p.spins;
    }

    // Handles what reached the player since the last look: a renewal means
    // the spin in flight was played; a jackpot's bankroll must agree.
    void look(player& p)
    {
        for (; p.seen < p.slots->got.size(); ++p.seen) {
            const received& m = p.slots->got[p.seen];
            if (m.id == 8023) {
                ASSERT_TRUE(p.inFlight) << p.name << ": a result nobody asked for";
                p.play();
                p.queue.push_back(m.body.substr(4));
                p.inFlight = false;
            } else if (m.id == 8032 && m.body.size() >= 32 && read32(m.body, 0) == slotsUserInfoFlag::jackpotBankroll) {
                const int64_t told = int64_t(int32_t(read32(m.body, 28))) * 1000000000 + int32_t(read32(m.body, 20));
                EXPECT_EQ(told, p.bankroll) << p.name << ": the jackpot bankroll";
            }
        }
    }

    void closeAll()
    {
        for (player& p : players) {
            for (Peer* peer : {p.slots.get(), p.lobby.get()}) {
                if (!peer)
                    continue;
                peer->conn->disconnect(0);
                peer->conn->release();
            }
            p.slots.reset();
            p.lobby.reset();
        }
    }
    void TearDown() override
    {
        closeAll();
        SlotsOverTcp::TearDown();
    }
};

TEST_F(HostKills, NoMoneyAPlayerWasToldIsLost)
{
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "SpindrelTest"}), 0);
    ASSERT_TRUE(net.load("Vorsk3OL"));
    const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    players.resize(3);
    players[0].name = "crasha", players[0].machine = 1001;
    players[1].name = "crashb", players[1].machine = 1001;
    players[2].name = "crashc", players[2].machine = 2001;
    for (int run = 0; run <= kKills; ++run) {
        if (run > 0) {
            ASSERT_GT(restart(), 0) << host.printed;
        }
        for (player& p : players)
            ASSERT_NO_FATAL_FAILURE(join(p, run == 0));
        if (run == kKills)
            break;
        // The kill comes right after a chosen player's chosen spin left.
        const size_t victim = rng() % players.size();
        const int killAt = 1 + int(rng() % kMostSpinsPerRun);
        for (player& p : players)
            spin(p);
        bool killed = false;
        while (!killed) {
            Qor::mApp::app->handleEvent();
            for (player& p : players) {
                ASSERT_NO_FATAL_FAILURE(look(p));
                if (!p.inFlight && p.spins < kMostSpinsPerRun)
                    spin(p);
                if (&p == &players[victim] && p.spins >= killAt && !killed) {
                    usleep(rng() % 1500);
                    ASSERT_EQ(kill(host.pid, SIGKILL), 0);
                    waitpid(host.pid, nullptr, 0);
                    host.pid = -1;
                    killed = true;
                }
            }
        }
        // What was already on its way still counts as told.
        for (int i = 0; i < 20; ++i)
            Qor::mApp::app->handleEvent();
        for (player& p : players)
            ASSERT_NO_FATAL_FAILURE(look(p));
        closeAll();
    }
    closeAll();
    net.unload();
}

// A player who comes back to the machine he was at, after leaving or after
// the host was killed, makes no new choosing: more comebacks in a minute
// than he has choosings still give him his machine each time, and his ten
// choosings of other machines are still his.
TEST_F(HostKills, ComingBackToOnesMachineIsNoChoosing)
{
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "SpindrelTest"}), 0);
    ASSERT_TRUE(net.load("Vorsk3OL"));
    players.resize(1);
    player& p = players[0];
    p.name = "returner", p.machine = 1001;
    ASSERT_NO_FATAL_FAILURE(join(p, true));
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        closeAll();
        if (round == 12) {
            ASSERT_EQ(kill(host.pid, SIGKILL), 0);
            waitpid(host.pid, nullptr, 0);
            host.pid = -1;
            ASSERT_GT(restart(), 0) << host.printed;
        }
        ASSERT_NO_FATAL_FAILURE(join(p, false));
    }
    // The first choosing was his (unless the kill came before its count was
    // written, some seconds' worth); nine more of other machines are
    // allowed, and the limit still holds.
    size_t layouts = p.slots->count(8030), refusals = p.slots->count(8018);
    const size_t layoutsBefore = layouts;
    for (int i = 0; i < 11; ++i) {
        p.slots->sendRaw(8022, u32(i % 2 ? 1001 : 2001) + u32(0));
        ASSERT_TRUE(loopUntil([&] { return p.slots->count(8030) + p.slots->count(8018) > layouts + refusals; }));
        layouts = p.slots->count(8030);
        refusals = p.slots->count(8018);
    }
    EXPECT_GE(layouts - layoutsBefore, 9u);
    EXPECT_LE(layouts - layoutsBefore, 10u);
    EXPECT_GE(refusals, 1u);
    closeAll();
    net.unload();
}

} // namespace

} // namespace crash_test_unit
