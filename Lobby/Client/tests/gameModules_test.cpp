// Starting and ending a game module from the session, with the test game
// modules: the load failures and their texts, the record a game receives,
// the timers that finish a start and an end, and the services.
#include "runState.h"
#include "lobbyKit.h"
#include "sessionKit.h"

#include "dlgHooks.h"
#include "gameModules.h"
#include "mEvent.h"
#include "mSoundMgr.h"

namespace gameModules_test_unit {

using namespace sessionkit;
using testkit::advance;

// The log that recordingWindows() fills: one string per window hook called, in call order, so a
// test can compare the whole sequence at once. The tests share it, so SetUp() and startGame()
// empty it.
std::vector<std::string> windows;

// The hooks are given by position, so the lambdas must stay in the order of the members of
// gameWindowHooks. They capture nothing and write to the shared log instead.
gameWindowHooks recordingWindows()
{
    return {
        [](Client&, bool w) { windows.push_back(w ? "waiting on" : "waiting off"); },
        [](Client&) { windows.push_back("close lobby dialogs"); },
        [](Client&) { windows.push_back("close game windows"); },
        [](Client&, gameEndDialog d) {
            windows.push_back(d == gameEndDialog::askReconnect ? "ask reconnect" : "tell migrate");
            return true;
        },
        [](Client&) { windows.push_back("sprite"); },
        [](Client&) { windows.push_back("save last connect"); },
        [](Client&, bool show, bool nl, char const* archive, int page) {
            // The archive is joined to a string unchecked, so it must not be null here. Services
            // passes null to the help service and expects the default archive's name to have been
            // put in before this hook runs.
            windows.push_back(std::string(show ? "help " : "help close ") + (nl ? "NL " : "") + archive + " " +
                              std::to_string(page));
        },
        [](Client&, bool show, bool nl, char const* name, char const* page) {
            // Name and page must not be null either: for null arguments the session is expected to
            // supply the user's name and the title of the game handed over.
            windows.push_back(std::string(show ? "stats " : "stats close ") + (nl ? "NL " : "") + name + " " + page);
        },
        [](Client&, bool show, bool nl) {
            windows.push_back(std::string("display ") + (show ? "on" : "off") + (nl ? " NL" : ""));
        },
        [](Client&, bool show, bool nl, chatPrefCallback, chatPrefCallbackEx, bool, bool, bool, bool) {
            windows.push_back(std::string("chat ") + (show ? "on" : "off") + (nl ? " NL" : ""));
        },
    };
}

// Holds a reference of its own to the test game module. With no game running the module's count is
// therefore 1, and while the session holds a game it is 2; the tests read these counts to see
// whether the session gave its reference back.
class GameModules : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        run().gGameWindows = recordingWindows();
        windows.clear();
        // This reference keeps the module loaded between games, so the entry points fetched below
        // stay callable and the cleanup counter can still be read after a game has gone.
        module = Qor::mModule::load("foyerly_testgame");
        ASSERT_NE(module, nullptr);
        // The casts state each entry's signature by hand. The compiler can't check them against
        // the module, so a change on either side must be made on both.
        setMode = reinterpret_cast<void (*)(int)>(module->getEntryPoint("testgame_setMode"));
        received = reinterpret_cast<lobbyServices const* (*)()>(module->getEntryPoint("testgame_services"));
        cleanups = reinterpret_cast<int (*)()>(module->getEntryPoint("testgame_cleanups"));
        endGame = reinterpret_cast<void (*)()>(module->getEntryPoint("testgame_end"));
        // Mode 0 lets a start succeed. It is set for each test because StartsThatFailSayWhy leaves
        // another mode behind.
        setMode(0);
    }
    void TearDown() override
    {
        // The session goes first, so that it can still use the module while it ends its game.
        endSession();
        // Drops whatever references remain, not just the one SetUp() took, so a test that stopped
        // halfway doesn't leave the module loaded for the next. The pointer is null when the load
        // failed, as TearDown() runs even then.
        while (module && module->release() > 0) {
        }
        SessionTest::TearDown();
    }
    // A session with one game running, the start finished.
    // Ends the session and its run; the next run records the game windows
    // too.
    void endRun()
    {
        // The log is not cleared, so a caller can check what the ending itself wrote.
        endSession();
        run().gGameWindows = recordingWindows();
    }
    // The lobby's game list arrives, holding count games.
    void lobbyOf(std::size_t count)
    {
        // The generic button picture each entry's button shows.
        lobbykit::writeArchive(app.prefsPath("Lobby/GameButtonsN.SUI"), lobbykit::pictures({{29, 48, 48}}));
        // Writable arrays, because the record's fields are plain char pointers. They must live
        // until the list has been encoded.
        char empty[1] = {}, name[] = "Test Game";
        std::vector<tag_lobbyGameRecord2> games(count);
        for (auto& g : games) {
            g.gameServer = g.moduleName = g.packageName = g.title = g.buttonArchive = empty;
            g.gameName = name;
        }
        tag_lobbyGameList2 list{static_cast<mUShort>(games.size()), games.data()};
        // The list goes through the session's own codec and back, so the handler receives a
        // decoded block as it would from a real lobby, not this function's local array.
        std::unique_ptr<std::string> bytes(client->codec()->encodeMessage(&list, qvIdOf<tag_lobbyGameList2>.wire));
        unsigned long id = 0;
        void* block = client->codec()->decodeMessage(bytes.get(), &id);
        ASSERT_NE(block, nullptr);
        // From here on the block belongs to the session, so nothing in this function frees it.
        ASSERT_EQ(client->handleLobbyRecord(id, block), 0) << "the session keeps the list";
        // The number of playable games matters to the callers: with one, a started game is told it
        // is the single game, and its end logs no "sprite".
        ASSERT_EQ(client->games().playable, count);
    }
    void startGame(bool online = false)
    {
        startRecorded(online);
        client->onConnectionSucceeded(client->connection(), 3, nullptr);
        client->startChildGame("foyerly_testgame", "Spindrel");
        ASSERT_NE(client->game().instance, nullptr);
        // Lets the timer that finishes the start run. The logs are emptied after it, so a test
        // sees just what follows the start.
        advance(1);
        windows.clear();
        texts.clear();
    }

    Qor::mModule* module = nullptr;
    void (*setMode)(int) = nullptr;
    // Returns the services record the module was handed at its start.
    lobbyServices const* (*received)() = nullptr;
    // A running count of cleanup calls; compare it before and after rather than with a fixed
    // number.
    int (*cleanups)() = nullptr;
    void (*endGame)() = nullptr;
};

