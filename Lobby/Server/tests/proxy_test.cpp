// Proxies and the records that stand for a connection: the proxy marker,
// routed users, masquerading and untrusted peers, the drop of a proxy, and
// the record left after a failed login.
#include "lobbyTestKit.h"

#include "gameConnection.h"
#include "sourceEnvironment.h"

namespace proxy_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using Lines = std::vector<std::string>;

// The connection was closed (routing id 0) and handed back to the library.
bool droppedWhole(const FakeConn& c)
{
    return !c.disconnects.empty() && c.disconnects[0] == 0 && c.released == 1;
}

class Proxy : public ServerFixture {
protected:
    void connectFake(FakeConn& c, unsigned long rid)
    {
        std::string info = "peer@test";
        server->onConnectionSucceeded(&c, rid, &info);
    }
    void marker(FakeConn& c, unsigned long rid, const std::string& text = kProxyMarker)
    {
        std::string t = text;
        server->onMessageReceived(&t, &c, rid);
    }
    void login(FakeConn& c, unsigned long rid, const std::string& name)
    {
        tag_lobbyUser2 u{0, cs(name), false, packVersion(3, 2, 1, 9), 3};
        server->onMessageReceived(lobbyMsg::lobbyUser2.wire, &u, &c, rid);
    }
};

TEST_F(Proxy, TrustedMarkerMakesAProxyThatCarriesUsers)
{
    FakeConn p;
    p.trusted = true;
    connectFake(p, 0);
    EXPECT_EQ(server->userCount, 1);
    EXPECT_EQ(asLobbyUser(server->ctx.users.find(&p, 0))->hostAddress, "peer@test");
    marker(p, 0);
    auto* rec = asLobbyUser(server->ctx.users.find(&p, 0));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->dataBits, uint32_t(ubProxy));
    EXPECT_EQ(rec->getTimeoutAt(), 0u);
    EXPECT_EQ(server->userCount, 0);
    marker(p, 0); // a second marker changes nothing
    EXPECT_EQ(server->userCount, 0);

    connectFake(p, 5);
    connectFake(p, 6);
    EXPECT_EQ(server->userCount, 2);
    login(p, 5, "ron");
    login(p, 6, "sue");
    EXPECT_EQ(p.take(), (Lines{"5 1019 1", "5 1033 1", "5 1057 0", "6 1019 1", "6 1033 1", "6 1057 0"}));

    // The proxy itself is never pinged; its users are, on their routing ids
    // (the second a heartbeat after the first: their rounds are spread).
    advance(2000);
    Lines pings = p.take();
    EXPECT_EQ(pings, (Lines{"5 1000", "6 1000"}));

    // The proxy goes: every user it carried goes with it.
    logLines().clear();
    server->onConnectionDropped(1, &p, 0);
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
    EXPECT_EQ(server->userCount, 0);
    EXPECT_EQ(countLog("WARNING: dropped 2 users due to failed proxy server"), 1u);
    EXPECT_EQ(p.released, 1);
}

