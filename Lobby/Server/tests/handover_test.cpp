// Hand-over of users to a game server, through the in-process networking
// library: the lobby's 422 to a test game service, the 401 that confirms it,
// the 1042 each player receives, and the failures each player is told of.
#include "lobbyTestKit.h"

#include <map>
#include <set>

#include "gameConnection.h"
#include "sourceEnvironment.h"

namespace handover_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using Lines = std::vector<std::string>;

bool mentions(const Lines& lines, const std::string& part)
{
    for (auto& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// A game server: listens as "TestGame", keeps every 422 it gets.
class GameService final : public MessageListener3, public ConnectionListener3 {
public:
    GameService()
    {
        listener = Connection3::newConnection();
        listener->setName("#TestGame");
        listener->setKey("Qvantorp");
        EXPECT_EQ(listener->listen("TestGame", this, 0, &codec, this), 1);
    }
    ~GameService() { listener->release(); }
    void onMessageReceived(std::string*, Connection3*, unsigned long) override {}
    int onMessageReceived(unsigned long id, void* rec, Connection3* c, unsigned long) override
    {
        qvDispatch(id, rec, qvOverload{[&](tag_lobbyUserInfo3& r) { keep(r, c); }, [](qvUnhandled) {}});
        return 1;
    }
    void keep(const tag_lobbyUserInfo3& r, Connection3* c)
    {
        std::string s = std::to_string(r.refNumber) + " " + r.lobbyGroupName + " " + r.options + " " +
                        std::to_string(r.privateGame) + " " + std::to_string(r.gameIndex) + " " + r.lobbyName + ":";
        for (unsigned i = 0; i < r.playerCount; ++i) {
            std::string reservation = r.players[i].hostName;
            bool fresh = reservation.size() == 32 &&
                         reservation.find_first_not_of("0123456789abcdef") == std::string::npos &&
                         !seen.count(reservation);
            seen.insert(reservation);
            reservations[r.players[i].userName] = reservation;
            s += std::string(i ? "," : "") + r.players[i].userName + "@" + (fresh ? "new reservation" : reservation);
        }
        // A joiner is seated with the player he joins.
        if (r.joiner || (r.seatWithUser && *r.seatWithUser))
            s += std::string(" joining ") + r.seatWithUser;
        got.push_back(s);
        refs.push_back(r.refNumber);
        peer = c;
        trusted = c->isTrusted();
    }
    // Each seat's reservation, by player; a new one is 32 hex digits never seen before.
    std::map<std::string, std::string> reservations;
    std::set<std::string> seen;
    void onConnectionSucceeded(Connection3*, unsigned long, std::string const*) override {}
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int, Connection3*, unsigned long) override {}
    // The game says a player left it.
    void left(const std::string& name)
    {
        tag_lobbyUserResign r{cs(name)};
        peer->sendMessage(qvIdOf<tag_lobbyUserResign>.wire, &r, 0);
        pump();
    }
    void confirm(uint32_t ref)
    {
        tag_lobbyUsersOK ok{ref};
        peer->sendMessage(qvIdOf<tag_lobbyUsersOK>.wire, &ok, 0);
        pump();
    }

    MessageFactory codec;
    Connection3* listener = nullptr;
    Connection3* peer = nullptr;
    bool trusted = false;
    Lines got;
    std::vector<uint32_t> refs;
};

const char* const kAddon =
    "; games of the test package\n"
    "2\n"
    "300\n"
    "TestGame\nslots_client\nTest Slots\n0x0302\n7\nslots\nart\n12\nopts\n1\n"
    "Missing\nmissing_client\nNowhere Poker\n0\n0\n\n\n0\n\n0\n";

class HandOver : public ServerFixture {
protected:
    void beforeEntry() override { writeFile(prefsPath("Lobby/addon3Test.txt"), kAddon); }

    // ann leads a group of three.
    void groupOfThree(Client*& a, Client*& b, Client*& c)
    {
        a = &loggedIn("ann");
        b = &loggedIn("bea");
        c = &loggedIn("cid");
        a->createGroup("Table");
        b->join("Table");
        a->reply("Table", "bea", true);
        c->join("Table");
        a->reply("Table", "cid", true);
        a->take(), b->take(), c->take();
    }
};

TEST_F(HandOver, GameListFromTheAddonFile)
{
    Client& a = connect();
    a.login("ann");
    EXPECT_EQ(a.take(), (Lines{"1019 1", "1033 1", "1057 2:Test Slots,Nowhere Poker"}));
    ASSERT_EQ(server->gameList->gameCount, 2);
    const tag_lobbyGameRecord2& g = server->gameList->games[0];
    EXPECT_STREQ(g.serviceName, "TestGame");
    EXPECT_STREQ(g.moduleName, "slots_client");
    EXPECT_EQ(g.minVersion, 0x302u);
    EXPECT_EQ(g.version, 7u);
    EXPECT_EQ(g.buttonResId, 12u);
    EXPECT_STREQ(g.options, "opts");
    EXPECT_TRUE(g.disabled);
}

TEST_F(HandOver, LeaderOfThreeIsHandedOverAndEachPlayerToldToGo)
{
    GameService game;
    Client *a, *b, *c;
    groupOfThree(a, b, c);
    globalMsgRefNum = 41;
    a->requestGame(0, "Reels=5");
    pump();
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0],
              "41 Table Reels=5 0 0 Hallmoot3:ann@new reservation,bea@new reservation,cid@new reservation");
    EXPECT_TRUE(game.trusted); // the lobby proved the server key
    EXPECT_TRUE(a->take().empty());
    game.confirm(41);
    // Each player is told its own seat's reservation, and game 0 as 0 (the
    // members asked for no game: they would drop 100000).
    for (auto [cl, name] : {std::pair{a, "ann"}, {b, "bea"}, {c, "cid"}})
        EXPECT_EQ(cl->take(), Lines{"1042 TestGame slots_client 0 " + game.reservations[name]});
    // Nothing is left waiting.
    advance(11000);
    EXPECT_FALSE(mentions(a->take(), "not correctly installed"));
    EXPECT_EQ(gameConnection::find("TestGame")->pendingCount(), 0u);
}

