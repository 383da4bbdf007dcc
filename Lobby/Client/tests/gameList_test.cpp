// The game list's layout in the lobby window: open and closed groups,
// columns, paging past a group that does not fit, the open group chosen at
// the end of a list, hiding the list, and clicks on headers and games.
#include <gtest/gtest.h>

#include <chrono>

#include "gameKit.h"
#include "mButton.h"
#include "mSprite.h"
#include "panelLayers.h"

namespace game_list_test_unit {

using namespace gamekit;
using Strings = std::vector<std::string>;

game header(char const* title, char const* gameName = "grp")
{
    game g;
    g.title = title;
    g.gameName = gameName;
    g.isGroup = true;
    g.archive = "Lobby/GameButtonsN.SUI";
    g.image = 100; // no pictures: a text button 48 x 48
    return g;
}

game child(char const* title)
{
    game g;
    g.title = title;
    g.gameName = title;
    return g;
}

game topLevel(char const* title)
{
    game g;
    g.title = title;
    g.archive = "Lobby/GameButtonsN.SUI";
    g.image = 100;
    return g;
}

class GameListTest : public GameTest {
protected:
    lobbyControls* start(std::vector<game> const& list, char const* open, short height = 600)
    {
        Qor::mApp::display->setSize(Qor::mSize<short>(800, height));
        lobbyControls* w = session();
        std::strcpy(w->poppedGroup, open);
        games = list;
        deliverList(games);
        return w;
    }
    // (x, y) of a record's button or cap relative to the area; "-" when hidden.
    std::string at(Qor::mLayer* l, int x0, int y0) const
    {
        if (!l || !l->isVisible())
            return "-";
        Qor::mRect<short> const r = l->getBounds();
        return std::to_string(r.x - x0) + "," + std::to_string(r.y - y0);
    }
    Strings buttons(lobbyControls* w, int x0, int y0) const
    {
        Strings out;
        for (auto const& r : w->gameButtons)
            out.push_back(at(r.button, x0, y0));
        return out;
    }
    std::vector<game> games;
};

TEST_F(GameListTest, AnOpenGroupIndentsItsGamesAndEndsWithItsCap)
{
    lobbyControls* w = start({header("Alpha"), child("a1"), child("a2"), child("a3"), header("Beta")}, "Alpha");
    w->positionGameButtons(0, 0, 175, 1000);
    // indent (175 - 48) / 2 = 63; the cap is 20 high.
    EXPECT_EQ(buttons(w, 0, 0), (Strings{"63,0", "70,30", "70,78", "70,126", "63,196"}));
    EXPECT_EQ(at(w->gameButtons[0].capSprite, 0, 0), "66,174");
    EXPECT_EQ(at(w->gameButtons[4].capSprite, 0, 0), "66,220") << "the last header's cap just below it";
}

TEST_F(GameListTest, AClosedGroupHidesItsGamesUnderItsCap)
{
    lobbyControls* w = start({header("Alpha"), child("a1"), child("a2"), child("a3"), header("Beta")}, "Beta");
    w->positionGameButtons(0, 0, 175, 1000);
    EXPECT_EQ(buttons(w, 0, 0), (Strings{"63,0", "-", "-", "-", "63,50"}));
    EXPECT_EQ(at(w->gameButtons[0].capSprite, 0, 0), "66,24");
}

TEST_F(GameListTest, ColumnsOf175Pixels)
{
    std::vector<game> list;
    for (char const* t : {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"})
        list.push_back(topLevel(t));
    lobbyControls* w = start(list, "");
    struct {
        int width;
        int shown;
        char const* fifth;
    } const cases[] = {{350, 8, "238,0"}, {349, 4, "-"}, {100, 4, "-"}};
    for (auto const& c : cases) {
        w->firstGameShown = 0;
        w->positionGameButtons(0, 0, c.width, 200);
        EXPECT_EQ(w->endGameShown, c.shown) << c.width;
        EXPECT_EQ(at(w->gameButtons[4].button, 0, 0), c.fifth) << c.width;
        EXPECT_EQ(at(w->gameButtons[3].button, 0, 0), "63,144") << c.width;
        EXPECT_TRUE(w->gameListDownButton->isVisible()) << c.width;
    }
}

TEST_F(GameListTest, AGroupThatDoesNotFitStartsTheNextPage)
{
    // The online game area of an 800 x 296 display is 200 high.
    std::vector<game> list = {topLevel("t0"), topLevel("t1"), topLevel("t2"), header("Alpha"),
                              child("a1"),    child("a2"),    child("a3")};
    lobbyControls* w = start(list, "Alpha", 296);
    EXPECT_EQ(w->firstGameShown, 3) << "the open group was made visible";
    w->firstGameShown = 0;
    w->reposition();
    EXPECT_EQ(w->endGameShown, 3);
    EXPECT_FALSE(w->gameButtons[3].button->isVisible());
    EXPECT_TRUE(w->gameListDownButton->isVisible());
    EXPECT_FALSE(w->gameListUpButton->isVisible());
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::gameListDown, 2));
    EXPECT_EQ(w->firstGameShown, 3);
    EXPECT_EQ(w->endGameShown, 7);
    EXPECT_TRUE(w->gameListUpButton->isVisible());
    EXPECT_FALSE(w->gameListDownButton->isVisible());
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(lobbyId::gameListUp, 2));
    EXPECT_EQ(w->firstGameShown, 0);
    w->makeGameListItemVisible(5);
    EXPECT_EQ(w->firstGameShown, 3);
}

