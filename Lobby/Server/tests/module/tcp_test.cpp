// The built module in the server host, reached over TCP on loopback through
// the online networking library, as a lobby client reaches it.
#include "moduleKit.h"

#include <csignal>

#include "hostOverTcp.h"

namespace tcp_test_unit {

using namespace lobbymod;
using testkit::loopUntil;

namespace {

class OverTcp : public testkit::HostOverTcp {
protected:
    OverTcp() : HostOverTcp({"addon3Module.txt", kAddon, "qvlobbytcp", "lobbytcptest"}) {}
};

TEST_F(OverTcp, LoginThroughTheServerHost)
{
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3"}), 0);
    testkit::NetLibrary net;
    ASSERT_TRUE(net.load("Vorsk3OL"));
    {
        Client a(net.newConnection());
        a.start();
        ASSERT_TRUE(loopUntil([&] { return a.up || !a.got.empty(); })) << host.printed;
        ASSERT_TRUE(a.up) << ::testing::PrintToString(a.got);
        a.login("tcpuser");
        ASSERT_TRUE(loopUntil([&] { return a.got.size() >= 3; }));
        EXPECT_EQ(a.got, kLoginLines);
        // Logged in, the client is no longer held to login-sized frames
        // (a frame of 10,000 bytes: a line within the chat bound once its
        // trailing spaces are cut).
        std::string longLine = std::string(500, 'x') + std::string(9500, ' ');
        tag_lobbyChat chat{0, cs(""), cs(longLine)};
        a.conn->sendMessage(qvIdOf<tag_lobbyChat>.wire, &chat);
        ASSERT_TRUE(loopUntil([&] { return a.got.size() >= 4 || a.dropped; }));
        EXPECT_FALSE(a.dropped);
        EXPECT_EQ(a.got.back(), "1002");
        a.got.clear();

        Client b(net.newConnection());
        b.start();
        ASSERT_TRUE(loopUntil([&] { return b.up; }));
        b.login("TcpUser");
        ASSERT_TRUE(loopUntil([&] { return !b.got.empty(); }));
        EXPECT_EQ(b.got[0].rfind("text That user name is in use in the lobby now.", 0), 0u);
        a.conn->disconnect(0);
        a.conn->release();
        b.conn->disconnect(0);
        b.conn->release();
    }
    ASSERT_EQ(kill(host.pid, SIGTERM), 0);
    EXPECT_EQ(host.waitExit(), 0);
    net.unload();
    std::string all = hostFile("serverhost.log");
    EXPECT_NE(all.find("PINGSTAT: user \"tcpuser\""), std::string::npos) << all;
}

} // namespace

} // namespace tcp_test_unit