TEST_F(HandOver, NoConfirmationTellsEveryPlayerAtTheFirstHeartbeatPastTenSeconds)
{
    GameService game;
    Client *a, *b, *c;
    groupOfThree(a, b, c);
    a->requestGame(0, "x");
    pump();
    ASSERT_EQ(game.got.size(), 1u);
    advance(9000);
    for (Client* cl : {a, b, c}) {
        EXPECT_FALSE(mentions(cl->take(), "not correctly installed"));
    }
    advance(1000);
    std::string line = "text " + notInstalledLine("Test Slots");
    EXPECT_EQ(line, "text ~!@The game \"Test Slots\" is not correctly installed.");
    for (Client* cl : {a, b, c}) {
        Lines got = cl->take();
        EXPECT_EQ(std::count(got.begin(), got.end(), line), 1) << ::testing::PrintToString(got);
    }
    // A late confirmation finds nothing and changes nothing.
    game.confirm(game.refs[0]);
    EXPECT_FALSE(mentions(a->take(), "1042"));
}

TEST_F(HandOver, UnreachableGameServerTellsThePlayerAtOnce)
{
    Client& a = loggedIn("ann");
    a.requestGame(1, "x"); // "Missing": nobody offers that service
    pump();
    EXPECT_EQ(a.take(), Lines{"text " + notInstalledLine("Nowhere Poker")});
    // It may be asked again after 5,000 ms, and fails the same way.
    advance(5001);
    a.take();
    a.requestGame(1, "x");
    pump();
    EXPECT_EQ(a.take(), Lines{"text " + notInstalledLine("Nowhere Poker")});
}

TEST_F(HandOver, RequestsFiveSecondsApartOnlyCountOnce)
{
    GameService game;
    Client& a = loggedIn("ann");
    a.requestGame(0, "x");
    pump();
    advance(4000);
    a.requestGame(0, "x");
    pump();
    EXPECT_EQ(game.got.size(), 1u);
    advance(1001);
    a.requestGame(0, "x");
    pump();
    EXPECT_EQ(game.got.size(), 2u);
}

