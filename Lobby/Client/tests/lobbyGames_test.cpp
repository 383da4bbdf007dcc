// The lobby's records of games against a real session and window: the
// hand-over to a game and its seat reservation, the game list and its
// buttons, found users, the download server, the rejoin order, and the
// package check and game request in a temporary tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gameKit.h"
#include "mButton.h"
#include "mStatic.h"
#include "panelLayers.h"

namespace lobby_games_test_unit {

using namespace gamekit;
using Strings = std::vector<std::string>;

// Builds entries 0 to 4 with ids 40 to 44 and names that carry their own position, so an
// expectation such as "mod3@svc" shows which entry was used. No package, version range or group
// flag is set here; a test that needs one changes its copy before delivering it.
std::vector<game> fiveGames()
{
    std::vector<game> out;
    for (std::uint32_t i = 0; i < 5; ++i) {
        game g;
        g.id = 40 + i;
        g.title = "Game " + std::to_string(i);
        g.gameName = "g" + std::to_string(i);
        g.module = "mod" + std::to_string(i);
        g.server = "Srv" + std::to_string(i);
        out.push_back(g);
    }
    return out;
}

// An order names its game as 100000 plus the position in the list, so 100003 is entry 3. The
// second form of the order also takes the bare position 3, which the first form ignores. Positions
// past the list (100005 with five games) and negative ones start nothing. An outstanding request
// narrows this further: with entry 2 asked for, an order for entry 0 is ignored, while -1 lets any
// entry through.
TEST_F(GameTest, IndexedHandOverResolvesTheIndex)
{
    struct {
        bool second;
        mLong index;
        int requested;
        char const* start; // null: ignored
    } const cases[] = {
        {false, 100003, -1, "mod3@svc"}, {false, 3, -1, nullptr},     {true, 3, -1, "mod3@svc"},
        {false, 100000, 0, "mod0@svc"},  {false, 100000, 2, nullptr}, {true, 100000, 2, nullptr},
        {true, 100005, -1, nullptr},     {true, -4, -1, nullptr},
    };
    session();
    std::vector<game> const games = fiveGames();
    ASSERT_EQ(deliverList(games), 0);
    for (auto const& c : cases) {
        // Emptied for each case, so that an ignored order shows as an empty list and not as the
        // start left by the case before.
        started.clear();
        client->setRequestedGame(c.requested, "asked");
        if (c.second) {
            tag_lobbyGoToGameIx2 order{s("svc"), s("recmod"), c.index, s("")};
            deliver(order);
        } else {
            tag_lobbyGoToGameIx order{s("svc"), s("recmod"), c.index};
            deliver(order);
        }
        // The module comes from the kept list and not from the order, whose own "recmod" must not
        // show up here.
        EXPECT_EQ(started, c.start ? Strings{c.start} : Strings{}) << c.second << " " << c.index;
    }
    // The fourth case is the last one that starts a game, and it starts entry 0. The four ignored
    // orders after it must leave the current game as it was.
    EXPECT_EQ(client->game().title, "Game 0");
}

// An empty game list (a home with no add-on file) is said in the lobby
// chat, once a list; a list with games says nothing of it.
TEST_F(GameTest, AnEmptyGameListIsSaid)
{
    session();
    // Counts the notices in the kept chat. Lines with a named speaker are left out, so a player
    // typing the same words would not be counted.
    auto notices = [] {
        int n = 0;
        for (auto const& l : client->keptChat())
            n += !l.named && l.text == Client::kNoGamesNotice;
        return n;
    };
    ASSERT_NE(client->lobbyWindow(), nullptr);
    ASSERT_NE(client->lobbyWindow()->chatQueue, nullptr);
    EXPECT_EQ(deliverList({}), 0);
    EXPECT_EQ(notices(), 1);
    deliverList(fiveGames());
    EXPECT_EQ(notices(), 1) << "no second notice";
}

// Offline there is no chat to say it in: an empty list says in its own
// frame that no games are installed and how to get them, and the menu
// buttons stay so that the player can change player or quit; a list with
// games takes the words away.
TEST_F(GameTest, AnEmptyOfflineListSaysSoInItsFrameAndKeepsTheMenus)
{
    lobbyControls* w = session(false);
    ASSERT_NE(w, nullptr);
    deliverList({});
    ASSERT_NE(w->noGamesNote, nullptr);
    EXPECT_TRUE(w->noGamesNote->isVisible());
    std::string const said = w->noGamesNote->getText();
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // note begins.
    EXPECT_EQ(said.rfind("No games are installed.", 0), 0u) << said;
    EXPECT_NE(said.find("in the Game menu"), std::string::npos) << "how to get them: " << said;
    Qor::mRect<short> const frame = w->gameArea->getBounds();
    Qor::mRect<short> const note = w->noGamesNote->getBounds();
    EXPECT_TRUE(w->gameArea->isVisible());
    EXPECT_GE(note.x, frame.x);
    EXPECT_GE(note.y, frame.y);
    EXPECT_LE(note.x + note.width, frame.x + frame.width);
    EXPECT_LE(note.y + note.height, frame.y + frame.height);
    // A note that was never laid out would have height 0 and pass the next check without proving
    // that the words fit.
    EXPECT_GT(w->noGamesNote->textHeight(), 0);
    EXPECT_LE(w->noGamesNote->textHeight(), note.height) << "the words fit the frame";
    for (Qor::mPushButton* b : {w->gameMenuButton, w->optionsMenuButton, w->helpMenuButton}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible()) << b->getText();
    }
    deliverList(fiveGames());
    EXPECT_FALSE(w->noGamesNote->isVisible());
}

