// The slots server's data folder is its owner's alone: a host started under
// an empty umask, with a player who spins and a stop that writes every file,
// leaves "wubrikol" 0700 and each file in it 0600 (money, streams, the
// results key, the journal, the lock), and no temporary file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace dataModes_test_unit {

using testkit::loopUntil;

namespace {

using namespace slotsmodtest;

TEST_F(SlotsOverTcp, EveryFileOfTheDataFolderIsTheOwnersAlone)
{
    const mode_t oldMask = umask(0);
    const int port = startHost({"--port", "0", "Hallmoot3", "SpindrelTest"});
    umask(oldMask);
    ASSERT_GT(port, 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    {
        MessageFactory lobbyCodec;
        Peer lobby(net.newConnection());
        lobby.conn->setName("player");
        lobby.conn->setKey("pw");
        lobby.conn->connect("Hallmoot3", &lobby, &lobbyCodec, &lobby, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return lobby.up || lobby.failed; })) << host.printed;
        tag_lobbyUser2 login{0, const_cast<char*>("modeuser"), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 3};
        lobby.conn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &login);
        ASSERT_TRUE(loopUntil([&] { return lobby.count(qvIdOf<tag_lobbyGameList2>.wire) > 0; }));
        tag_lobbyRequestGame2 ask{0, const_cast<char*>("x"), 0};
        lobby.conn->sendMessage(qvIdOf<tag_lobbyRequestGame2>.wire, &ask);
        ASSERT_TRUE(loopUntil([&] { return !lobby.reservation.empty(); })) << host.printed;

        rawCodec codec;
        Peer slots(net.newConnection());
        slots.raw = true;
        slots.conn->setName("player");
        slots.conn->setKey("pw");
        slots.conn->connect("Spindrel", &slots, &codec, &slots, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return slots.up; }));
        slots.sendRaw(8003, user3("modeuser", lobby.reservation));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8010) > 0; })) << host.printed;
        slots.sendRaw(8022, u32(1001) + u32(0));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8023) >= 10; }));
        for (int i = 0; i < 3; ++i)
            slots.sendRaw(8031, u16(3) + u32(110) + u32(0) + u32(1));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8023) >= 13; }));
        lobby.conn->disconnect(0);
        lobby.conn->release();
        ASSERT_EQ(kill(host.pid, SIGTERM), 0);
        EXPECT_TRUE(loopUntil([&] { return slots.dropped; }));
        slots.conn->release();
    }
    EXPECT_EQ(host.waitExit(), 0);
    net.unload();
    const std::filesystem::path data = host.dir + "/config/Tavrel/wubrikol";
    struct stat st {};
    ASSERT_EQ(stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        names.push_back(name);
        ASSERT_EQ(lstat(e.path().c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
    for (const char* expected : {"druvslots.db", "druvslots.jnl"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    // The lock is held on the folder while the host runs; its file, which
    // only names the process, goes with a clean stop.
    EXPECT_EQ(std::find(names.begin(), names.end(), "spindrel.lock"), names.end());
}

} // namespace

} // namespace dataModes_test_unit
