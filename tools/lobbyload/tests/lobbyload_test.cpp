// The load tool against a real server host with a handful of guests: the
// crowd logs in, the chatters' lines and keep-alives come back, and the
// host's figures are read.
#include <gtest/gtest.h>

#include "hostChild.h"
#include "lobbyLoad.h"

namespace lobbyload_test_unit {

namespace {

using namespace lobbyload;

TEST(LobbyLoad, SmallCrowdLogsInAndChatsInGroupAndLobby)
{
    const std::string program = serverhostBesideMe();
    ASSERT_FALSE(program.empty());
    for (bool lobbyWide : {false, true}) {
        SCOPED_TRACE(lobbyWide ? "lobby chat" : "group chat");
        HostChild host;
        ASSERT_TRUE(host.start(program, {"Hallmoot3"})) << host.error();
        LoadOptions o;
        o.port = host.port();
        o.hostPid = host.pid();
        o.guests = 6;
        o.idleSeconds = 0.2;
        o.chatSeconds = 1.0;
        o.lobbyChat = lobbyWide;
        LoadResult r = runLoad(o);
        EXPECT_TRUE(r.ok) << describe(r);
        EXPECT_EQ(r.loggedIn, 6u);
        EXPECT_EQ(r.dropped, 0u);
        EXPECT_GE(r.chat.count, 2u); // both chatters' first lines at least
        EXPECT_GT(r.keepAlive.count, 2u);
        EXPECT_LE(r.chat.median, r.chat.p99);
        EXPECT_GE(r.hostCpu, 0.0);
        EXPECT_GT(r.rssPerClient, -1.0);
    }
}

TEST(LobbyLoad, NoHostIsAnErrorNotAHang)
{
    LoadOptions o;
    o.port = 1; // nothing listens there
    o.guests = 3;
    LoadResult r = runLoad(o);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_NE(describe(r).find("error: "), std::string::npos);
}

} // namespace

} // namespace lobbyload_test_unit