TEST_F(GameTest, WithoutAListTheRecordNamesTheGame)
{
    session();
    // With a list, 100003 would give entry 3 and its module. Without one there is nothing to look
    // up, so the module named in the order itself is started.
    tag_lobbyGoToGameIx order{s("svc"), s("recmod"), 100003};
    deliver(order);
    tag_lobbyGoToGame go{s("svc2"), s("other")};
    deliver(go);
    EXPECT_EQ(started, (Strings{"recmod@svc", "other@svc2"}));
}

TEST_F(GameTest, TheSeatReservationIsKeptForTheStartOnly)
{
    session();
    std::vector<game> const games = fiveGames();
    deliverList(games);
    // Long and distinctive, so that finding it in a file below can only mean that the reservation
    // was written there.
    std::string const token = "0123456789abcdef0123456789abcdef";
    tag_lobbyGoToGameIx2 seat{s("svc"), s("m"), 100001, s(token.c_str())};
    deliver(seat);
    EXPECT_EQ(client->game().reservation, token);
    // The same game handed over again without a reservation must clear the old token, or a later
    // start would present a seat it was not given.
    tag_lobbyGoToGameIx plain{s("svc"), s("m"), 100001};
    deliver(plain);
    EXPECT_EQ(client->game().reservation, "");
    // The token is put back first, so that the order without an index also has something to clear.
    deliver(seat);
    tag_lobbyGoToGame go{s("svc"), s("m")};
    deliver(go);
    EXPECT_EQ(client->game().reservation, "");

    // Nothing the program wrote holds the token.
    client->handOverTo(nullptr, token.c_str());
    Qor::mApp::app->writeLog("flush");
    // Reads every regular file under the test's home, whatever its name, so a file that starts to
    // record the token later is caught without a change here.
    for (auto const& f : std::filesystem::recursive_directory_iterator(app.home)) {
        if (!f.is_regular_file())
            continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        EXPECT_EQ(all.str().find(token), std::string::npos) << f.path();
    }
}