// One session takes all the cases in turn, so each failed start must leave no instance, module or
// update flag that would change the next.
TEST_F(GameModules, StartsThatFailSayWhy)
{
    struct {
        char const* module;
        int mode;
        bool afterUpdate;
        std::vector<std::string> shown;
    } const cases[] = {
        {"nosuch", 0, false, {"message:Error: Couldn't find the game module nosuch."}},
        {"../x", 0, false, {"message:Error: Couldn't find the game module ../x."}},
        {"/x",
         0,
         true,
         {"message:Error: Couldn't find the game module /x.\n\nQuitting the application and restarting should solve "
          "this problem."}},
        {"foyerly_testgame_noentry", 0, false, {}},
        {"foyerly_testgame", 1, false, {"message:Failed to load game module foyerly_testgame."}},
        {"foyerly_testgame", 2, false, {"message:second text"}},
    };
    startRecorded(false);
    // A text an earlier game left is gone before the next entry runs.
    services::setFailureMessage("an earlier game's text");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.module);
        texts.clear();
        setMode(c.mode);
        if (c.afterUpdate) {
            // A hand-over's package went to the updater first.
            auto const launch = seams().launchUpdater;
            // Pretends the updater was launched, without running one. That sets updateLaunched,
            // which adds the advice about quitting and restarting to the failure text.
            seams().launchUpdater = [](std::vector<std::string> const&) { return true; };
            client->awaitPackageForHandOver("Spindrel", c.module, "", 1);
            client->onDownloadComplete("Slots.Mac.SUI");
            seams().launchUpdater = launch;
            ASSERT_TRUE(client->download().updateLaunched);
        }
        client->startChildGame(c.module, "Spindrel");
        EXPECT_EQ(texts, c.shown);
        EXPECT_EQ(client->game().instance, nullptr);
        EXPECT_EQ(client->game().module, nullptr);
        // The start uses up the flag: it was true just before the "/x" case, and must not lengthen
        // the text of a later failure.
        EXPECT_FALSE(client->download().updateLaunched);
    }
    EXPECT_FALSE(run().failureMsg);
    // Just the fixture's reference is left, so the failed starts in modes 1 and 2 gave theirs
    // back.
    EXPECT_EQ(module->getRefCount(), 1);
    EXPECT_EQ(Qor::mModule::findModule("foyerly_testgame_noentry"), nullptr);
}

