// The test build of the slots module beside the lobby module in the server
// host, over TCP on loopback: a lobby client asks for the slots game and
// gets its seat reservation; a slots client brings it to the slots server,
// is seated, picks the test machine, spins and reads its money; the host
// stops with the player on and the server keeps its money in the per-player
// file. The slots client speaks raw bytes, written here from the wire layout.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include <Connection3.h>

#include "hostOverTcp.h"
#include "rawPeer.h"

namespace tcp_test_unit {

using namespace lobbyServerNS;
using testkit::loopUntil;

namespace {

using namespace wire;

using namespace slotsmodtest;

TEST_F(SlotsOverTcp, ReservedPlayerSpinsAndItsMoneyIsKept)
{
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "SpindrelTest"}), 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    uint32_t credit = 0, bankroll = 0;
    {
        MessageFactory lobbyCodec;
        Peer lobby(net.newConnection());
        lobby.conn->setName("player");
        lobby.conn->setKey("pw");
        lobby.conn->connect("Hallmoot3", &lobby, &lobbyCodec, &lobby, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return lobby.up || lobby.failed; })) << host.printed;
        tag_lobbyUser2 login{0, const_cast<char*>("tcpuser"), false, 3u << 24 | 2u << 16 | 1u << 8 | 9u, 3};
        lobby.conn->sendMessage(qvIdOf<tag_lobbyUser2>.wire, &login);
        ASSERT_TRUE(loopUntil([&] { return lobby.count(qvIdOf<tag_lobbyGameList2>.wire) > 0; }));
        tag_lobbyRequestGame2 ask{0, const_cast<char*>("x"), 0};
        lobby.conn->sendMessage(qvIdOf<tag_lobbyRequestGame2>.wire, &ask);
        ASSERT_TRUE(loopUntil([&] { return !lobby.reservation.empty(); })) << host.printed;
        ASSERT_EQ(lobby.reservation.size(), 32u);

        rawCodec codec;
        Peer intruder(net.newConnection());
        intruder.raw = true;
        intruder.conn->setName("player");
        intruder.conn->setKey("pw");
        intruder.conn->connect("Spindrel", &intruder, &codec, &intruder, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return intruder.up || intruder.failed; }));
        ASSERT_TRUE(intruder.up) << host.printed;
        intruder.sendRaw(8003, user3("tcpuser", std::string(32, '0')));
        intruder.sendRaw(8002, u32(0) + str("tcpuser"));
        ASSERT_TRUE(loopUntil([&] { return intruder.count(8018) >= 1; }));

        Peer slots(net.newConnection());
        slots.raw = true;
        slots.conn->setName("player");
        slots.conn->setKey("pw");
        slots.conn->connect("Spindrel", &slots, &codec, &slots, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return slots.up; }));
        slots.sendRaw(8003, user3("tcpuser", lobby.reservation));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8010) > 0; })) << host.printed;
        slots.sendRaw(8022, u32(1001) + u32(0));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8023) >= 10; }));
        EXPECT_EQ(slots.count(8030), 1u);
        for (int i = 0; i < 3; ++i)
            slots.sendRaw(8031, u16(3) + u32(110) + u32(0) + u32(1));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8023) >= 13; }));
        slots.sendRaw(8032, u32(slotsUserInfoFlag::askAll) + std::string(54, '\0') + str("") + str(""));
        ASSERT_TRUE(loopUntil([&] { return slots.count(8032) > 0; }));
        const received* info = slots.last(8032);
        ASSERT_NE(info, nullptr);
        ASSERT_GE(info->body.size(), 24u);
        EXPECT_EQ(read32(info->body, 0), (slotsUserInfoFlag::setForm | slotsUserInfoFlag::allFields));
        credit = read32(info->body, 16);
        bankroll = read32(info->body, 20);
        EXPECT_LE(credit, 400u - 3u + 3000u);
        intruder.conn->disconnect(0);
        intruder.conn->release();
        lobby.conn->disconnect(0);
        lobby.conn->release();
        // The host stops with the player still at the machine: the player is saved.
        ASSERT_EQ(kill(host.pid, SIGTERM), 0);
        EXPECT_TRUE(loopUntil([&] { return slots.dropped; }));
        slots.conn->release();
    }
    EXPECT_EQ(host.waitExit(), 0);
    net.unload();
    std::string file = hostFile("wubrikol/druvslots.db");
    size_t at = file.find(std::string("tcpuser\r"));
    ASSERT_NE(at, std::string::npos) << file.size();
    size_t words = at + 8;
    ASSERT_GE(file.size(), words + 68);
    EXPECT_EQ(read32(file, words + 8), credit);
    EXPECT_EQ(read32(file, words), bankroll);
    EXPECT_EQ(read32(file, words + 20), 1001u); // the machine in use
}

// A host set up the way the run script sets it up: its profile gets a random
// server key of its own (32 hex digits, readable by its owner only, kept by
// later runs), and a client that poses as the lobby is refused with any other
// key, the keys that were once built in among them.
TEST_F(SlotsOverTcp, RunScriptHostTrustsOnlyItsOwnKey)
{
    const std::string prefs = host.dir + "/config/Tavrel", pref = prefs + "/serverhost.pref";
    std::remove(pref.c_str());
    const std::string setUp = std::string("'" QV_SCRIPTS_DIR "/hostprofile' '") + prefs + "' 0";
    ASSERT_EQ(std::system(setUp.c_str()), 0);
    struct stat st {};
    ASSERT_EQ(stat(pref.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string written = hostFile("serverhost.pref");
    size_t at = written.find("\nserverKeys=");
    ASSERT_NE(at, std::string::npos) << written;
    at += 12;
    const std::string key = written.substr(at, written.find('\n', at) - at);
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    ASSERT_EQ(std::system(setUp.c_str()), 0);
    EXPECT_EQ(hostFile("serverhost.pref"), written);

    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "SpindrelTest"}), 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    rawCodec codec;
    for (std::string forged : {"Qvantorp", "Marnivex", "", "0123456789abcdef0123456789abcdef"}) {
        SCOPED_TRACE(forged);
        Peer lobby(net.newConnection());
        lobby.conn->setName("#Hallmoot3");
        lobby.conn->setKey(forged.c_str());
        lobby.conn->connect("Spindrel", &lobby, &codec, &lobby, 0, 0);
        ASSERT_TRUE(loopUntil([&] { return lobby.up || lobby.failed; }));
        EXPECT_TRUE(lobby.failed);
        lobby.conn->release();
    }
    Peer lobby(net.newConnection());
    lobby.conn->setName("#Hallmoot3");
    lobby.conn->setKey(key.c_str());
    lobby.conn->connect("Spindrel", &lobby, &codec, &lobby, 0, 0);
    ASSERT_TRUE(loopUntil([&] { return lobby.up || lobby.failed; }));
    EXPECT_TRUE(lobby.up);
    lobby.conn->release();
    net.unload();
}

} // namespace

} // namespace tcp_test_unit