// Entry 2 needs a package that is not installed, so the order is kept in the download record and
// not carried out. The record must hold all that the later start needs: module, service, game
// server and the version to fetch, which is the entry's maximum.
TEST_F(GameTest, APendingHandOverFetchesThePackageFirst)
{
    session();
    std::vector<game> games = fiveGames();
    games[2].package = "cards";
    games[2].minVersion = 0x01000000;
    games[2].maxVersion = 0x01000005;
    deliverList(games);
    // An older request is already waiting for a package. The hand-over takes its place, which is
    // why no saved request is left at the end.
    client->awaitPackageFor(tag_lobbyRequestGame2{1, s("old"), 1});
    tag_lobbyGoToGameIx2 order{s("svc"), s("m"), 100002, s("tok")};
    deliver(order);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(queued, (Strings{"cards.Mac.SUI"}));
    // The order came in its second form, but the download record notes it under the number of the
    // first.
    EXPECT_EQ(client->download().request, lobbyMsg::lobbyGoToGameIx.wire);
    EXPECT_EQ(client->download().module, "mod2");
    EXPECT_EQ(client->download().service, "svc");
    EXPECT_EQ(client->download().gameServer, "Srv2");
    EXPECT_EQ(client->download().version, 0x01000005u);
    EXPECT_EQ(client->download().savedRequest, nullptr);
    // The reservation stays with the game while the package is fetched, ready for the delayed
    // start.
    EXPECT_EQ(client->game().reservation, "tok");
}

// Only entry 1 can be played, since entries 0 and 2 are headers. The client then asks for it
// without waiting for a click, and hides the game menu.
TEST_F(GameTest, ListOfOneGameAsksForItAtOnce)
{
    lobbyControls* w = session();
    std::vector<game> games(3);
    games[0].title = "Casino";
    games[0].isGroup = true;
    games[0].archive = "Lobby/GameButtonsN.SUI";
    games[0].image = 27;
    games[1].title = "Slots";
    games[1].gameName = "default";
    games[1].id = 7;
    games[2].title = "Tables";
    games[2].isGroup = true;
    games[2].archive = "Lobby/GameButtonsN.SUI";
    EXPECT_EQ(deliverList(games), 0);
    EXPECT_EQ(client->games().playable, 1u);
    EXPECT_EQ(client->games().buttons, 3);
    EXPECT_TRUE(w->gameMenuHidden);
    EXPECT_TRUE(w->waitingGame);
    // The request carries the position in the whole list, headers included, so it says 1 although
    // this is the first playable game. Then come the game's name and version 0, as the entry has
    // no package.
    EXPECT_EQ(sent(), (Strings{"send 1058 1 default v0"}));
    EXPECT_EQ(client->games().requested, 1);
    // A new list replaces the kept one (the sanitizer build sees the old
    // block freed).
    EXPECT_EQ(deliverList(fiveGames()), 0);
    // Five and not eight: the entries of the first list are gone, not added to.
    EXPECT_EQ(client->gameEntryCount(), 5);
    EXPECT_EQ(client->games().playable, 5u);
}

// Seven entries give four buttons. Headers 2, 3 and 4 get none, because their archives cannot be
// opened: one is absent and is queued for fetching, the other two have names that leave the
// program's tree. Entries 5 and 6 are games and get a button with or without a usable name.
TEST_F(GameTest, ButtonPicturesComeFromTheEntryOrTheGenericButton)
{
    lobbyControls* w = session();
    // Pictures 4, 5, 6 and 8 exist. A header starting at 4 finds its whole set, while one starting
    // at 7 does not and falls back to the generic button with its title as text.
    lobbykit::writeArchive(app.prefsPath("Lobby/Own.SUI"),
                           lobbykit::pictures({{4, 48, 48}, {5, 48, 48}, {6, 48, 48}, {8, 48, 48}}));
    std::vector<game> games(7);
    auto header = [&](int i, char const* title, char const* archive, std::uint32_t image) {
        games[std::size_t(i)].title = title;
        games[std::size_t(i)].isGroup = true;
        games[std::size_t(i)].archive = archive;
        games[std::size_t(i)].image = image;
    };
    header(0, "All three", "Lobby/Own.SUI", 4);
    header(1, "Two only", "Lobby/Own.SUI", 7);
    header(2, "Missing", "Missing.SUI", 0);
    header(3, "Escaping", "../Lobby/Own.SUI", 4);
    header(4, "Absolute", "/etc/Own.SUI", 4);
    games[5].title = "Named";
    games[5].gameName = "named";
    games[6].title = "No name";
    games[6].archive = "Lobby/Own.SUI";
    games[6].image = 4;
    deliverList(games);
    ASSERT_EQ(w->recordCount(), 4);
    EXPECT_EQ(client->games().buttons, 4);
    EXPECT_EQ(queued, (Strings{"Missing.SUI"})) << "unsafe names are neither opened nor fetched";
    Strings labels;
    std::vector<int> entries;
    for (auto const& r : w->gameButtons) {
        // A button may have no text at all, and a std::string must not be built from a null
        // pointer.
        labels.push_back(r.button->getText() ? r.button->getText() : "");
        entries.push_back(r.entry);
    }
    EXPECT_EQ(labels, (Strings{"", "Two only", "", ""}));
    EXPECT_EQ(entries, (std::vector<int>{0, 1, 5, 6}));
    // Button ids follow the position among the buttons, not in the list: the third button is
    // baseID + 2 although it stands for entry 5.
    EXPECT_EQ(w->gameButtons[2].button->getId(), baseID + 2u);
}

