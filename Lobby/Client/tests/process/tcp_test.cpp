// The session over TCP through the online networking library: a lobby that
// cannot be reached, the server named on the command line, and a migration
// to the server an order names (the built lobby module in the server host).
#include "sessionKit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "hostOverTcp.h"
#include "mApp.h"
#include "mIniFile.h"

namespace tcp_test_unit {

using namespace sessionkit;
using testkit::loopUntil;

namespace {

char const* kAddon = "1\n500\nSlotsService\nslots_client\nModule Slots\n1\n2\n\n\n0\n\n0\n";

class OverTcp : public testkit::HostOverTcp {
protected:
    OverTcp() : HostOverTcp({"addon3Module.txt", kAddon, "qvclienttcp", "client_tests"}) {}
    void SetUp() override
    {
        HostOverTcp::SetUp();
        watchSession();
    }
    void TearDown() override
    {
        endSession();
        HostOverTcp::TearDown();
    }
    // The host's lobby offers the online lobby's service name.
    int startLobby()
    {
        testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref", "[Name]\nHallmoot3=lobbyServer\n");
        return startHost({"--port", "0", "Hallmoot3"});
    }
    static void pointAt(std::string const& port)
    {
        Qor::mIniFile ini("config.txt");
        ini.setStr("Server", "nameServerURL", "127.0.0.1");
        ini.setStr("Server", "nameServerPort", port.c_str());
    }
    static std::string configPort()
    {
        Qor::mIniFile ini("config.txt");
        return ini.getStr("Server", "nameServerPort", "");
    }
    static bool seen(unsigned long id) { return std::find(records.begin(), records.end(), id) != records.end(); }
};

TEST_F(OverTcp, AnUnreachableLobbyIsReportedThenLookedForAgain)
{
    pointAt("1");
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    ASSERT_TRUE(loopUntil([] { return !texts.empty(); }));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("message:The Tavrel games server can't be located.", 0), 0u) << texts[0];
    EXPECT_TRUE(run().fetchServerLocations);
    ASSERT_TRUE(loopUntil([] { return asks == 1; }));
    EXPECT_EQ(client, nullptr);

    texts.clear();
    program().restartDone();
    // A server-location host is configured, but nothing answers there. It is
    // a loopback address: a name would wait on the machine's resolver, which
    // under load (or with no network) can take longer than the test waits.
    Qor::mApp::app->setProfileString("Lobby", "serverLocationHost", "127.0.0.1:1");
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    ASSERT_TRUE(loopUntil([] { return texts.size() >= 2; }));
    EXPECT_EQ(texts[0].rfind("message:Unable to download the server location file.", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("message:The Tavrel games server still can't be located.", 0), 0u) << texts[1];
    EXPECT_FALSE(run().fetchServerLocations);
}

TEST_F(OverTcp, TheCommandLineNamesTheServer)
{
    int port = startLobby();
    ASSERT_GT(port, 0);
    pointAt("1");
    std::string line = "/v=127.0.0.1 /t=" + std::to_string(port) + " /u=Ann /p=pw /o";
    processCmdLineArg(&line);
    EXPECT_TRUE(askOnline());
    EXPECT_EQ(configPort(), std::to_string(port));
    ASSERT_TRUE(loopUntil([] { return seen(lobbyMsg::lobbyReady.wire); }))
        << ::testing::PrintToString(texts) << host.printed;
    EXPECT_TRUE(client->isOnline());
}

TEST_F(OverTcp, AMigrationOrderMovesTheSessionToItsServer)
{
    int port = startLobby();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    ASSERT_TRUE(loopUntil([] { return seen(lobbyMsg::lobbyReady.wire); })) << ::testing::PrintToString(texts);
    Qor::mModule* before = client->netLibrary();
    // A second holder of the library: the migration releases it until it
    // is unloaded all the same.
    ASSERT_EQ(Qor::mModule::load("Vorsk3OL"), before);
    pointAt("1");
    records.clear();
    client->orderMigration("127.0.0.1", std::to_string(port).c_str(), "mig-7");
    ASSERT_TRUE(client->initNetworking(true, false));
    EXPECT_EQ(client->pendingMigration(), nullptr);
    ASSERT_NE(client->netLibrary(), nullptr);
    EXPECT_EQ(client->netLibrary()->getRefCount(), 1);
    EXPECT_EQ(configPort(), std::to_string(port));
    ASSERT_TRUE(loopUntil([] { return seen(lobbyMsg::lobbyReady.wire); })) << ::testing::PrintToString(texts);
    EXPECT_TRUE(client->migrationTicket().empty());
}

// A crowd of silent connections from the player's own address fills its
// places and those to wait in: the host tells the player's connect it is
// busy, and the session says it waits and tries again (never "can't be
// located", never giving up); once the crowd leaves it gets in.
TEST_F(OverTcp, BehindACrowdAtItsAddressThePlayerWaitsAndGetsInOnceItLeaves)
{
    testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                       "[Name]\nHallmoot3=lobbyServer\n[Vorsk]\nmaxPendingPerAddress=4\nsilentHandshakeMs=15000\n");
    int port = startHost({"--port", "0", "Hallmoot3"});
    ASSERT_GT(port, 0);
    std::vector<int> crowd;
    for (int i = 0; i < 2 * 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        crowd.push_back(fd);
    }
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    const std::string waiting = "message:The Tavrel games server is busy, so we are waiting for a place.";
    auto waits = [&] {
        return size_t(
            std::count_if(texts.begin(), texts.end(), [&](std::string const& t) { return t.rfind(waiting, 0) == 0; }));
    };
    ASSERT_TRUE(loopUntil([&] { return waits() >= 2; })) << ::testing::PrintToString(texts);
    EXPECT_EQ(waits(), texts.size()) << "nothing but waiting: " << ::testing::PrintToString(texts);
    EXPECT_FALSE(seen(lobbyMsg::lobbyReady.wire));
    for (int fd : crowd)
        ::close(fd);
    ASSERT_TRUE(loopUntil([] { return seen(lobbyMsg::lobbyReady.wire); })) << ::testing::PrintToString(texts);
    EXPECT_EQ(asks, 0) << "never asked to log in again";
    EXPECT_EQ(waits(), texts.size()) << ::testing::PrintToString(texts);
}

} // namespace

} // namespace tcp_test_unit