TEST_F(GameModules, AStartedGameGetsItsRecordAndTheLobbyStepsAside)
{
    // Stored before the start, which passes it to the game as netKey.
    Qor::mApp::app->setProfileString("Lobby", "connectionKey", "clientkey");
    startRecorded(true);
    client->onConnectionSucceeded(client->connection(), 3, nullptr);
    lobbyOf(1);
    tag_lobbyGameRecord2 entry{};
    entry.gameName = const_cast<char*>("Test Game");
    // Supplies the requestedGame and reservationToken that are checked in the record below.
    client->handOverTo(&entry, "0123456789abcdef0123456789abcdef");
    calls.clear();
    client->startChildGame("foyerly_testgame", "Spindrel");
    ASSERT_NE(client->game().instance, nullptr);
    lobbyServices const* s = received();
    // The game gets a pointer to the client's own record, not a copy, so that record must stay in
    // place while the game runs.
    ASSERT_EQ(s, &client->game().services);
    EXPECT_EQ(s->netModule, client->netLibrary());
    EXPECT_STREQ(s->userName, "Ann");
    EXPECT_STREQ(s->netKey, "clientkey");
    EXPECT_STREQ(s->gameServiceName, "Spindrel");
    EXPECT_TRUE(s->onlinePlay);
    EXPECT_TRUE(s->singleGame);
    EXPECT_STREQ(s->requestedGame, "Test Game");
    EXPECT_EQ(s->gameModule, client->game().module);
    EXPECT_STREQ(s->gameModule->getPlainName(), "foyerly_testgame");
    EXPECT_EQ(s->reserved24, 0u);
    EXPECT_STREQ(s->reservationToken, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(windows, (std::vector<std::string>{"close lobby dialogs", "waiting off", "save last connect"}));
    // The connection outlives the call that starts the game; the timer closes it.
    EXPECT_NE(client->connection(), nullptr);
    // One millisecond later, once: the lobby window and connection close.
    advance(1);
    // More time passes to show that the timer doesn't fire again: "release" must be logged once.
    advance(5);
    EXPECT_EQ(client->connection(), nullptr);
    EXPECT_EQ(client->game().startTimer, nullptr);
    EXPECT_EQ(client->lobbyWindow(), nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "release"), 1);
    // A start while a game runs is ignored.
    gameClient* running = client->game().instance;
    windows.clear();
    client->startChildGame("nosuch", "x");
    EXPECT_EQ(client->game().instance, running);
    EXPECT_TRUE(windows.empty());
}

