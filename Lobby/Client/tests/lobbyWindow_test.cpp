// The lobby window on the headless display with the test archives: which
// controls each mode makes, where they land for each display size, what a
// resize and the group pane change, the controls' enabled states, and the
// background.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "MHTMLChatCtl.h"
#include "lobbyControls.h"
#include "lobbyKit.h"
#include "mButton.h"
#include "mEditCtl.h"
#include "mError.h"
#include "mList.h"
#include "mSprite.h"
#include "panelLayers.h"
#include "program.h"

namespace lobby_window_test_unit {

using namespace lobbyClientNS;

namespace {

// Counts the display's direct children, so a count taken before a window opens and one taken after
// it closes can be compared at once, without a drawing in between.
std::size_t childCount()
{
    std::size_t n = 0;
    // Layers taken away leave a placeholder until the next drawing.
    for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
        n += l->getType() != Qor::mLayer::ltPlaceHolder;
    return n;
}

// Gives a layer's bounds in the layout's own type, so one EXPECT_EQ can compare all four values
// with literals or with what layoutLobby() returns.
layoutBox boxOf(Qor::mLayer* l)
{
    Qor::mRect<short> const r = l->getBounds();
    return {r.x, r.y, r.width, r.height};
}

class LobbyWindow : public lobbykit::LobbyTest {
protected:
    // The size is set first because the constructor already lays the controls out for the display.
    // The new window is built before reset() deletes the previous one, so in a loop over cases two
    // windows exist for a moment. The fixture keeps ownership; the returned pointer ends with the
    // next open(), reset() or the tear-down.
    lobbyControls* open(bool online, bool single, short w = 800, short h = 600)
    {
        Qor::mApp::display->setSize(Qor::mSize<short>(w, h));
        window.reset(new lobbyControls("Ann", online, nullptr, run().smileys, single, false));
        return window.get();
    }
    void TearDown() override
    {
        // The window goes first: closing it takes layers off the display and writes the open group
        // to the profile, and the base class tears its part down only afterwards.
        window.reset();
        LobbyTest::TearDown();
    }
    std::unique_ptr<lobbyControls> window;
};

TEST_F(LobbyWindow, EachModeMakesItsControls)
{
    // The expected values follow three rules: chat needs online without single, the game list and
    // the background need only that single is off, and the player menu needs only online. Offline
    // and not single, for example, gives a game list but neither chat nor player menu.
    struct {
        bool online, single;
        bool chat, gameList, player, background;
    } const cases[] = {
        {true, false, true, true, true, true},
        {false, false, false, true, false, true},
        {true, true, false, false, true, false},
        {false, true, false, false, false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.online) + std::to_string(c.single));
        lobbyControls* w = open(c.online, c.single);
        EXPECT_EQ(w->chatView != nullptr, c.chat);
        EXPECT_EQ(w->userList != nullptr, c.chat);
        EXPECT_EQ(w->frames[0] != nullptr, c.chat);
        EXPECT_EQ(w->gameArea != nullptr, c.gameList);
        EXPECT_EQ(w->playerMenuButton != nullptr, c.player);
        EXPECT_EQ(w->bgShown, c.background);
        EXPECT_NE(w->gameMenuButton, nullptr);
        // The game menu and game list up buttons are made in all four modes but start hidden, so a
        // check for null alone would not tell whether the player sees them.
        EXPECT_FALSE(w->gameMenuButton->isVisible());
        EXPECT_FALSE(w->gameListUpButton->isVisible());
        EXPECT_STREQ(Qor::mApp::display->getWindowTitle(), "Tavrel Lobby - Ann");
    }
}

TEST_F(LobbyWindow, PlacesFollowTheDisplaySize)
{
    // The columns move with the width alone: chat width is w - 367, entry width w - 425, the send
    // button's x is w - 252 and the game column's x is w - 187. At 800 that gives 433, 375, 548
    // and 613.
    struct {
        short w, h;
        int chatWidth, entryWidth, sendX, gamesX;
    } const cases[] = {
        {640, 480, 273, 215, 388, 453},
        {800, 600, 433, 375, 548, 613},
        {1024, 768, 657, 599, 772, 837},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.w);
        lobbyControls* w = open(true, false, c.w, c.h);
        // Titles are 20 high and frame headers 6 in the test archives.
        EXPECT_EQ(boxOf(w->chatView), (layoutBox{174, 45 + 20 + 6, c.chatWidth, (c.h - 92) - 45 - 25 - 6}));
        // At 800 x 600 the entry starts at y 508 + 20 + 6 = 534 and is 24 high. The send button,
        // 22 high, starts at 535 and so sits centred beside it.
        EXPECT_EQ(boxOf(w->chatEdit), (layoutBox{174, c.h - 92 + 20 + 6, c.entryWidth, 24}));
        EXPECT_EQ(boxOf(w->sendButton), (layoutBox{c.sendX, c.h - 92 + 20 + 6 + 1, 60, 22}));
        EXPECT_EQ(boxOf(w->gameListTab).x, c.gamesX);
        EXPECT_EQ(boxOf(w->chatViewTab).y, 46);
        EXPECT_EQ(boxOf(w->frames[3]), (layoutBox{174, 65, c.chatWidth, 6}));
        // Every control sits where the layout puts it.
        lobbyLayout const p = layoutLobby(w->layoutInput());
        // These expectations come from layoutLobby() itself, so they check that the window applies
        // the layout to the right control; the literal numbers above check the layout's values.
        EXPECT_EQ(boxOf(w->userList), *p.userList);
        EXPECT_EQ(boxOf(w->groupList), *p.groupList);
        // The index is part of the check: entry 3 of groupButtons belongs to the list button, just
        // as entry 3 of menuButtons belongs to the help button.
        EXPECT_EQ(boxOf(w->listGroupButton), *p.groupButtons[3]);
        EXPECT_EQ(boxOf(w->frames[0]), *p.frames[0]);
        EXPECT_EQ(boxOf(w->gameArea), *p.gameArea);
        EXPECT_EQ(boxOf(w->helpMenuButton), *p.menuButtons[3]);
    }
}