// The library holds a network client to login-sized frames; the lobby lifts
// the cap of a connection once its user has logged in, and only then.
TEST_F(Proxy, LoginLiftsTheFrameCapOfItsOwnConnectionOnly)
{
    FakeConn c;
    connectFake(c, 0);
    tag_lobbyKeepAlive k;
    server->onMessageReceived(lobbyMsg::lobbyKeepAlive.wire, &k, &c, 0);
    EXPECT_TRUE(c.frameLimits.empty());
    login(c, 0, "ann");
    EXPECT_EQ(c.frameLimits, std::vector<unsigned long>{0});

    const struct {
        const char* name;
        const char* why;
    } refused[] = {{"ann", "name in use"}, {"bad\nname", "unusable name"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        FakeConn other;
        connectFake(other, 0);
        login(other, 0, r.name);
        EXPECT_TRUE(other.frameLimits.empty());
        server->onConnectionDropped(1, &other, 0);
    }

    // A proxy's users log in on their routing ids; the proxy's own
    // connection is a trusted server's and keeps what the library gave it.
    FakeConn p;
    p.trusted = true;
    connectFake(p, 0);
    marker(p, 0);
    connectFake(p, 5);
    login(p, 5, "ron");
    EXPECT_NE(user("ron"), nullptr);
    EXPECT_TRUE(p.frameLimits.empty());
    server->onConnectionDropped(1, &p, 0);
    server->onConnectionDropped(1, &c, 0);
}

TEST_F(Proxy, RoutedUserOnAConnectionThatIsNoProxyIsDropped)
{
    FakeConn c;
    connectFake(c, 0);
    connectFake(c, 9);
    EXPECT_EQ(countLog("Dropping malicious user - masquerading as proxy..."), 1u);
    EXPECT_TRUE(droppedWhole(c));
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
    EXPECT_EQ(server->userCount, 0);
}

TEST_F(Proxy, UntrustedMarkerDropsTheConnection)
{
    FakeConn c;
    connectFake(c, 0);
    marker(c, 0);
    EXPECT_TRUE(droppedWhole(c));
    EXPECT_EQ(server->ctx.users.getHead(), nullptr);
    // Logged, but a stream of such connections makes one line a minute.
    const std::string line = "WARNING: connections dropped for a proxy marker without a server key: ";
    EXPECT_EQ(countLog(line + "1 "), 1u);
    for (int i = 0; i < 5; ++i) {
        FakeConn more;
        connectFake(more, 0);
        marker(more, 0);
        EXPECT_TRUE(droppedWhole(more));
    }
    EXPECT_EQ(countLog(line), 1u);
    advance(60000);
    EXPECT_EQ(countLog(line + "5 "), 1u);
}

TEST_F(Proxy, MarkerElsewhereOrWithMoreTextIsIgnored)
{
    FakeConn c;
    c.trusted = true;
    connectFake(c, 0);
    marker(c, 0, std::string(kProxyMarker) + "!");
    marker(c, 3);
    EXPECT_FALSE(asLobbyUser(server->ctx.users.find(&c, 0))->isProxy());
    EXPECT_TRUE(c.disconnects.empty());
    // A logged-in connection does not turn into a proxy either.
    login(c, 0, "tim");
    marker(c, 0);
    EXPECT_FALSE(asLobbyUser(server->ctx.users.find(&c, 0))->isProxy());
    EXPECT_EQ(server->userCount, 1);
    server->onConnectionDropped(1, &c, 0);
}

TEST_F(Proxy, FailedGuestNameLeavesANamelessRecordDroppedAfterFiveSeconds)
{
    // Every name the guest rule would try is taken.
    FakeConn others;
    std::string uid;
    server->ctx.guestNumber = 500;
    for (int i = 501; i <= 511; ++i) {
        std::string n = "Guest~" + std::to_string(i);
        new userDataQueue(server->ctx.users, n.c_str(), n.c_str(), &others, uint32_t(i), nullptr, server, uid);
    }
    FakeConn c;
    connectFake(c, 0);
    tag_lobbyUser5 u{};
    u.userName = cs("x");
    u.version = packVersion(3, 2, 1, 9);
    u.platform = 3;
    u.text1 = u.text2 = u.text3 = u.text4 = u.guidName = cs("");
    server->onMessageReceived(lobbyMsg::lobbyUser5.wire, &u, &c, 0);
    EXPECT_EQ(c.take(), Lines{std::string("0 1020 ") + lobbyText(txtGuestAddFailed) + " 1"});
    auto* rec = asLobbyUser(server->ctx.users.find(&c, 0));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->getUserName(), "");
    EXPECT_EQ(rec->dataBits, uint32_t(ubDropAtDeadline));
    // A real user of the old placeholder name is not refused meanwhile.
    FakeConn d;
    connectFake(d, 0);
    login(d, 0, "dazor");
    EXPECT_EQ(d.take(), (Lines{"0 1019 1", "0 1033 1", "0 1057 0"}));
    advance(5000);
    EXPECT_TRUE(droppedWhole(c));
    EXPECT_EQ(server->ctx.users.find(&c, 0), nullptr);
    server->onConnectionDropped(1, &d, 0);
    while (userQueue* q = server->ctx.users.findFirst(&others))
        server->ctx.users.remove(q, true, true);
}

TEST_F(Proxy, HandOverThatCannotBeCopiedTellsItsPlayersAtOnce)
{
    // Names so long that the copy of the record passes the decode limit.
    FakeConn c;
    std::string uid;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        names.push_back(std::string(60000, 'a') + std::to_string(i));
        new userDataQueue(server->ctx.users, names.back().c_str(), "acct", &c, uint32_t(i + 1), nullptr, server, uid);
    }
    std::vector<tag_seatPlayer> seats(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        seats[i] = tag_seatPlayer{0, cs(names[i]), false, false, false, 1, 0, cs("localhost")};
    tag_lobbyUserInfo3 rec{};
    rec.refNumber = 1;
    rec.playerCount = mUShort(seats.size());
    rec.players = seats.data();
    rec.reservationId = rec.seatWithUser = rec.seatWithGroup = rec.lobbyGroupName = rec.options = cs("");
    rec.text10 = rec.text13 = rec.owner = rec.lobbyName = cs("");
    auto* gc = new gameConnection(server->factory, server->serverKey, "Elsewhere", "mod", "Big Game", 0, nullptr);
    logLines().clear();
    gc->enqueueMsg(&rec, false);
    EXPECT_EQ(gc->pendingCount(), 0u);
    Lines got = c.take();
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got[0], "1 text " + notInstalledLine("Big Game"));
    EXPECT_EQ(got[99], "100 text " + notInstalledLine("Big Game"));
    EXPECT_EQ(countLog("ERROR: hand-over to Elsewhere could not be copied"), 1u);
    delete gc;
    while (userQueue* q = server->ctx.users.findFirst(&c))
        server->ctx.users.remove(q, true, true);
}

} // namespace

} // namespace proxy_test_unit