// Entries 0 and 2 share the slots package, yet its help page is listed once. The cards package
// gives a help file but no name to show for it, and adds nothing.
TEST_F(GameTest, HelpPagesOfInstalledPackagesJoinTheHelpMenu)
{
    lobbyControls* w = session();
    testkit::writeFile(app.prefsPath("Lobby/slots.ini"),
                       "[slots]\nPkgVersion=50462720\nPkgHelp=helpa.sui\nPkgHelpName=Slots Help\n");
    testkit::writeFile(app.prefsPath("Lobby/cards.ini"), "[cards]\nPkgHelp=helpc.sui\n");
    std::vector<game> games = fiveGames();
    games[0].package = "slots";
    games[1].package = "cards";
    games[2].package = "slots";
    deliverList(games);
    ASSERT_EQ(w->helpMenuItems.size(), 1u);
    EXPECT_EQ(w->helpMenuItems[0], (std::pair<std::string, std::string>{"Slots Help", "helpa.sui"}));
}

// The location decides the answer: empty is not found, a leading "@" is this lobby, and a lobby
// server's name is another lobby. Otherwise it is a game server, looked up in the list without
// regard to case and shown by its title, or by its own name when not listed, as with Poker7. A
// practice game is answered first, even when its server is listed.
TEST_F(GameTest, FoundUserAnswers)
{
    session();
    std::vector<game> games = fiveGames();
    games[3].server = "TavrelSlots";
    games[3].title = "Tavrel Slots";
    deliverList(games);
    struct {
        char const* location;
        bool practice;
        char const* text;
    } const cases[] = {
        {"TavrelSlots", true, "Player \"ann\" is at a practice game and can't be joined."},
        {"", false, "Player \"ann\" was not found on the system."},
        {"@x", false, "Player \"ann\" is in this lobby."},
        {"lobbyServer3", false, "Player \"ann\" is in another lobby."},
        {"tavrelslots", false, "Player \"ann\" is playing Tavrel Slots."},
        {"Poker7", false, "Player \"ann\" is playing Poker7."},
    };
    for (auto const& c : cases) {
        texts.clear();
        tag_lobbyFoundUser2 found{s("ann"), s(c.location), c.practice};
        deliver(found);
        EXPECT_EQ(texts, Strings{std::string("message:") + c.text}) << c.location;
    }
    // The older and the newer form of the answer go through the same wording.
    texts.clear();
    tag_lobbyFoundUser first{s("bob"), s("")};
    tag_lobbyFoundUser3 third{s("cy"), s("@"), {s("x")}, s("y"), false};
    deliver(first);
    deliver(third);
    EXPECT_EQ(texts, (Strings{"message:Player \"bob\" was not found on the system.",
                              "message:Player \"cy\" is in this lobby."}));
    // Two games of one game server: the lobby names the one the player
    // chose, the second here; without a title the server's first is shown.
    games[4].server = "TavrelSlots";
    games[4].title = "Test Game";
    deliverList(games);
    texts.clear();
    // The empty title falls back to entry 3, the first in the list with this server.
    for (char const* title : {"Test Game", "Tavrel Slots", ""}) {
        tag_lobbyFoundUser3 at{s("cy"), s("TavrelSlots"), {s(title)}, s(""), false};
        deliver(at);
    }
    EXPECT_EQ(texts,
              (Strings{"message:Player \"cy\" is playing Test Game.", "message:Player \"cy\" is playing Tavrel Slots.",
                       "message:Player \"cy\" is playing Tavrel Slots."}));
}