TEST_F(GameListTest, TheOpenGroupIsChosenAtTheEndOfTheList)
{
    lobbyControls* w = start({header("Alpha", ""), child("a1"), header("Beta"), child("b1")}, "Gone");
    EXPECT_STREQ(w->poppedGroup, "Beta") << "the first header with a game name";
    EXPECT_TRUE(w->gameButtons[3].button->isVisible());
    EXPECT_FALSE(w->gameButtons[1].button->isVisible());
}

TEST_F(GameListTest, AShorterListStartsAtItsTop)
{
    Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
    lobbyControls* w = session();
    w->firstGameShown = 30;
    // Games above every header belong to no group: shown, like top-level ones.
    games = {child("g0"), child("g1")};
    deliverList(games);
    EXPECT_EQ(w->firstGameShown, 0);
    // A list without headers is laid out too, and the menu buttons show.
    EXPECT_TRUE(w->gameMenuButton->isVisible());
    EXPECT_TRUE(w->gameButtons[1].button->isVisible());
    Qor::mRect<short> const area = w->gameArea->getBounds();
    EXPECT_EQ(at(w->gameButtons[0].button, area.x, area.y), "63,14");
}

TEST_F(GameListTest, HidingTheMenuHidesTheListAndTheMenuButtons)
{
    lobbyControls* w = start({topLevel("t0"), topLevel("t1")}, "");
    w->hideGameMenu(true);
    EXPECT_FALSE(w->gameButtons[0].button->isVisible());
    EXPECT_FALSE(w->gameMenuButton->isVisible());
    EXPECT_FALSE(w->gameListTab->isVisible());
    w->hideGameMenu(false);
    EXPECT_TRUE(w->gameButtons[0].button->isVisible());
    EXPECT_TRUE(w->helpMenuButton->isVisible());
    EXPECT_TRUE(w->gameArea->isVisible());
}

TEST_F(GameListTest, AHeaderClickOpensItsGroupAndAGameClickAsksForIt)
{
    lobbyControls* w = start({header("Alpha"), child("a1"), header("Beta"), child("b1")}, "Alpha");
    EXPECT_TRUE(w->gameButtons[1].button->isVisible());
    EXPECT_FALSE(w->gameButtons[3].button->isVisible());
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(baseID + 2, 2));
    EXPECT_STREQ(w->poppedGroup, "Beta");
    EXPECT_FALSE(w->gameButtons[1].button->isVisible());
    EXPECT_TRUE(w->gameButtons[3].button->isVisible());
    EXPECT_TRUE(sent().empty());
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(baseID + 3, 2));
    EXPECT_EQ(sent(), (Strings{"send 1058 3 b1 v0"}));
    EXPECT_TRUE(w->waitingGame);
    EXPECT_FALSE(w->gameButtons[3].button->isEnabled());
    // A cap asks for the players of that entry.
    calls.clear();
    Qor::mEvent::internalDispatch(Qor::mCtlEvent(listBaseID + 2, 2));
    EXPECT_EQ(sent(), (Strings{"send 1025 2"}));
}

// A hostile lobby's endless list: at most kMaxGameButtons buttons are made,
// and the cost of taking a list grows no faster than the list (20,000 entries
// against 2,000, one header far behind the cap, and games the layout must
// place under no header).
TEST_F(GameListTest, AHugeListIsCutAtTheCapAndTakenInLinearTime)
{
    static std::vector<std::string> titles; // the records point into them
    titles.clear();
    titles.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        titles.push_back("g" + std::to_string(100000000 + i));
    auto take = [&](int n) {
        std::vector<game> list;
        for (int i = 0; i < n; ++i)
            list.push_back(i == n - 1 ? header("Late") : child(titles[std::size_t(i)].c_str()));
        auto t0 = std::chrono::steady_clock::now();
        lobbyControls* w = start(list, "");
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(w->recordCount(), Client::kMaxGameButtons) << n << " entries";
        return s;
    };
    take(2000); // warm: the button archive is read once
    double small = 1e9, large = 1e9;
    for (int round = 0; round < 3; ++round) {
        small = std::min(small, take(2000));
        large = std::min(large, take(20000));
    }
    const double ratio = large / small;
    std::printf("taking a game list: 2,000 entries %.4f s, 20,000 entries %.4f s, ratio %.2f (linear: 10)\n", small,
                large, ratio);
    EXPECT_LT(ratio, 20.0) << "more than linear in the entries";
}

} // namespace game_list_test_unit
