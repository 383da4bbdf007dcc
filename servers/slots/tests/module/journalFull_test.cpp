// A host whose files may not grow (a file-size limit, as a full disk does)
// cannot open its money journal: the slots server refuses a spin, tells the
// player and keeps the money; once the limit is lifted it goes on by itself,
// and after a kill -9 the player comes back with the money it was told.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace journalFull_test_unit {

using testkit::loopUntil;

namespace {

using namespace slotsmodtest;

struct money {
    int32_t credit = -1, bankroll = -1;
};

class JournalFull : public SlotsOverTcp {
protected:
    testkit::NetLibrary net;
    rawCodec codec;
    std::unique_ptr<MessageFactory> lobbyCodec;
    std::unique_ptr<Peer> lobby, slots;

    // Logs "fulluser" in through the lobby and seats it at machine 1001.
    void join()
    {
        lobbyCodec = std::make_unique<MessageFactory>();
        lobby = std::make_unique<Peer>(net.newConnection());
        lobby->conn->setName("player");
        lobby->conn->setKey("pw");
        lobby->conn->connect("Hallmoot3", lobby.get(), lobbyCodec.get(), lobby.get(), 0, 0);
        ASSERT_TRUE(loopUntil([&] { return lobby->up || lobby->failed; })) << host.printed;
        tag_lobbyUser2 login{0, const_cast<char*>("fulluser"), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 3};
        lobby->conn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &login);
        ASSERT_TRUE(loopUntil([&] { return lobby->count(qvIdOf<tag_lobbyGameList2>.wire) > 0; }));
        tag_lobbyRequestGame2 ask{0, const_cast<char*>("x"), 0};
        lobby->conn->sendMessage(qvIdOf<tag_lobbyRequestGame2>.wire, &ask);
        ASSERT_TRUE(loopUntil([&] { return !lobby->reservation.empty(); })) << host.printed;
        slots = std::make_unique<Peer>(net.newConnection());
        slots->raw = true;
        slots->conn->setName("player");
        slots->conn->setKey("pw");
        slots->conn->connect("Spindrel", slots.get(), &codec, slots.get(), 0, 0);
        ASSERT_TRUE(loopUntil([&] { return slots->up; }));
        slots->sendRaw(8003, user3("fulluser", lobby->reservation));
        ASSERT_TRUE(loopUntil([&] { return slots->count(8010) > 0; })) << host.printed;
        slots->sendRaw(8022, u32(1001) + u32(0));
        ASSERT_TRUE(loopUntil([&] { return slots->count(8023) >= 10; }));
    }
    // The money as the server holds it now.
    money ask()
    {
        const size_t before = slots->count(8032);
        slots->sendRaw(8032, u32(slotsUserInfoFlag::askAll) + std::string(54, '\0') + str("") + str(""));
        money m;
        if (!loopUntil([&] { return slots->count(8032) > before; }))
            return m;
        const received* info = slots->last(8032);
        if (info && info->body.size() >= 24) {
            m.credit = int32_t(read32(info->body, 16));
            m.bankroll = int32_t(read32(info->body, 20));
        }
        return m;
    }
    void leave()
    {
        for (auto* peer : {slots.get(), lobby.get()})
            if (peer) {
                peer->conn->disconnect(0);
                peer->conn->release();
            }
        slots.reset();
        lobby.reset();
    }
    void TearDown() override
    {
        leave();
        net.unload();
        SlotsOverTcp::TearDown();
    }
};

TEST_F(JournalFull, PlayStopsUntilTheJournalCanBeWrittenAndNothingToldIsLost)
{
    // The host inherits a limit below the journal's first 1 MiB of room.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = saved;
    low.rlim_cur = 256 << 10;
    setrlimit(RLIMIT_FSIZE, &low);
    const int port = host.start({"--port", "0", "Hallmoot3", "SpindrelTest"});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_GT(port, 0) << host.printed;
    ASSERT_TRUE(testkit::pointClientsAt(port));
    ASSERT_TRUE(net.load("Vorsk3OL"));
    ASSERT_NO_FATAL_FAILURE(join());
    const money before = ask();
    ASSERT_GE(before.credit, 1);

    for (int i = 0; i < 2; ++i)
        slots->sendRaw(8031, u16(3) + u32(110) + u32(0) + u32(1));
    ASSERT_TRUE(loopUntil([&] { return slots->count(8032) >= 3; })) << "each refused spin resyncs the money";
    ASSERT_EQ(slots->texts.size(), 1u) << "the player is told once";
    EXPECT_NE(slots->texts[0].find("cannot record money"), std::string::npos) << slots->texts[0];
    const money refused = ask();
    EXPECT_EQ(refused.credit, before.credit);
    EXPECT_EQ(refused.bankroll, before.bankroll);
    EXPECT_NE(hostFile("serverhost.log").find("ERROR: the money journal"), std::string::npos);

    // The disk has room again: within a few heartbeats a spin is played.
    rlimit lifted = saved;
    ASSERT_EQ(prlimit(host.pid, RLIMIT_FSIZE, &lifted, nullptr), 0);
    money after = refused;
    for (auto const end = testwait::deadline();
         after.credit == before.credit && std::chrono::steady_clock::now() < end;) {
        usleep(250000);
        const size_t results = slots->count(8023);
        slots->sendRaw(8031, u16(3) + u32(110) + u32(0) + u32(1));
        ASSERT_TRUE(loopUntil([&] { return slots->count(8023) > results; }));
        after = ask();
    }
    ASSERT_NE(after.credit, before.credit) << hostFile("serverhost.log");
    EXPECT_NE(hostFile("serverhost.log").find("writes again"), std::string::npos);

    // Killed at once, the host comes back with the money the player was told.
    ASSERT_EQ(kill(host.pid, SIGKILL), 0);
    EXPECT_GE(host.waitExit(), 1000);
    leave();
    host.printed.clear();
    const int again = host.start({"--port", "0", "Hallmoot3", "SpindrelTest"});
    ASSERT_GT(again, 0) << host.printed;
    ASSERT_TRUE(testkit::pointClientsAt(again));
    ASSERT_NO_FATAL_FAILURE(join());
    const money back = ask();
    EXPECT_EQ(back.credit, after.credit);
    EXPECT_EQ(back.bankroll, after.bankroll);
}

} // namespace

} // namespace journalFull_test_unit