TEST_F(GameTest, DownloadServerUpgradeAndRejoin)
{
    session();
    // An empty server name is not taken over, so the record still has none.
    tag_lobbyDownloadServer none{s(""), 80};
    deliver(none);
    EXPECT_EQ(client->download().server, "");
    tag_lobbyDownloadServer named{s("files"), 8080};
    deliver(named);
    EXPECT_EQ(client->download().server, "files");
    EXPECT_EQ(client->download().port, 8080);
    tag_lobbyNeedUpgrade upgrade{s("LobbyClientNew.Mac.SUI"), 3};
    deliver(upgrade);
    EXPECT_EQ(queued, (Strings{"LobbyClientNew.Mac.SUI"}));
    // No dialog takes the block: it is freed here, the result stays 0.
    tag_lobbyAskRejoin rejoin{{s("a"), s("b"), s("c")}};
    EXPECT_EQ(deliver(rejoin), 0);
}

// Adds an installed package "pkg" to the game tests. Its version 16908291 is 0x01020003, and the
// cases place their accepted ranges around that number. The file is written before the session
// opens, so it is there when the first list is checked.
class PackageTree : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        testkit::writeFile(app.prefsPath("Lobby/pkg.ini"), "[pkg]\nPkgVersion=16908291\n"); // 1.2.0.3
        session();
    }
    // Delivers five entries with a header at 0 and the package under test at 1. The recorded calls
    // are cleared last, so sent() afterwards shows only what the test itself caused.
    void list(std::uint32_t minVersion, std::uint32_t maxVersion, std::string const& package = "pkg")
    {
        games = fiveGames();
        games[1].package = package;
        games[1].minVersion = minVersion;
        games[1].maxVersion = maxVersion;
        games[0].isGroup = true;
        games[0].archive = "Lobby/GameButtonsN.SUI";
        deliverList(games);
        calls.clear();
    }
    std::vector<game> games;
};

TEST_F(PackageTree, CheckDownloadNamesThePackageToFetch)
{
    struct {
        std::uint32_t minVersion, maxVersion;
        char const* package;
        bool fetch;
        char const* file;
        unsigned long installed;
    } const cases[] = {
        {0x01020005, 0x01020005, "pkg", true, "pkg12031205.Mac.SUI", 0x01020003},
        {0x01020003, 0x01020005, "pkg", false, "", 0x01020003},
        {0, 0x01020002, "pkg", true, "pkg.Mac.SUI", 0},
        {1, 5, "none", true, "none.Mac.SUI", 0},
        {0, 0, "none", false, "", 0},
    };
    for (auto const& c : cases) {
        list(c.minVersion, c.maxVersion, c.package);
        std::string file;
        // No case expects 99, so the installed version must really have been written by the call.
        unsigned long latest = 0, installed = 99;
        EXPECT_EQ(client->checkDownload(1, file, &latest, &installed), c.fetch) << c.package << c.minVersion;
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(latest, c.maxVersion);
        EXPECT_EQ(installed, c.installed);
        // The name is remembered for each entry checked, also when nothing has to be fetched.
        EXPECT_STREQ(Qor::mApp::app->getProfileString("LastPkg", "LastPkg", ""), c.package);
    }
    std::string file;
    // Position 7 is past the five entries, and the two version results may be left out by passing
    // null.
    EXPECT_FALSE(client->checkDownload(7, file, nullptr, nullptr));
}

// A package name is server text: one that is not a plain name never
// reaches the profile, where its line breaks would become settings.
TEST_F(PackageTree, AHostilePackageNameNeverReachesTheProfile)
{
    list(1, 5, "pkg");
    std::string file;
    // Stores "pkg" first, so that the loop can tell a refused name from a profile that was empty
    // all along.
    client->checkDownload(1, file, nullptr, nullptr);
    for (char const* hostile : {"slots\n[Lobby]\ndownloadHost=evil:80\nstatsHost=evil",
                                "slots\r[Lobby]\rserverLocationHost=evil", "../pkg", "a b"}) {
        list(1, 5, hostile);
        client->checkDownload(1, file, nullptr, nullptr);
        EXPECT_STREQ(Qor::mApp::app->getProfileString("LastPkg", "LastPkg", ""), "pkg") << hostile;
    }
}

