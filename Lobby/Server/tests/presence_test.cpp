// Who is here, through the in-process networking library: everyone in the
// lobby hears who comes and goes and which open groups there are, and is
// answered when asking who is playing or where a player is.
#include "lobbyTestKit.h"

#include <algorithm>

#include "sourceEnvironment.h"

namespace presence_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using Lines = std::vector<std::string>;

class Presence : public ServerFixture {
protected:
    static Lines takePresence(Client& c)
    {
        Lines v;
        v.swap(c.presence);
        return v;
    }
};

TEST_F(Presence, EveryoneHearsWhoComesAndGoesAndOfOpenGroups)
{
    Client& a = loggedIn("ann");
    EXPECT_EQ(takePresence(a), (Lines{"1001 ann"})) << "the player is in the list too";
    a.createGroup("Open");
    clients.push_back(std::make_unique<Client>());
    Client& b = *clients.back();
    b.login("bea");
    b.createGroup("Shut", 100, 1);
    EXPECT_EQ(takePresence(b), (Lines{"1001 ann", "1001 bea", "1011 Open", "1011 Shut (private)"}))
        << "a private group is listed to its leader alone, marked";
    EXPECT_EQ(takePresence(a), (Lines{"1011 Open", "1001 bea"}));
    Client& c = loggedIn("cid");
    EXPECT_EQ(takePresence(c), (Lines{"1001 ann", "1001 bea", "1001 cid", "1011 Open"}));
    takePresence(a);
    clients.erase(clients.begin() + 1); // bea's client goes away
    pump();
    EXPECT_EQ(takePresence(a), (Lines{"1004 bea"}));
    EXPECT_EQ(takePresence(c), (Lines{"1004 bea"}));
    a.leave("Open");
    EXPECT_EQ(takePresence(c), (Lines{"1012 Open"}));
    EXPECT_EQ(takePresence(a), (Lines{"1012 Open"}));
}

TEST_F(Presence, WhoIsPlayingAndWhereIsAPlayer)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    b.send(lobbyMsg::lobbyListPlayers, all);
    EXPECT_EQ(b.take(), (Lines{"1026 Players in the lobby:\n  ann\n  bea\n"}));
    struct {
        const char* asked;
        const char* answer;
    } const cases[] = {{"ANN", "1054 ann @Hallmoot3"}, {"nobody", "1054 nobody "}, {"", "1054  "}};
    for (auto const& f : cases) {
        tag_lobbyFindUser find{cs(f.asked)};
        b.send(lobbyMsg::lobbyFindUser, find);
        EXPECT_EQ(b.take(), (Lines{f.answer})) << f.asked;
        // Asking to join the player is answered with where the player is.
        tag_lobbyRequestJoinUser join{cs(f.asked), false};
        b.send(lobbyMsg::lobbyRequestJoinUser, join);
        EXPECT_EQ(b.take(), (Lines{f.answer})) << "join " << f.asked;
    }
    EXPECT_TRUE(a.take().empty());
}

TEST_F(Presence, ALongListComesInPieces)
{
    for (int i = 0; i < 45; ++i)
        loggedIn("p" + std::to_string(100 + i));
    Client& z = loggedIn("zed");
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    z.send(lobbyMsg::lobbyListPlayers, all);
    Lines const got = z.take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("1026 Players in the lobby:\n  p100\n", 0), 0u);
    EXPECT_EQ(std::count(got[0].begin(), got[0].end(), '\n'), 41) << "the heading and forty names";
    EXPECT_EQ(got[1], "1026   p140\n  p141\n  p142\n  p143\n  p144\n  zed\n");
}

// Telling everyone of everyone costs the square of the crowd: beyond the
// bound a newcomer sees the listed players and himself, and nobody hears
// of him; "who is playing" says how many more there are.
class BoundedPresence : public Presence {
protected:
    void beforeEntry() override { profile()["LobbyServer/presenceLimit"] = "2"; }
};

TEST_F(BoundedPresence, AboveTheBoundNoOneElseIsTold)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    Client& c = loggedIn("cid");
    EXPECT_EQ(takePresence(c), (Lines{"1001 ann", "1001 bea", "1001 cid"}));
    EXPECT_EQ(takePresence(a), (Lines{"1001 ann", "1001 bea"}));
    c.createGroup("Late");
    EXPECT_TRUE(takePresence(a).empty()) << "a crowd above the bound hears of no new group";
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    b.send(lobbyMsg::lobbyListPlayers, all);
    EXPECT_EQ(b.take(), (Lines{"1026 Players in the lobby:\n  ann\n  bea\n  ... and 1 more\n"}));
    // A listed player who leaves is taken off every list; one who was not
    // listed goes unannounced, and so does the group no one was told of.
    takePresence(b);
    clients.erase(clients.begin() + 2);
    pump();
    EXPECT_TRUE(takePresence(a).empty());
    clients.erase(clients.begin() + 1);
    pump();
    EXPECT_EQ(takePresence(a), (Lines{"1004 bea"}));
}

