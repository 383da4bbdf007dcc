// What the session shows of itself in its window: the lobby's notice lines
// in the chat view (through the shipped path, no hook), the two waiting
// pictures of an online session, and the game asked for in a window that
// has closed, which is not the next hand-over's.
#include <gtest/gtest.h>

#include "gameKit.h"
#include "mSprite.h"

namespace session_signs_test_unit {

using namespace gamekit;
using Strings = std::vector<std::string>;

game named(std::uint32_t id, char const* title, char const* gameName)
{
    game g;
    g.id = id;
    g.title = title;
    g.gameName = gameName;
    return g;
}

TEST_F(MessageTest, TheLobbysNoticesShowInTheChat)
{
    lobbyControls* w = session();
    for (char const* line : {"~!mWelcome to the lobby", "~!$The lobby restarts soon", "~!$"}) {
        std::string text = line;
        client->onMessageReceived(&text, client->connection(), 5);
    }
    // A notice with no text stands as no empty line.
    EXPECT_EQ(lines(w->chatQueue), (Strings{"|Welcome to the lobby|000000", "|The lobby restarts soon|FF0000"}));
    EXPECT_TRUE(texts.empty()) << "a notice is no message box";
}

class WaitingSigns : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The connecting picture (1) and the getting-list picture (4) with
        // the window's own tiles.
        lobbykit::writeArchive(app.prefsPath("Lobby/BgTiles.sui"), lobbykit::pictures({{1, 40, 20},
                                                                                       {4, 30, 10},
                                                                                       {5, 8, 6},
                                                                                       {6, 4, 8},
                                                                                       {7, 4, 4},
                                                                                       {8, 8, 4},
                                                                                       {9, 4, 4},
                                                                                       {10, 4, 8},
                                                                                       {11, 16, 16},
                                                                                       {12, 60, 30},
                                                                                       {13, 16, 12},
                                                                                       {14, 200, 40},
                                                                                       {15, 30, 40},
                                                                                       {16, 8, 40},
                                                                                       {17, 4, 6}}));
    }
    // The sprite is the one asked for, centred on the display and showing.
    static void expectSign(Qor::mSprite* s, std::uint32_t id, short priority, short w, short h)
    {
        ASSERT_NE(s, nullptr) << id;
        Qor::mRect<short> const port = Qor::mApp::display->getPortRect();
        EXPECT_EQ(s->getId(), id);
        EXPECT_EQ(s->getPriority(), priority);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->getPosition().x, (port.width - w) / 2) << id;
        EXPECT_EQ(s->getPosition().y, (port.height - h) / 2) << id;
    }
};

TEST_F(WaitingSigns, AnOnlineSessionShowsWhatItWaitsFor)
{
    startRecorded(true);
    expectSign(client->reconnectSign(), 1234, 1000, 40, 20);
    EXPECT_EQ(client->listSign(), nullptr);
    client->onConnectionSucceeded(client->connection(), 5, nullptr);
    expectSign(client->listSign(), 1235, 4001, 30, 10);
    deliverList({named(1, "Slots", "slots")});
    EXPECT_EQ(client->reconnectSign(), nullptr);
    EXPECT_EQ(client->listSign(), nullptr);
    // Offline nothing is waited for that long.
    sessionkit::endSession();
    startRecorded(false);
    client->onConnectionSucceeded(client->connection(), 5, nullptr);
    EXPECT_EQ(client->reconnectSign(), nullptr);
    EXPECT_EQ(client->listSign(), nullptr);
}

TEST_F(GameTest, AGameAskedForInAClosedWindowIsNotTheNextHandOvers)
{
    session();
    deliverList({named(1, "Slots", "slots"), named(2, "Cards", "cards")});
    client->setRequestedGame(-1, "slots"); // the player clicked it, then the window went
    ASSERT_EQ(client->game().requested, "slots");
    client->initNetworking(true, false);
    client->onConnectionSucceeded(client->connection(), 5, nullptr);
    deliverList({named(1, "Slots", "slots"), named(2, "Cards", "cards")});
    tag_lobbyGoToGameIx2 order{s("CardSrv"), s("cardmod"), 1, s("")};
    deliver(order);
    EXPECT_EQ(client->game().requested, "cards");
    EXPECT_EQ(started, (Strings{"mod@CardSrv"}));
}

} // namespace session_signs_test_unit