TEST_F(GameModules, TheEndOfAGame)
{
    struct {
        char const* what;
        bool online;
        bool reservation;
        bool migration;
        std::string dialog; // "" when the lobby reconnects at once
    } const cases[] = {
        {"plain end", false, false, false, ""},
        {"a seat kept", false, true, false, "ask reconnect"},
        {"migration online", true, false, true, "tell migrate"},
        {"migration offline", false, false, true, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        startGame(c.online);
        if (c.reservation)
            services::setReservationString("seat|4|");
        if (c.migration)
            services::migrateUser("10.0.0.2", "9001", "ticket");
        int before = cleanups();
        endGame();
        // Builds the expected order: the game windows close, then a dialog if there is one, then
        // the sprite. For "a seat kept" that is "close game windows", "ask reconnect", "sprite".
        std::vector<std::string> expect{"close game windows"};
        if (!c.dialog.empty())
            expect.push_back(c.dialog);
        expect.push_back("sprite");
        EXPECT_EQ(windows, expect);
        EXPECT_EQ(client->game().instance, nullptr);
        // The lobby reconnects by itself exactly when no dialog was shown; an offline migration
        // counts as a plain end.
        EXPECT_EQ(client->reconnectPending(), c.dialog.empty());
        // The session still holds the module, because its cleanup entry has yet to be called. The
        // timer run below does that and then lets go.
        EXPECT_EQ(module->getRefCount(), 2);
        advance(1);
        advance(5);
        EXPECT_EQ(cleanups(), before + 1);
        EXPECT_EQ(module->getRefCount(), 1);
        // A run of its own for each case, so a reservation, migration or pending reconnect doesn't
        // reach the next.
        endRun();
    }
}

TEST_F(GameModules, EndingDetailsAndTheSessionsOwnEnd)
{
    startGame();
    lobbyOf(1);
    // Mutes the sound as a game might, so that the check below can show the game's end unmutes it.
    // The sound manager may be absent, hence the guards.
    if (Qor::mApp::sound)
        Qor::mApp::sound->userSettings |= Qor::mSoundMgr::userSoundOff;
    // Another game object's end only stops the reservation refreshing.
    gameClient other(client);
    client->deletionCallback(&other);
    EXPECT_TRUE(windows.empty());
    EXPECT_NE(client->game().instance, nullptr);
    endGame();
    EXPECT_EQ(windows, (std::vector<std::string>{"close game windows"})); // no sprite for a single game
    if (Qor::mApp::sound) {
        EXPECT_EQ(Qor::mApp::sound->userSettings & Qor::mSoundMgr::userSoundOff, 0);
    }
    // Lets the ended game's timer finish, so the second start is not ignored.
    advance(10);

    // The session ends during a game: the game goes, its cleanup entry is not
    // called, the module is released.
    lobbyOf(2);
    client->startChildGame("foyerly_testgame", "Spindrel");
    ASSERT_NE(client->game().instance, nullptr);
    int before = cleanups();
    windows.clear();
    endRun();
    // With two games in the list an ordinary end would also log "sprite"; the session's own end
    // doesn't.
    EXPECT_EQ(windows, std::vector<std::string>{"close game windows"});
    advance(10);
    EXPECT_EQ(cleanups(), before);
    EXPECT_EQ(module->getRefCount(), 1);
}

TEST_F(GameModules, Services)
{
    // Filled once by the first session and used again with the second, so the functions in it must
    // find the current session when called.
    lobbyServices s{};
    // Without a session nothing acts.
    startRecorded(false);
    client->fillServices(s);
    endRun();
    s.doHelpDialog(true, nullptr, 2);
    s.doStatsDialog(true, nullptr, nullptr);
    s.doDisplayDialogNL(true);
    s.migrateUser("a", "b", "c");
    s.goAway();
    EXPECT_FALSE(s.setIMInterfaceListener(&s));
    EXPECT_TRUE(windows.empty());

    // Nor is a migration kept for the next session.
    startRecorded(false);
    EXPECT_EQ(client->pendingMigration(), nullptr);
    tag_lobbyGameRecord2 slots{};
    slots.title = const_cast<char*>("Slots");
    // Provides the title "Slots", which stands in for a null page in the stats calls below.
    client->handOverTo(&slots, "");
    s.doHelpDialog(true, nullptr, 2);
    s.doHelpDialogNL(true, "Games/help.SUI", 3);
    s.doHelpDialog(false, nullptr, 0);
    s.doStatsDialog(true, nullptr, nullptr);
    s.doStatsDialogNL(true, "bob", "Overall");
    s.doStatsDialog(false, nullptr, nullptr);
    s.doChatPrefDialogExNL(true, true, false, true, false, nullptr);
    EXPECT_EQ(windows, (std::vector<std::string>{"help Lobby/LobbyHelp.SUI 2", "help NL Games/help.SUI 3",
                                                 "help close Lobby/LobbyHelp.SUI 0", "stats Ann Slots",
                                                 "stats NL bob Overall", "stats close Ann Slots", "chat on NL"}));
    // Values other than zero, so the zeros below prove that the service wrote them.
    int a = 5, b = 6;
    s.getIMStats(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(s.setIMInterfaceListener(&s));
    EXPECT_EQ(client->game().imListener, &s);
    Qor::mDisplay::portRect = Qor::mRect<short>(0, 0, 800, 600);
    Qor::mRect<short> r;
    // The answer is no, yet the rectangle is still filled with the whole port; a null rectangle is
    // accepted too.
    EXPECT_FALSE(s.isIMInterfaceVisible(&r));
    EXPECT_EQ(r, Qor::mDisplay::portRect);
    EXPECT_FALSE(s.isIMInterfaceVisible(nullptr));
    // A newer migration order replaces the one pending.
    s.migrateUser("10.0.0.1", "1", "t1");
    s.migrateUser("10.0.0.2", "2", "t2");
    ASSERT_NE(client->pendingMigration(), nullptr);
    EXPECT_EQ(client->pendingMigration()->address, "10.0.0.2");
    EXPECT_EQ(client->pendingMigration()->ticket, "t2");
    // goAway asks the program to quit.
    size_t queued = Qor::mEvent::evQueue->size();
    s.goAway();
    ASSERT_EQ(Qor::mEvent::evQueue->size(), queued + 1);
    // The newest event is at the back. The cast gives null for an event of another type, which the
    // next check catches before the type is read.
    auto const* quit = dynamic_cast<Qor::mSysEvent const*>(Qor::mEvent::evQueue->back());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->type, Qor::mSysEvent::seQuit);
}

} // namespace gameModules_test_unit