TEST_F(LobbyWindow, OfflineTheGameListSpansTheWindow)
{
    lobbyControls* w = open(false, false);
    // Without the chat columns the area keeps a margin of 12 on both sides: from 12 to 800 - 12 =
    // 788.
    layoutBox const area = boxOf(w->gameArea);
    EXPECT_EQ(area.x, 12);
    EXPECT_EQ(area.x + area.w, 788);
    EXPECT_EQ(boxOf(w->gameMenuButton).x, 0);
    EXPECT_EQ(boxOf(w->optionsMenuButton).x, 61);
    EXPECT_EQ(boxOf(w->helpMenuButton).x, 132);
    EXPECT_EQ(boxOf(w->helpMenuButton).y, 600 - 23);
}

TEST_F(LobbyWindow, AResizeLaysOutEverythingAgain)
{
    lobbyControls* w = open(true, false);
    // The window was laid out for 800 x 600. After reposition() the numbers have to be the ones a
    // window opened at 1024 x 768 gets, such as a chat width of 1024 - 367 = 657.
    Qor::mApp::display->setSize(Qor::mSize<short>(1024, 768));
    w->reposition();
    EXPECT_EQ(boxOf(w->chatView).w, 657);
    EXPECT_EQ(boxOf(w->sendButton).x, 772);
    EXPECT_EQ(boxOf(w->gameListTab).x, 837);
    EXPECT_EQ(boxOf(w->chatEdit).y, 768 - 92 + 26);
    EXPECT_EQ(boxOf(w->frames[4]).w, 1024 - 367);
    // The banner's fill reaches the new right edge.
    EXPECT_EQ(boxOf(w->bg.bannerFill).x + boxOf(w->bg.bannerFill).w, 1024);
    // The bottom bar has a placing call of its own, which takes the height and puts the bar
    // against the lower edge over the full width.
    w->placeBottomBar(w->bg.bottomBarHeight);
    EXPECT_EQ(boxOf(w->bg.bottomBar), (layoutBox{0, 768 - 12, 1024, 12}));
}