TEST_F(HandOver, NonLeaderLeavesItsGroupAndGoesAlone)
{
    GameService game;
    Client *a, *b, *c;
    groupOfThree(a, b, c);
    b->requestGame(0, "x");
    pump();
    EXPECT_EQ(a->take(), Lines{"1045 bea 0"});
    EXPECT_EQ(c->take(), Lines{"1045 bea 0"});
    EXPECT_EQ(user("bea")->getGroup(), nullptr);
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_NE(game.got[0].find("  x 0 0 Hallmoot3:bea@new reservation"), std::string::npos) << game.got[0];
}

TEST_F(HandOver, RequestErrors)
{
    Client& a = loggedIn("ann");
    a.requestGame(0, "");
    EXPECT_EQ(a.take(), Lines{text(txtGameNoOptions)});
    a.requestGame(2, "x");
    EXPECT_EQ(a.take(), Lines{text(txtGameInvalidOption)});
    a.requestGame(0xFFFFFFFF, "x");
    EXPECT_EQ(a.take(), Lines{text(txtGameInvalidOption)});
}

TEST_F(HandOver, ConfirmationReleasesOnlyItsOwnHandOver)
{
    GameService game;
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    globalMsgRefNum = 7;
    a.requestGame(0, "x");
    b.requestGame(0, "\xC3x"); // first byte above 127: the 1042 carries the list index
    pump();
    ASSERT_EQ(game.refs, (std::vector<uint32_t>{7, 8}));
    game.confirm(8);
    EXPECT_TRUE(a.take().empty());
    EXPECT_EQ(b.take(), Lines{"1042 TestGame slots_client 0 " + game.reservations["bea"]});
    gameConnection* gc = gameConnection::find("TestGame");
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->pendingCount(), 1u);
    game.confirm(99); // matches nothing
    EXPECT_EQ(gc->pendingCount(), 1u);
    game.confirm(7);
    EXPECT_EQ(a.take(), Lines{"1042 TestGame slots_client 0 " + game.reservations["ann"]});
}

TEST_F(HandOver, PrivateGroupOrCasinoMarksTheHandOverPrivate)
{
    GameService game;
    Client& a = loggedIn("ann");
    a.createGroup("Secret", 100, 1);
    a.requestGame(0, "x");
    pump();
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_NE(game.got[0].find(" Secret x 1 "), std::string::npos) << game.got[0];

    // A player's client cannot turn casino mode on ...
    Client& b = loggedIn("bea");
    tag_lobbyIsCasino casinoOn{true};
    b.send(lobbyMsg::lobbyIsCasino, casinoOn);
    EXPECT_FALSE(server->casino);
    // ... a trusted peer (a server of ours) can.
    clients.push_back(std::make_unique<Client>("#Tool", "Qvantorp"));
    Client& tool = *clients.back();
    tool.login("tool");
    tool.send(lobbyMsg::lobbyIsCasino, casinoOn);
    EXPECT_TRUE(server->casino);
    b.requestGame(0, "x");
    pump();
    ASSERT_EQ(game.got.size(), 2u);
    EXPECT_NE(game.got[1].find("  x 1 "), std::string::npos) << game.got[1];
}

// The key the lobby proves to a game server is the operator's: its own
// setting, else the first of the server keys; never a built-in one.
TEST_F(HandOver, LobbyProvesTheKeyOfItsSettings)
{
    const struct {
        const char* setting;
        const char* value;
        const char* proved;
        bool trusted;
    } cases[] = {
        {"Vorsk/serverKeys", kTestServerKeys, "Qvantorp", true},         // the first of the host's keys
        {"LobbyServer/serverKey", "Marnivex", "Marnivex", true},         // another key the game server trusts
        {"LobbyServer/serverKey", "Forgotten", "Forgotten", false},      // a key the game server does not know
        {"Vorsk/serverKeys", ",Forgotten,Qvantorp", "Forgotten", false}, // the first key given
        {nullptr, nullptr, "", false},                                   // no key at all: none is built in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proved);
        clients.clear();
        while (server)
            serverCleanupEntry();
        pump();
        profile().clear();
        if (c.setting)
            profile()[c.setting] = c.value;
        serverEntryPoint(nullptr);
        ASSERT_NE(server, nullptr);
        GameService game;
        Client& a = loggedIn("ann");
        a.requestGame(0, "Reels=5");
        pump();
        EXPECT_EQ(game.trusted, c.trusted);
        if (!*c.proved) {
            EXPECT_TRUE(mentions(logLines(), "WARNING: no server key is set"));
            continue;
        }
        EXPECT_EQ(countFrameworkLog(c.proved), 0u);
        for (const std::string& line : logLines())
            EXPECT_EQ(line.find(c.proved), std::string::npos) << line;
    }
}