// Guests from one address cannot hide the players: a named player takes
// the place of the guest listed last, his group is told, "who is playing"
// names him, and when a place frees the player hidden longest (a named one
// before any guest) is listed and hears what he missed.
TEST_F(BoundedPresence, GuestsCannotPushNamedPlayersOut)
{
    Client& ann = loggedIn("ann");
    std::vector<Client*> guests;
    for (const char* g : {"guest1", "guest2", "guest3"}) {
        guests.push_back(&connect());
        guests.back()->login5(g, "");
        guests.back()->take();
    }
    EXPECT_EQ(takePresence(ann), (Lines{"1001 ann", "1001 guest1"}));
    Client& bob = loggedIn("bob");
    EXPECT_EQ(takePresence(ann), (Lines{"1004 guest1", "1001 bob"}));
    EXPECT_EQ(takePresence(bob), (Lines{"1001 ann", "1001 guest1", "1001 bob"}));
    bob.createGroup("Bob's table");
    EXPECT_EQ(takePresence(ann), (Lines{"1011 Bob's table"}));
    EXPECT_EQ(takePresence(bob), (Lines{"1011 Bob's table"}));
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    ann.send(lobbyMsg::lobbyListPlayers, all);
    EXPECT_EQ(ann.take(), (Lines{"1026 Players in the lobby:\n  ann\n  bob\n  ... and 3 more\n"}));

    // A named player is kept off only by named players, and is listed first
    // when a place frees.
    Client& cid = loggedIn("cid");
    EXPECT_TRUE(takePresence(ann).empty());
    takePresence(cid);
    clients.erase(std::find_if(clients.begin(), clients.end(), [&](auto& c) { return c.get() == &ann; }));
    pump();
    EXPECT_EQ(takePresence(bob), (Lines{"1004 ann", "1001 cid"}));
    EXPECT_EQ(takePresence(cid), (Lines{"1004 ann"})) << "what changed since he came";
    // Then the guest hidden longest; a guest never pushes anyone out.
    Client* first = guests[1];
    takePresence(*first);
    clients.erase(std::find_if(clients.begin(), clients.end(), [&](auto& c) { return c.get() == &cid; }));
    pump();
    EXPECT_EQ(takePresence(bob), (Lines{"1004 cid", "1001 guest2"}));
    EXPECT_EQ(takePresence(*first), (Lines{"1004 guest1", "1004 ann", "1001 bob", "1011 Bob's table"}));
}

// A crowd of guests from one address may fill the list while no one else
// comes, but it gets a share of it, not all of it: a guest from another
// address takes the place of the crowd's newest guest (and his group is
// told), while the crowd's next guest stays hidden.
class SharedPresence : public Presence {
protected:
    void beforeEntry() override { profile()["LobbyServer/presenceLimit"] = "4"; }
    // A guest logged in over a connection from `address`.
    FakeConn& guestFrom(const std::string& address, const std::string& name)
    {
        fakes.push_back(std::make_unique<FakeConn>());
        FakeConn& c = *fakes.back();
        std::string info = "player@" + address + ":4100";
        server->onConnectionSucceeded(&c, 0, &info);
        static char e[1] = {0};
        tag_lobbyUser5 u{};
        u.userName = cs(name);
        u.version = packVersion(3, 2, 1, 9);
        u.platform = 3;
        u.text1 = u.text2 = u.text3 = u.text4 = e;
        u.guidName = e;
        server->onMessageReceived(lobbyMsg::lobbyUser5.wire, &u, &c, 0);
        return c;
    }
    void TearDown() override
    {
        for (auto& c : fakes)
            server->onConnectionDropped(1, c.get(), 0);
        Presence::TearDown();
    }
    std::vector<std::unique_ptr<FakeConn>> fakes;
};

TEST_F(SharedPresence, OneAddressGetsAShareOfTheListNotAllOfIt)
{
    Client& ann = loggedIn("ann");
    auto heard = [&] {
        pump();
        return takePresence(ann);
    };
    for (int i = 1; i <= 6; ++i)
        guestFrom("10.0.0.1", "guest" + std::to_string(i));
    EXPECT_EQ(heard(), (Lines{"1001 ann", "1001 guest1", "1001 guest2", "1001 guest3"}));
    // The honest guest from elsewhere is listed at once, and so is his group.
    FakeConn& honest = guestFrom("10.0.0.2", "guest9");
    EXPECT_EQ(heard(), (Lines{"1004 guest3", "1001 guest9"}));
    tag_lobbyCreateGroup g{cs("Nine's table"), 0, 0, 10};
    server->onMessageReceived(lobbyMsg::lobbyCreateGroup.wire, &g, &honest, 0);
    EXPECT_EQ(heard(), (Lines{"1011 Nine's table"}));
    // The crowd's next guest does not take it back; nor does a second guest
    // from the honest one's address take a crowd's place while the crowd
    // holds no more than one over his address's.
    guestFrom("10.0.0.1", "guest7");
    guestFrom("10.0.0.2", "guest10");
    EXPECT_TRUE(heard().empty());
    // A third address's guest takes the crowd's next place.
    guestFrom("10.0.0.3", "guest11");
    EXPECT_EQ(heard(), (Lines{"1004 guest2", "1001 guest11"}));
    // A named player still comes before every guest: the crowd's last goes.
    Client& bob = loggedIn("bob");
    EXPECT_EQ(heard(), (Lines{"1004 guest1", "1001 bob"}));
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    bob.take();
    bob.send(lobbyMsg::lobbyListPlayers, all);
    pump();
    EXPECT_EQ(bob.take(), (Lines{"1026 Players in the lobby:\n  ann\n  guest9\n  guest11\n  bob\n  ... and 8 more\n"}));
}

class NoticeOfTheDay : public ServerFixture {
protected:
    void beforeEntry() override { profile()["LobbyServer/messageOfTheDay"] = "Poker night at nine :-)\rnot this"; }
};

TEST_F(NoticeOfTheDay, EveryArrivalGetsItInOneLine)
{
    for (const char* name : {"ann", "bea"}) {
        Client& c = connect();
        c.login(name);
        Lines got = c.take();
        EXPECT_EQ(std::count(got.begin(), got.end(), "text ~!mPoker night at nine :-)"), 1) << name;
    }
}

} // namespace

} // namespace presence_test_unit