TEST_F(LobbyWindow, TheGroupPaneOpensForAMemberAndClosesAfter)
{
    lobbyControls* w = open(true, false);
    // The second argument is the group state: 1 opens the pane for a member, 0 stands for no
    // group. The same value is the first argument of enableGroupButtons().
    w->enableControls(true, 1, false);
    EXPECT_TRUE(w->groupPaneShown);
    EXPECT_TRUE(w->groupChatView->isVisible());
    EXPECT_TRUE(w->frames[2]->isVisible());
    // t = 189 at 800 x 600.
    EXPECT_EQ(boxOf(w->groupChatEditTab).y, 185);
    // The open pane pushes the lobby chat's title down from y 46 to 244; closing it must bring the
    // title back to 46.
    EXPECT_EQ(boxOf(w->chatViewTab).y, 244);
    EXPECT_TRUE(w->leaveGroupButton->isEnabled());
    EXPECT_TRUE(w->groupSendButton->isEnabled());
    EXPECT_FALSE(w->createGroupButton->isEnabled());
    // Cleared by hand, so that the true found below can only come from closing the pane, which
    // makes the lobby's entry the active one again.
    w->lobbyEditActive = false;
    w->enableGroupButtons(0, false);
    EXPECT_FALSE(w->groupPaneShown);
    EXPECT_FALSE(w->groupChatView->isVisible());
    EXPECT_TRUE(w->lobbyEditActive);
    EXPECT_EQ(boxOf(w->chatViewTab).y, 46);
}

TEST_F(LobbyWindow, ControlsStartDisabledAndFollowTheGroupState)
{
    lobbyControls* w = open(true, false);
    // The list names its element type because the controls are of different classes and share only
    // the mCtl base.
    for (Qor::mCtl* c :
         std::initializer_list<Qor::mCtl*>{w->chatEdit, w->sendButton, w->userList, w->groupList, w->createGroupButton,
                                           w->joinGroupButton, w->playerMenuButton, w->optionsMenuButton})
        EXPECT_FALSE(c->isEnabled()) << c->getId();
    // Without a group and with nothing selected, only creating is possible: joining and listing
    // wait for a selection, leaving and sending to the group wait for membership.
    w->enableControls(true, 0, false);
    EXPECT_TRUE(w->chatEdit->isEnabled());
    EXPECT_TRUE(w->createGroupButton->isEnabled());
    EXPECT_FALSE(w->joinGroupButton->isEnabled());
    EXPECT_FALSE(w->listGroupButton->isEnabled());
    EXPECT_FALSE(w->leaveGroupButton->isEnabled());
    EXPECT_FALSE(w->groupSendButton->isEnabled());
    // The selection counts when enableGroupButtons() works the states out again, so that call
    // follows it.
    w->groupList->insert(5, "Friends", nullptr, -1);
    w->groupList->selectItem(5);
    w->enableGroupButtons(0, false);
    EXPECT_TRUE(w->joinGroupButton->isEnabled());
    EXPECT_TRUE(w->listGroupButton->isEnabled());

    // The group is still selected, so it is the waiting flag alone that turns creating and joining
    // off here.
    w->waitingGame = true;
    w->enableGroupButtons(0, false);
    EXPECT_FALSE(w->createGroupButton->isEnabled());
    EXPECT_FALSE(w->joinGroupButton->isEnabled());
    w->enableMenu(false);
    EXPECT_FALSE(w->playerMenuButton->isEnabled());
    EXPECT_FALSE(w->optionsMenuButton->isEnabled());
}

TEST_F(LobbyWindow, TheBannerStopsShortOfTheGameColumn)
{
    // Banner left 200 wide, its end 30: at 800 x 600 the game column (x 613)
    // does not narrow it; the fill runs from 200 to the right edge.
    lobbyControls* w = open(true, false);
    // The banner's end closes its left part: 200 - 30 = 170. The fill then covers 800 - 200 = 600.
    EXPECT_EQ(boxOf(w->bg.bannerEnd).x, 170);
    EXPECT_EQ(boxOf(w->bg.bannerFill), (layoutBox{200, 0, 600, 40}));
    EXPECT_NE(w->bg.windowTile, nullptr);
    EXPECT_EQ(w->bg.bottomBarHeight, 12);
}

TEST_F(LobbyWindow, AMissingTitleCountsZero)
{
    // The archive is replaced before the window opens, since the constructor reads it. The chat
    // title's picture is gone, so the chat view moves up from y 71 to 51, while the entry's title
    // still counts its 20.
    lobbykit::writeArchive(app.prefsPath("Lobby/UIParts.SUI"), lobbykit::pictures({{5, 90, 20}}));
    lobbyControls* w = open(true, false);
    EXPECT_FALSE(w->chatViewTab->isVisible());
    EXPECT_EQ(boxOf(w->chatView).y, 45 + 0 + 6);
    EXPECT_EQ(boxOf(w->chatEdit).y, 600 - 92 + 20 + 6);
}