// The number of the order to go: a client takes 100000 + i as game i for
// i > 0 and any number up to 99999 as that game; 100000 only when it asked
// for game 0 itself, which a group's member or a joiner did not.
TEST(GoToNumber, EveryPlayerCanFindTheGameFromIt)
{
    const struct {
        uint32_t index;
        const char* options;
        uint32_t number;
    } cases[] = {{0, "x", 0}, {3, "x", 100003}, {3, "\xC3x", 3}, {0, "", 0}, {5, "", 5}};
    for (const auto& k : cases) {
        tag_lobbyUserInfo3 r{};
        r.gameIndex = k.index;
        r.options = cs(k.options);
        EXPECT_EQ(gameConnection::goToNumber(r), k.number) << k.index << " " << k.options;
    }
}

TEST(RefNumbers, ContinueFromTheLargestToOne)
{
    globalMsgRefNum = 4294967295u;
    EXPECT_EQ(nextRefNum(), 4294967295u);
    EXPECT_EQ(nextRefNum(), 1u);
    EXPECT_EQ(nextRefNum(), 2u);
}

} // namespace

} // namespace handover_test_unit

namespace handover_test_unit {
namespace {

Lines texts(const Lines& got)
{
    Lines v;
    for (const auto& l : got)
        if (l.rfind("text ", 0) == 0)
            v.push_back(l.substr(5));
    return v;
}

class AtAGame : public HandOver {
protected:
    void beforeEntry() override
    {
        HandOver::beforeEntry();
        profile()["LobbyServer/messageOfTheDay"] = "Welcome";
    }
    // bea is told to go to the game, and her lobby connection ends as the
    // client starts the game.
    void beaGoes(GameService& game, size_t beaAt)
    {
        clients[beaAt]->requestGame(0, "x");
        pump();
        game.confirm(game.refs.back());
        clients.erase(clients.begin() + long(beaAt));
        pump();
    }
    // ann and bea log in, bea goes to the game; what ann heard so far is
    // taken.
    Client& annWhileBeaPlays(GameService& game)
    {
        Client& a = loggedIn("ann");
        loggedIn("bea");
        beaGoes(game, 1);
        a.presence.clear();
        a.take();
        return a;
    }
};

// A player who goes to a game stays in the others' lists and in "who is
// playing" under the game; the others read when she went and when she is
// back, and she does not get the notice of the day again; she is gone for
// good when the game's server goes.
TEST_F(AtAGame, APlayerAtAGameStaysListedUntilSheComesBack)
{
    auto game = std::make_unique<GameService>();
    Client& a = loggedIn("ann");
    loggedIn("bea");
    Client& c = loggedIn("cid");
    for (auto& cl : clients)
        cl->take(), cl->presence.clear();
    beaGoes(*game, 1);
    for (Client* cl : {&a, &c}) {
        // No 1004: she is at the game, which her row shows.
        EXPECT_EQ(cl->presence, Lines{"1056 Test Slots: bea+"});
        cl->presence.clear();
        EXPECT_EQ(texts(cl->take()), Lines{"~!mbea went to play Test Slots."});
    }
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    a.send(lobbyMsg::lobbyListPlayers, all);
    EXPECT_EQ(a.take(), (Lines{"1026 Players in the lobby:\n  ann\n  cid\nPlayers at Test Slots:\n    bea\n"}));
    tag_lobbyFindUser find{cs("BEA")};
    a.send(lobbyMsg::lobbyFindUser, find);
    EXPECT_EQ(a.take(), (Lines{"1054 bea TestGame / Test Slots"})) << "she is at the game's service";

    // A newcomer hears of her too.
    Client& d = loggedIn("dan");
    EXPECT_EQ(d.presence, (Lines{"1001 ann", "1001 cid", "1001 bea", "1056 Test Slots: bea+", "1001 dan"}));
    a.presence.clear();
    c.presence.clear();
    a.take(), c.take();

    // She comes back: the others hear it, she hears of everyone and not the
    // notice of the day again.
    Client& back = connect();
    back.login("bea");
    Lines got = back.take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "text ~!mWelcome"), 0);
    EXPECT_EQ(back.presence, (Lines{"1001 ann", "1001 cid", "1001 dan", "1001 bea"}));
    for (Client* cl : {&a, &c}) {
        EXPECT_EQ(cl->presence, Lines{"1056 Test Slots: bea-"}) << "her row is her name alone again";
        cl->presence.clear();
        EXPECT_EQ(texts(cl->take()), Lines{"~!mbea is back from Test Slots."});
    }
    a.send(lobbyMsg::lobbyListPlayers, all);
    EXPECT_EQ(a.take(), (Lines{"1026 Players in the lobby:\n  ann\n  cid\n  dan\n  bea\n"}));

