// A game over the lobby's hand-over, end to end with the built modules: the
// player clicks "Test Game" in the lobby window, the lobby asks for it, the
// lobby server reserves a seat at the slots server and hands the player
// over with the seat's token, the test game logs in with that token, is
// seated and leaves one second later, and the lobby comes back. Once in
// this process (the in-process library loads Hallmoot3, then Spindrel) on
// the manual clock, once over TCP against a server host.
#include "sessionKit.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "hostOverTcp.h"
#include "lobbyControls.h"
#include "mDisplay.h"
#include "mEvent.h"
#include "chatQueue.h"
#include "program.h"

namespace gameRun_test_unit {

using namespace sessionkit;
using testkit::loopUntil;

namespace {

std::string addonText()
{
    std::ifstream in(QV_CONTENT_TESTS "/addon3play.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool received(unsigned long id)
{
    return std::find(records.begin(), records.end(), id) != records.end();
}

// The test game's exports, through the module the lobby loads too.
struct testGame {
    bool load()
    {
        module = Qor::mModule::load("foyerly_testgame");
        if (!module)
            return false;
        setMode = reinterpret_cast<void (*)(int)>(module->getEntryPoint("testgame_setMode"));
        cleanups = reinterpret_cast<int (*)()>(module->getEntryPoint("testgame_cleanups"));
        login = reinterpret_cast<char const* (*)()>(module->getEntryPoint("testgame_login"));
        seat = reinterpret_cast<char const* (*)()>(module->getEntryPoint("testgame_seat"));
        setMode(3); // the visit: log in, take the seat, leave after a second
        return true;
    }
    void unload()
    {
        while (module && module->release() > 0) {
        }
        module = nullptr;
    }
    Qor::mModule* module = nullptr;
    void (*setMode)(int) = nullptr;
    int (*cleanups)() = nullptr;
    char const* (*login)() = nullptr;
    char const* (*seat)() = nullptr;
};

// The lobby window's button of the game titled so, clicked.
::testing::AssertionResult clickGame(char const* title)
{
    if (!client || !client->lobbyWindow())
        return ::testing::AssertionFailure() << "no lobby window";
    lobbyControls& w = *client->lobbyWindow();
    for (int k = 0; k < w.recordCount(); ++k) {
        tag_lobbyGameRecord2 const* e = client->gameEntry(w.gameButtons[std::size_t(k)].entry);
        if (e && e->title && std::string(e->title) == title) {
            Qor::mEvent::internalDispatch(Qor::mCtlEvent(baseID + std::uint32_t(k), 2));
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no button for " << title;
}

bool lobbyUp()
{
    return client && client->lobbyWindow() && client->connection() && client->lobbyWindow()->recordCount() >= 2;
}

// What holds once the test game started: the lobby asked (1058) and was
// handed over with a seat token (1042), which the game was given.
void expectHandedOver()
{
    EXPECT_EQ(client->game().title, "Test Game");
    EXPECT_TRUE(received(lobbyMsg::lobbyGoToGameIx2.wire)) << ::testing::PrintToString(records);
    EXPECT_STREQ(client->game().services.gameServiceName, "Spindrel");
    EXPECT_EQ(std::strlen(client->game().services.reservationToken), 32u);
}

class GameRun : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        testkit::writeFile(app.prefsPath("Lobby/addon3play.txt"), addonText());
        ASSERT_TRUE(game.load());
    }
    void TearDown() override
    {
        endSession();
        game.unload();
        SessionTest::TearDown();
    }
    testGame game;
};

TEST_F(GameRun, InOneProcessTheTestGameIsSeatedAndTheLobbyComesBack)
{
    ASSERT_TRUE(addClient(false, "Ann", "", false));
    testkit::pump(20);
    ASSERT_TRUE(lobbyUp()) << ::testing::PrintToString(texts);
    ASSERT_TRUE(clickGame("Test Game"));
    for (int i = 0; i < 40 && !client->game().instance; ++i)
        testkit::pump(1);
    ASSERT_NE(client->game().instance, nullptr) << ::testing::PrintToString(texts);
    expectHandedOver();
    std::string const token = client->game().services.reservationToken;

    // A millisecond later the lobby steps aside; the game logs in and sits.
    testkit::advance(1);
    EXPECT_EQ(client->lobbyWindow(), nullptr);
    EXPECT_EQ(client->connection(), nullptr);
    testkit::pump(20);
    ASSERT_NE(game.seat(), nullptr);
    EXPECT_EQ(std::string(game.login()), "0|Ann||Ann|" + token + "|||0|");

    // The visit ends a second after the start; the lobby reconnects 10 ms
    // later, and the module's cleanup runs once.
    int const before = game.cleanups();
    records.clear();
    testkit::advance(998);
    ASSERT_NE(client->game().instance, nullptr);
    testkit::advance(1);
    EXPECT_EQ(client->game().instance, nullptr);
    EXPECT_EQ(client->lobbyWindow(), nullptr);
    testkit::advance(9);
    EXPECT_EQ(client->lobbyWindow(), nullptr);
    testkit::advance(1);
    EXPECT_NE(client->lobbyWindow(), nullptr);
    testkit::pump(20);
    EXPECT_TRUE(lobbyUp());
    EXPECT_TRUE(received(lobbyMsg::lobbyReady.wire)) << ::testing::PrintToString(records);
    testkit::advance(100);
    EXPECT_EQ(game.cleanups(), before + 1);
    EXPECT_EQ(client->game().module, nullptr);
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
}

// The lobby chat's lines as its view shows them, one a line.
std::string lobbyChat()
{
    std::string all;
    if (client && client->lobbyWindow() && client->lobbyWindow()->chatQueue)
        for (cChatQueueItem const* l = client->lobbyWindow()->chatQueue->oldest(); l; l = l->next)
            all += l->name + ": " + l->text + "\n";
    return all;
}

std::size_t count(std::string const& in, std::string const& part)
{
    std::size_t n = 0;
    for (std::size_t at = in.find(part); at != std::string::npos; at = in.find(part, at + 1))
        ++n;
    return n;
}

class GameRunOverTcp : public testkit::HostOverTcp {
protected:
    GameRunOverTcp() : HostOverTcp({"addon3play.txt", "", "qvgamerun", "client_tests"}) {}
    void SetUp() override
    {
        HostOverTcp::SetUp();
        testkit::writeFile(host.dir + "/config/Tavrel/Lobby/addon3play.txt", addonText());
        testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                           std::string("[Vorsk]\nserverKeys=") + kHostKey + "\n[Name]\nHallmoot3=lobbyServer\n");
        watchSession();
        ASSERT_TRUE(game.load());
    }
    void TearDown() override
    {
        endSession();
        game.unload();
        HostOverTcp::TearDown();
    }
    testGame game;
};

TEST_F(GameRunOverTcp, TheTestGameIsSeatedAndTheLobbyComesBack)
{
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "Spindrel"}), 0);
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    ASSERT_TRUE(loopUntil(lobbyUp)) << host.printed << ::testing::PrintToString(texts);
    ASSERT_TRUE(clickGame("Test Game"));
    ASSERT_TRUE(loopUntil([] { return client->game().instance != nullptr; }))
        << host.printed << ::testing::PrintToString(texts);
    expectHandedOver();
    std::string const token = client->game().services.reservationToken;
    int const before = game.cleanups();
    ASSERT_TRUE(loopUntil([&] { return game.seat() != nullptr; })) << host.printed;
    // The lobby steps aside on a 1 ms timer, which a quick seat may beat.
    EXPECT_TRUE(loopUntil([] { return client->lobbyWindow() == nullptr || client->game().instance == nullptr; }));
    EXPECT_NE(client->game().instance, nullptr);
    EXPECT_EQ(std::string(game.login()), "0|Ann||Ann|" + token + "|||0|");