// A game whose package fits is asked for at once, with the installed version in the request. One
// whose package is too old queues the download, and the request is kept in encoded form until the
// package has come.
TEST_F(PackageTree, RequestingAGame)
{
    list(0, 0x01020005);
    EXPECT_FALSE(client->setRequestedGame(0, "")) << "a header";
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(client->setRequestedGame(1, "g1"));
    EXPECT_EQ(sent(), (Strings{"send 1058 1 g1 v16908291"}));
    EXPECT_TRUE(client->lobbyWindow()->waitingGame);

    list(0x01020005, 0x01020005);
    EXPECT_TRUE(client->setRequestedGame(1, "g1"));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(queued.back(), "pkg12031205.Mac.SUI");
    EXPECT_EQ(client->download().request, lobbyMsg::lobbyRequestGame2.wire);
    ASSERT_NE(client->download().savedRequest, nullptr);
    // The decoder takes the string through a pointer it may write to, so it works on a copy and
    // the saved request stays whole.
    std::string copy = *client->download().savedRequest;
    unsigned long id = 0;
    void* block = client->codec()->decodeMessage(&copy, &id);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(id, lobbyMsg::lobbyRequestGame2.wire);
    auto* saved = static_cast<tag_lobbyRequestGame2*>(block);
    EXPECT_EQ(saved->gameIndex, 1u);
    EXPECT_STREQ(saved->options, "g1");
    // The saved request names the version being fetched, not the installed one, because it will be
    // sent after the update.
    EXPECT_EQ(saved->version, 0x01020005u);
    // The decoded block belongs to the caller and was allocated as a char array, so it is freed as
    // one.
    delete[] static_cast<char*>(block);
}

TEST_F(PackageTree, RequestsWithoutAConnectionOrAList)
{
    // No list has come yet.
    EXPECT_TRUE(client->setRequestedGame(3, "g3"));
    EXPECT_EQ(client->games().requested, 3);
    EXPECT_EQ(client->game().requested, "g3");
    EXPECT_TRUE(sent().empty());

    // The connection goes, and with the lobby window the name asked in it.
    client->cleanupNetworking(false);
    EXPECT_EQ(client->game().requested, "");
    // Without a connection the position is still remembered, while the name stays empty.
    EXPECT_TRUE(client->setRequestedGame(2, "g2"));
    EXPECT_EQ(client->games().requested, 2);
    EXPECT_EQ(client->game().requested, "") << "no name is asked without a connection";
}

} // namespace lobby_games_test_unit

namespace lobby_games_test_unit {

// The game list scripts/run's add-on gives: the slots game alone, accepting
// exactly the version the program's Lobby/slots.ini says is installed.
TEST_F(GameTest, TheInstalledSlotsPackageIsAskedForAtLoginWithoutADownload)
{
    // The same request must go out offline and online, so both kinds of session are run with the
    // same list.
    for (bool online : {false, true}) {
        session(online);
        game slots;
        slots.title = "Tavrel Slots";
        slots.gameName = "default";
        slots.package = "slots";
        slots.module = "slots_client";
        slots.server = "Spindrel";
        // 0x03020000 is 50462720 in decimal, the number in the request below. With minimum and
        // maximum equal, any other installed version would queue a download instead.
        slots.minVersion = slots.maxVersion = 0x03020000;
        deliverList({slots});
        EXPECT_EQ(sent(), (Strings{"send 1058 0 default v50462720"})) << online;
        EXPECT_TRUE(queued.empty()) << online;
        ASSERT_EQ(client->lobbyWindow()->helpMenuItems.size(), 1u);
        EXPECT_EQ(client->lobbyWindow()->helpMenuItems[0].first, "Slots Help");
        // Ends the session inside the loop, so the second round starts with a new one and not with
        // the window and list of the first.
        sessionkit::endSession();
    }
}

} // namespace lobby_games_test_unit