    // Leaving the lobby otherwise is leaving: a plain 1004.
    clients.erase(clients.end() - 1);
    pump();
    EXPECT_EQ(a.presence, Lines{"1004 bea"});
    EXPECT_TRUE(texts(a.take()).empty());
}

TEST_F(AtAGame, PlayersOfAGameWhoseServerWentAreGone)
{
    auto game = std::make_unique<GameService>();
    Client& a = annWhileBeaPlays(*game);
    game.reset(); // the game's server goes away
    pump();
    EXPECT_EQ(a.presence, Lines{"1004 bea"});
    tag_lobbyListPlayers all{0xFFFFFFFFu};
    a.send(lobbyMsg::lobbyListPlayers, all);
    EXPECT_EQ(a.take(), (Lines{"1026 Players in the lobby:\n  ann\n"}));
}

// A player who left the game and is not back in the lobby within a minute
// is gone for good (the program ended at the game, or his connection with
// it); one who comes back in that minute keeps his row and is back. Only
// the game's server of the visit speaks for it.
TEST_F(AtAGame, LeavingTheGameAndNotComingBackIsLeaving)
{
    struct Case {
        const char* what;
        const char* leaves;   // the name the game says left, or none
        uint32_t waitMs;      // then the time that passes
        bool back;            // then she logs in again
        const char* presence; // what ann heard of her meanwhile
        const char* lines;    // and read
    };
    const Case cases[] = {
        {"quits at the game", "bea", 61000, false, "1004 bea", ""},
        {"quits, the game names her in other letters", "BEA", 61000, false, "1004 bea", ""},
        {"goes back to the lobby", "bea", 3000, true, "1056 Test Slots: bea-", "~!mbea is back from Test Slots."},
        {"answers a question first", "bea", 55000, true, "1056 Test Slots: bea-", "~!mbea is back from Test Slots."},
        {"plays on", nullptr, 120000, false, "", ""},
        {"someone else left", "cid", 61000, false, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clients.clear();
        auto game = std::make_unique<GameService>();
        Client& a = annWhileBeaPlays(*game);
        if (k.leaves)
            game->left(k.leaves);
        advance(k.waitMs);
        if (k.back)
            connect().login("bea");
        EXPECT_EQ(a.presence, *k.presence ? Lines{k.presence} : Lines{});
        Lines const lines = texts(a.take());
        EXPECT_EQ(lines, *k.lines ? Lines{k.lines} : Lines{});
        tag_lobbyListPlayers all{0xFFFFFFFFu};
        a.send(lobbyMsg::lobbyListPlayers, all);
        bool const listed = k.back || !*k.presence;
        Lines const players = a.take();
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(players[0].find("bea") != std::string::npos, listed) << players[0];
        // A second word from the game changes nothing more.
        if (k.leaves)
            game->left(k.leaves);
        advance(61000);
        EXPECT_EQ(a.presence, *k.presence ? Lines{k.presence} : Lines{});
    }
}

// Told to go but still in the lobby a minute later: her leaving then is
// leaving.
TEST_F(AtAGame, LeavingLongAfterBeingToldToGoIsLeaving)
{
    GameService game;
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    b.requestGame(0, "x");
    pump();
    game.confirm(game.refs.back());
    a.presence.clear();
    a.take();
    advance(61000);
    clients.erase(clients.begin() + 1);
    pump();
    EXPECT_EQ(a.presence, Lines{"1004 bea"});
    EXPECT_TRUE(texts(a.take()).empty());
}

} // namespace
} // namespace handover_test_unit