    // Online the lobby reconnects 1.5 s after the game's end.
    // The lobby is looked at in the same pass that sees the game gone: a
    // slow pass on a busy machine may otherwise run into the reconnection.
    bool lobbyAtEnd = true;
    ASSERT_TRUE(loopUntil([&] {
        if (client->game().instance)
            return false;
        lobbyAtEnd = client->lobbyWindow() != nullptr;
        return true;
    }));
    EXPECT_FALSE(lobbyAtEnd);
    records.clear();
    ASSERT_TRUE(loopUntil(lobbyUp)) << host.printed;
    ASSERT_TRUE(loopUntil([] { return received(lobbyMsg::lobbyReady.wire); }));
    EXPECT_EQ(game.cleanups(), before + 1);
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
}

} // namespace

// After the game the lobby's window is back where it was, whatever the game
// did with it, and its chat shows what it showed before, the notice of the
// day once. A program that ends while the game runs saves the lobby's
// place, not the game's.
TEST_F(GameRunOverTcp, TheLobbyComesBackWhereItWasWithItsChat)
{
    testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                       std::string("[Vorsk]\nserverKeys=") + kHostKey +
                           "\n[Name]\nHallmoot3=lobbyServer\n[LobbyServer]\nmessageOfTheDay=Notice of the day\n");
    ASSERT_GT(startHost({"--port", "0", "Hallmoot3", "Spindrel"}), 0);
    Qor::mDisplay* d = Qor::mApp::display;
    d->setPosition(Qor::mPoint<short>(130, 70));
    d->setSize(Qor::mSize<short>(800, 600));
    Qor::mRect<short> const lobbyBounds = d->getBounds();
    ASSERT_EQ(lobbyBounds.width, 800);
    ASSERT_TRUE(addClient(true, "Ann", "pw", false));
    ASSERT_TRUE(loopUntil(lobbyUp)) << host.printed << ::testing::PrintToString(texts);
    ASSERT_TRUE(loopUntil([] { return lobbyChat().find("Notice of the day") != std::string::npos; }));
    client->lobbyWindow()->displayMessage("Bob", "a line before the game", true, false, false);
    std::string const before = lobbyChat();
    ASSERT_EQ(count(before, "a line before the game"), 1u) << before;
    ASSERT_TRUE(clickGame("Test Game"));
    ASSERT_TRUE(loopUntil([] { return client->game().instance != nullptr; }))
        << host.printed << ::testing::PrintToString(texts);
    // The game has the window now, and puts it elsewhere at a size of its
    // own; a program that ends now saves the lobby's place and size.
    d->setPosition(Qor::mPoint<short>(0, 0));
    d->setSize(Qor::mSize<short>(short(lobbyBounds.width + 224), short(lobbyBounds.height + 168)));
    saveWindowBounds();
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "UpperLeft_Left", -1), 130);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "UpperLeft_Top", -1), 70);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "Bounds_Width", -1), lobbyBounds.width);
    EXPECT_EQ(Qor::mApp::app->getProfileInt("Lobby", "Bounds_Height", -1), lobbyBounds.height);
    d->setSize(Qor::mSize<short>(lobbyBounds.width, lobbyBounds.height));

    ASSERT_TRUE(loopUntil([] { return client->game().instance == nullptr; }));
    EXPECT_EQ(d->getPosition(), Qor::mPoint<short>(130, 70));
    ASSERT_TRUE(loopUntil(lobbyUp)) << host.printed;
    // Time for anything the lobby server sends a newcomer.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
         std::chrono::steady_clock::now() < end;)
        Qor::mApp::app->handleEvent();
    std::string const after = lobbyChat();
    EXPECT_EQ(count(after, "a line before the game"), 1u) << after;
    EXPECT_EQ(count(after, "Notice of the day"), 1u) << after;
}

} // namespace gameRun_test_unit