TEST_F(LobbyWindow, ClosingTakesEverythingAwayAndKeepsTheOpenGroup)
{
    std::size_t const before = childCount();
    // The title is longer than the window's field, which keeps 127 characters. Closing writes the
    // field back, so the profile ends with the shortened title too.
    Qor::mApp::app->setProfileString("Lobby", "PoppedGroup", std::string(140, 'g').c_str());
    lobbyControls* w = open(true, false);
    EXPECT_GT(childCount(), before);
    EXPECT_EQ(std::string(w->poppedGroup), std::string(127, 'g'));
    window.reset();
    EXPECT_EQ(childCount(), before);
    EXPECT_EQ(std::string(Qor::mApp::app->getProfileString("Lobby", "PoppedGroup", "")), std::string(127, 'g'));
}

// The open group's title came from the server: one with a line break is
// not kept, so that it cannot add settings to the profile.
TEST_F(LobbyWindow, AnOpenGroupTitleWithALineBreakIsNotKept)
{
    Qor::mApp::app->setProfileString("Lobby", "PoppedGroup", "Alpha");
    lobbyControls* w = open(true, false);
    std::strcpy(w->poppedGroup, "Beta\n[Lobby]\ndownloadHost=evil");
    window.reset();
    // The default "none" tells a missing key from an empty one: the key is there, and the earlier
    // "Alpha" is gone as well.
    EXPECT_STREQ(Qor::mApp::app->getProfileString("Lobby", "PoppedGroup", "none"), "");
}

TEST_F(LobbyWindow, AMissingArchiveEndsTheConstructionCleanly)
{
    std::size_t const before = childCount();
    // A constructor that throws never gets its own destructor run. The layers added before the
    // failure must therefore be taken away by the members already built, which the child count
    // checks.
    testkit::writeFile(app.prefsPath("Lobby/UIParts.SUI"), "not an archive");
    EXPECT_THROW(lobbyControls("Ann", true, nullptr, run().smileys, false, false), Qor::mError);
    EXPECT_EQ(childCount(), before);
}

TEST_F(LobbyWindow, TheSessionOpensTheWindowFollowsTheDisplayAndClosesIt)
{
    std::size_t const before = childCount();
    startRecorded(false);
    lobbyControls* w = client->lobbyWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->client, client);
    EXPECT_EQ(w->conn, nullptr);
    EXPECT_EQ(client->bottomBar(), 12);
    // The window exists before the connection does, with conn null; this call hands it the
    // connection.
    client->onConnectionSucceeded(client->connection(), 3, nullptr);
    EXPECT_EQ(w->conn, client->connection());

    Qor::mApp::display->setSize(Qor::mSize<short>(1024, 768));
    // Here the display event makes the window follow the new size, not a direct reposition(). The
    // area becomes 1024 - 2 * 12 = 1000 wide.
    myEvHandler h;
    EXPECT_FALSE(h.onSysEvent(Qor::mSysEvent(Qor::mSysEvent::seDisplayChanging, nullptr)));
    EXPECT_EQ(boxOf(w->gameArea), (layoutBox{12, 66, 1000, 768 - 49 - 45 - 9}));
    EXPECT_EQ(boxOf(w->bg.bottomBar), (layoutBox{0, 768 - 12, 1024, 12}));

    // A raw line about a failed login closes the window to the player.
    w->enableControls(true, 0, false);
    // The controls were enabled just before, so the disabled menus below come from this line and
    // not from the window's starting state.
    std::string line = "Authentication Failure: no";
    client->onMessageReceived(&line, client->connection(), 3);
    EXPECT_TRUE(w->waitingGame);
    EXPECT_FALSE(w->optionsMenuButton->isEnabled());
    EXPECT_FALSE(w->helpMenuButton->isEnabled());

    // This deletes the window, so w must not be used after it; the checks go through the client
    // and the display.
    client->cleanupNetworking(false);
    EXPECT_EQ(client->lobbyWindow(), nullptr);
    EXPECT_EQ(childCount(), before);
}

} // namespace

} // namespace lobby_window_test_unit