namespace handover_test_unit {
namespace {

// Two games served by one game server.
const char* const kTwoGamesOneServer =
    "; two games of one server\n"
    "2\n"
    "300\n"
    "TestGame\nslots_client\nTest Slots\n0\n0\n\n\n0\nslots\n0\n"
    "TestGame\npoker_client\nTest Poker\n0\n0\n\n\n0\npoker\n0\n";

class SharedServer : public ServerFixture {
protected:
    void beforeEntry() override { writeFile(prefsPath("Lobby/addon3Two.txt"), kTwoGamesOneServer); }
    uint32_t indexOf(const std::string& title)
    {
        for (uint32_t i = 0; i < server->gameList->gameCount; ++i)
            if (title == server->gameList->games[i].title)
                return i;
        ADD_FAILURE() << "no game " << title;
        return 0;
    }
    // The player of clients[at] asks for the game and goes to it: his lobby
    // connection ends as his client starts it.
    void goesToPlay(GameService& game, size_t at, const std::string& title)
    {
        clients[at]->requestGame(indexOf(title), title == "Test Slots" ? "slots" : "poker");
        pump();
        game.confirm(game.refs.back());
        clients.erase(clients.begin() + long(at));
        pump();
    }
};

// The notices and the failure line name the game the player chose, though
// another game of the same server opened the lobby's link to it.
TEST_F(SharedServer, NoticesNameTheGameThePlayerChose)
{
    GameService game;
    Client& a = loggedIn("ann");
    loggedIn("cid");
    loggedIn("bea");
    goesToPlay(game, 1, "Test Slots"); // cid: the link is made for Test Slots
    a.take();
    goesToPlay(game, 1, "Test Poker"); // bea
    EXPECT_EQ(texts(a.take()), Lines{"~!mbea went to play Test Poker."});
    connect().login("bea");
    EXPECT_EQ(texts(a.take()), Lines{"~!mbea is back from Test Poker."});
    // A hand-over nobody confirms names its own game too.
    a.requestGame(indexOf("Test Poker"), "poker");
    advance(11000);
    EXPECT_EQ(texts(a.take()), Lines{notInstalledLine("Test Poker")});
}

// Find names the game each player chose, not the first game of the server
// that serves both.
TEST_F(SharedServer, FindNamesTheGameThePlayerChose)
{
    GameService game;
    Client& a = loggedIn("ann");
    loggedIn("cid");
    loggedIn("bea");
    goesToPlay(game, 1, "Test Slots"); // cid, at the server's first game
    goesToPlay(game, 1, "Test Poker"); // bea
    a.take();
    for (const auto& [name, answer] :
         {std::pair{"CID", "1054 cid TestGame / Test Slots"}, std::pair{"bea", "1054 bea TestGame / Test Poker"}}) {
        tag_lobbyFindUser find{cs(name)};
        a.send(lobbyMsg::lobbyFindUser, find);
        EXPECT_EQ(a.take(), Lines{answer});
    }
    // A newcomer's Players list shows each at the game he chose.
    Client& d = loggedIn("dan");
    EXPECT_EQ(d.presence,
              (Lines{"1001 ann", "1001 cid", "1001 bea", "1056 Test Slots: cid+ Test Poker: bea+", "1001 dan"}));
}

// Join on a player at a game: the asker is handed over to the same game of
// the same server, seated with him, and told to go there.
TEST_F(SharedServer, JoiningAPlayerAtAGameGoesToHisGame)
{
    GameService game;
    Client& a = loggedIn("ann");
    loggedIn("bea");
    goesToPlay(game, 1, "Test Poker");
    a.take();
    for (const char* asked : {"bea", "BEA"}) {
        SCOPED_TRACE(asked);
        tag_lobbyRequestJoinUser join{cs(asked), false};
        a.send(lobbyMsg::lobbyRequestJoinUser, join);
        pump();
        ASSERT_EQ(game.got.size(), 2u);
        EXPECT_EQ(game.got[1], std::to_string(game.refs[1]) + "  poker 0 " + std::to_string(indexOf("Test Poker")) +
                                   " Hallmoot3:ann@new reservation joining bea");
        game.confirm(game.refs[1]);
        EXPECT_EQ(a.take(), Lines{"1042 TestGame poker_client " + std::to_string(100000 + indexOf("Test Poker")) + " " +
                                  game.reservations["ann"]});
        game.got.pop_back();
        game.refs.pop_back();
        advance(5001); // the next request may come
        a.take();
    }
}

// A player who went to a game from a private group is not joined there.
TEST_F(SharedServer, APrivateGroupsGameIsNotJoined)
{
    GameService game;
    loggedIn("ann");
    Client& b = loggedIn("bea");
    clients[0]->createGroup("Ann Room", 9, 1);
    goesToPlay(game, 0, "Test Poker");
    b.take();
    tag_lobbyRequestJoinUser join{cs("ann"), false};
    b.send(lobbyMsg::lobbyRequestJoinUser, join);
    pump();
    EXPECT_EQ(b.take(), Lines{"text Player \"ann\" is at a private game and can't be joined."});
    EXPECT_EQ(game.got.size(), 1u) << "no hand-over";
}

// A group whose members went to a game together waits for them: the
// others keep it in their lists, and the members are in it again when they
// come back. It ends when their visits do.
TEST_F(SharedServer, AGroupOutlivesTheGameItsMembersPlayed)
{
    auto game = std::make_unique<GameService>();
    loggedIn("ann");
    loggedIn("cid");
    Client& b = loggedIn("bea");
    clients[0]->createGroup("Ann Room");
    clients[1]->join("Ann Room");
    clients[0]->reply("Ann Room", "cid", true);
    b.presence.clear();
    goesToPlay(*game, 0, "Test Poker"); // ann leads: cid goes with her
    clients.erase(clients.begin());     // cid's client starts the game too
    pump();
    EXPECT_EQ(b.presence, (Lines{"1056 Test Poker: ann+", "1056 Test Poker: cid+"}));
    b.presence.clear();
    Client& annBack = connect();
    annBack.login("ann");
    EXPECT_EQ(std::count(annBack.got.begin(), annBack.got.end(), "1007 Ann Room"), 1)
        << ::testing::PrintToString(annBack.got);
    Client& cidBack = connect();
    cidBack.login("cid");
    EXPECT_EQ(std::count(cidBack.got.begin(), cidBack.got.end(), "1007 Ann Room"), 1);
    groupQueue* g = server->ctx.groups.find("Ann Room");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getMemberCount(), 2);
    EXPECT_EQ(b.presence, (Lines{"1056 Test Poker: ann-", "1056 Test Poker: cid-"}));
    b.presence.clear();

    // They go again and their game's server goes away: the group ends,
    // and the others are told.
    annBack.requestGame(indexOf("Test Poker"), "poker");
    pump();
    game->confirm(game->refs.back());
    clients.erase(clients.end() - 2, clients.end());
    pump();
    game.reset();
    pump();
    EXPECT_EQ(b.presence,
              (Lines{"1056 Test Poker: ann+", "1056 Test Poker: cid+", "1004 ann", "1004 cid", "1012 Ann Room"}));
    EXPECT_EQ(server->ctx.groups.find("Ann Room"), nullptr);
}

} // namespace
} // namespace handover_test_unit
